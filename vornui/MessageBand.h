// MessageBand.h — the transient message and progress band a window draws over its controls: a
// light 200×60 box near the bottom that holds for three seconds and then fades, or fills a
// progress bar step by step first. Runs on the window's timers 66, 88 and 99. UI thread.
#pragma once

#include <cairo.h>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

class PaintManager;

class MessageBand {
public:
    explicit MessageBand(PaintManager& window) : m_window(window) {}

    /// Shows `text` at `rect` (empty: the default place) at full strength; it fades after 3 s.
    void ShowMessage(WideString text, CRect rect);
    /// Shows `text` with a bar that grows towards `percent`; at 100 the band fades like a message.
    void ShowProgress(int percent, WideString text, CRect rect);
    /// Handles the band's own window timers; false for any other id.
    bool OnTimer(UINT id);
    void Draw(cairo_t* cr) const;

private:
    /// Places the band and resets its strength; false without a window.
    bool Place(WideString text, CRect rect);

    PaintManager& m_window;
    WideString m_text;
    int m_shown = 0;
    int m_alpha = 0;
    int m_progress = 0;
    int m_target = 0;
    CRect m_rect;
};

}  // namespace VornUI
