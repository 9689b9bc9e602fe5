// CirclePalette.h — the colour wheel: a wheel image with a small thumb the user presses or drags;
// it reports the colour shown under the pointer. Only a disc of 65 pixels around the control's
// centre picks colours, and a drag reacts to moves of more than 5 pixels. UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class CirclePalette : public MControlFont {
public:
    enum State { Idle = 0, OverThumb = 1, Dragging = 2 };
    static constexpr int kRadius = 65;
    static constexpr int kDragStep = 5;

    CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"CirclePalette"; }

    /// Loads the wheel image through the window's image cache; 1 when loaded. No repaint.
    int SetImage(const wchar_t* file, int frames) override;
    /// Moves the thumb to `point` (the pointer, in the parent's coordinates) and reports the colour
    /// painted there. Nothing happens outside the disc. Returns 0.
    int MoveThumbPos(CPoint point);
    /// Puts the thumb on the wheel's pixel nearest to `colour` (0x00BBGGRR) without reporting
    /// anything, so a colour chosen elsewhere (a preset, the number boxes) shows on the wheel.
    /// The colour the wheel itself reported last keeps the thumb where the user put it.
    void ShowColour(DWORD colour);
    /// Distance of `point` from the control's centre, truncated.
    int GetDistanse(CPoint point) const;
    CRect GetThumbRect() const { return m_thumb; }
    DWORD GetColor() const { return m_colour; }
    int GetState() const { return m_state; }

    void SetControlRect(CRect rect) override;
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    void ResetThumb();
    /// The colour the window shows at `point` (parent coordinates) as 0x00BBGGRR.
    DWORD ReadShownColour(CPoint point) const;
    /// The point (parent coordinates) inside the disc whose image pixel is nearest to `colour`.
    bool FindColour(DWORD colour, CPoint& point) const;

    int m_state = Idle;
    CRect m_thumb;
    CPoint m_lastDrag;
    DWORD m_colour = 255;
    /// The colour the thumb stands for (picked there or shown there); none at the start.
    DWORD m_thumbColour = kNoColour;
    static constexpr DWORD kNoColour = 0xFFFFFFFFu;
};

}  // namespace VornUI
