// ControlTimers.h — the per-control timers of one window: a control asks for a tick every so many
// milliseconds under a key of its own, and gets OnControlWindowTimer(key) on the UI thread. Each
// runs on a window timer whose id cycles through 1…239, past the window's reserved ones. UI thread
// only.
#pragma once

#include <functional>
#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class MControl;
class PaintManager;

class ControlTimers {
public:
    explicit ControlTimers(PaintManager& window) : m_window(window) {}

    /// 1 when started or restarted, 0 when it already runs (the old period stays) or without a
    /// window.
    int Set(MControl* control, UINT key, UINT ms);
    /// Stops one timer, keeping its record for a restart; 1 when it ran.
    int Kill(MControl* control, UINT key);
    /// Stops and forgets every timer of `control`.
    void KillAll(MControl* control);
    /// Stops and forgets the timers of every control `gone` names (controls being deleted).
    void Forget(const std::function<bool(MControl*)>& gone);
    void Clear();
    /// Window timer `id` fired: the controls whose running timer it is get their tick. False when
    /// no control timer has that id.
    bool OnTimer(UINT id);

private:
    struct Record {
        UINT key;
        UINT windowTimer;
        bool stopped;
        MControl* control;
    };

    PaintManager& m_window;
    std::vector<Record> m_records;
    UINT m_counter = 4096;
};

}  // namespace VornUI
