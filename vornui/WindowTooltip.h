// WindowTooltip.h — the tooltip of one window: the text of the control under the mouse, shown in
// the toolkit's tooltip popup after the hover delay (the window's timer 6554) beside the last
// mouse point, and which control it belongs to. UI thread.
#pragma once

#include <memory>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

class MControl;
class PaintManager;
class TooltipWnd;

class WindowTooltip {
public:
    explicit WindowTooltip(PaintManager& window);
    ~WindowTooltip();

    /// Shows `text` after the hover delay, or at once when a tooltip already shows; empty or
    /// null text hides it.
    void Set(const wchar_t* text);
    /// Hides the tooltip and forgets whose it was.
    void Clear();
    /// The mouse is over `control`, which has a tooltip: its text shows unless it already does.
    void ShowFor(MControl* control);
    void SetControlId(int id) { m_controlId = id; }
    int ControlId() const { return m_controlId; }
    const WideString& Text() const { return m_text; }
    bool IsShown() const;
    /// Where the mouse is (client coordinates); the popup opens below and right of it.
    void SetMousePoint(CPoint point) { m_mouse = point; }
    /// Handles the hover-delay timer; false for any other id.
    bool OnTimer(UINT id);
    /// Closes the popup window (the owner window is going).
    void Destroy();

private:
    void ShowNow();

    PaintManager& m_window;
    int m_controlId = -1;
    WideString m_text;
    CPoint m_mouse;
    std::unique_ptr<TooltipWnd> m_popup;
};

}  // namespace VornUI
