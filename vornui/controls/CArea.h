// CArea.h — a filled rectangle: opaque, or a colour laid over what is below with a constant alpha
// per row (or column) ramping from the start edge to the end edge. UI thread.
#pragma once

#include "vornui/MControl.h"

namespace VornUI {

class CArea : public MControl {
public:
    CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"CArea"; }

    /// Transparency in percent at the start and end edge (0/0: opaque fill) and the colour
    /// (0x00BBGGRR). Repaints when visible.
    void SetTransparent(int startPercent, int endPercent, DWORD colour);
    /// A 1-pixel frame in `frame` (ARGB) around an opaque fill.
    void SetFrame(int on, Color frame, int unused = 0);
    /// 1 vertical (rows top to bottom, initially), 0 horizontal (columns left to right).
    void SetDirection(int vertical);
    /// Alpha of line `i` of `lines`.
    static int LineAlpha(int startPercent, int endPercent, int i, int lines);

    void Render(cairo_t* cr, int slice) override;
    /// A fill is drawn faster than an image of it is copied.
    bool KeepsImage() const override { return false; }

private:
    int m_direction = 1;
    int m_start = 80;
    int m_end = 80;
    DWORD m_colour = 0xFFFFFF;
    int m_frame = 0;
    Color m_frameColour = 0xFF050505;
};

}  // namespace VornUI
