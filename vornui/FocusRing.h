// FocusRing.h — the mark around the control (or the part of it: a key, a row, a tab) that has the
// keyboard focus: a ring in the focus colour (Manager::GetFocusColor), drawn over everything else
// of the window. It shows once the keyboard is used in the window and hides at the next mouse
// press, so a mouse user's clicks leave no rings behind. UI thread only.
#pragma once

#include <cairo.h>

#include "vornui/Types.h"

namespace VornUI {

class MControl;
class PaintManager;

class FocusRing {
public:
    explicit FocusRing(PaintManager& window) : m_window(window) {}

    /// The keyboard was used (true) or the mouse pressed (false).
    void SetShown(bool shown);
    bool IsShown() const { return m_shown; }
    /// The focus moved, or the focused control's part did: the ring is drawn where it is now.
    void Follow();
    /// Draws the ring into the window canvas (after the controls).
    void Draw(cairo_t* cr) const;
    /// Where the ring is drawn now (window coordinates), empty when nowhere.
    CRect Bounds() const { return m_drawn; }

private:
    /// The ring's rectangle for the current focus, empty when none shows.
    CRect Current() const;

    PaintManager& m_window;
    bool m_shown = false;
    CRect m_drawn;
};

}  // namespace VornUI
