// PaintedCaret.h — the text caret a window paints for its editors: a white bar at a rectangle of
// the client area that blinks on the window's timer 6553 while shown. UI thread.
#pragma once

#include <cairo.h>

#include "vornui/Types.h"

namespace VornUI {

class PaintManager;

class PaintedCaret {
public:
    explicit PaintedCaret(PaintManager& window) : m_window(window) {}

    /// Shows (blinking) or hides the caret.
    void Show(int show);
    /// Moves the caret to `rect` (client coordinates), lit.
    void SetRect(CRect rect);
    /// Handles the blink timer; false for any other id.
    bool OnTimer(UINT id);
    void Draw(cairo_t* cr) const;

private:
    PaintManager& m_window;
    CRect m_rect;
    int m_shown = 0;
    int m_on = 0;  // in the lit half of the blink
};

}  // namespace VornUI
