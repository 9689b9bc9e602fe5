// MPushControl.h — the common part of the controls that answer the mouse as a push button does
// (MButton, CColorButton): four states (normal, hover, pressed, disabled) shown as cached
// slices, the hand cursor over an enabled control, and VN_CLICKED on a release inside after a
// press. What a press does is the derived class's. UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class MPushControl : public MControlFont {
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    int GetState() const { return m_state; }
    int GetSliceCount() const override { return 4; }
    void SetControlEnabled(int enabled) override;
    /// Hover while the pointer is inside (hand cursor), normal outside; nothing while pressed.
    int OnControlMouseMove(UINT flags, CPoint point) override;
    /// A release inside shows hover and, after a press, sends VN_CLICKED.
    int OnControlLButtonUp(UINT flags, CPoint point) override;

protected:
    MPushControl(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled);
    /// Shows `state`: only the shown slice changes, the cached four-state image is reused.
    void SetState(int state);

    int m_state = Normal;
};

}  // namespace VornUI
