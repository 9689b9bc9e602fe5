// MButton.h — push buttons. MButton stretches its four-state skin frame as a nine-grid under
// its title; CImageButton draws the frame at its own size. States: 0 normal, 1 hover,
// 2 pressed, 3 disabled. Sends VN_PRESSED on press and VN_CLICKED on a release inside; Enter or
// Space on the focused button does both. A tab stop; a push button to assistive technologies.
// UI thread.
#pragma once

#include "vornui/controls/MPushControl.h"

namespace VornUI {

class MButton : public MPushControl {
public:
    MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"MButton"; }

    /// An icon drawn centred over the face (2 px right, 4 px up of the centre). 0 when unreadable.
    int SetIconImage(const wchar_t* file, int frames);
    void SetFrameSize(int corner);
    /// The title is centred in `rect` (control coordinates) instead of the whole face.
    void SetTextRect(CRect rect);

    int GetCurrentSlice() const override { return m_state; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    /// What a click does: VN_PRESSED, then VN_CLICKED, to the parent. Nothing while disabled.
    void Click();

    access::Role AccessRole() const override { return access::Role::PushButton; }
    std::vector<access::Action> AccessActions() const override;
    bool DoAccessAction(int index) override;

protected:
    /// Draws the skin frame of `slice` (MButton: nine-grid over the face).
    virtual void RenderFace(cairo_t* cr, int slice);

    int m_corner = 10;
    CRect m_textRect;
    struct ImgResInfo* m_icon = nullptr;
    int m_iconFrames = 1;
};

class CImageButton : public MButton {
public:
    CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled);
    const wchar_t* GetClassNameW() const override { return L"CImageButton"; }
    void SetAlrBladderMode(int on) { m_balloon = on; }

protected:
    void RenderFace(cairo_t* cr, int slice) override;

private:
    int m_balloon = 0;
};

}  // namespace VornUI
