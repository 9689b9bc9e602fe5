// ControlTimers.cpp — per-control timers on window timers.
#include "vornui/ControlTimers.h"

#include <algorithm>

#include "vornui/MControl.h"
#include "vornui/PaintManager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

// A record with the same control and key is reused. A running one returns 0 and keeps its period;
// a stopped one restarts on its old window timer id with the new `ms`.
int ControlTimers::Set(MControl* control, UINT key, UINT ms) {
    HWND hwnd = m_window.GetPaintWnd();
    if (!control || !native::IsWindow(hwnd)) return 0;
    for (Record& t : m_records) {
        if (t.control != control || t.key != key) continue;
        if (!t.stopped) return 0;
        t.stopped = false;
        return hwnd->SetTimer(t.windowTimer, ms) ? 1 : 0;
    }
    // Window timer ids cycle through 1…239, skipping the window's reserved ones.
    UINT id = 0;
    // With m_counter starting at 4096, the first step gives (4096 + 1) % 240 = 17. After that the
    // ids cycle, and 0 and the reserved ids are stepped over.
    do {
        m_counter = (m_counter + 1) % 240;
        id = m_counter;
    } while (id == 0 || id == kMessageHoldTimer || id == kMessageFadeTimer || id == kProgressTimer);
    // The record is added only once the window timer has started, so a failed SetTimer leaves no
    // record.
    if (!hwnd->SetTimer(id, ms)) return 0;
    m_records.push_back({key, id, false, control});
    return 1;
}

int ControlTimers::Kill(MControl* control, UINT key) {
    HWND hwnd = m_window.GetPaintWnd();
    for (Record& t : m_records) {
        if (t.control != control || t.key != key || t.stopped) continue;
        if (native::IsWindow(hwnd)) hwnd->KillTimer(t.windowTimer);
        t.stopped = true;
        return 1;
    }
    return 0;
}

void ControlTimers::KillAll(MControl* control) {
    Forget([control](MControl* c) { return c == control; });
}

void ControlTimers::Forget(const std::function<bool(MControl*)>& gone) {
    HWND hwnd = m_window.GetPaintWnd();
    // Window timers are killed only while the window exists and only for records still running,
    // but matching records are erased in every case.
    const bool window = native::IsWindow(hwnd);
    for (const Record& t : m_records)
        if (window && !t.stopped && gone(t.control)) hwnd->KillTimer(t.windowTimer);
    std::erase_if(m_records, [&](const Record& t) { return gone(t.control); });
}

void ControlTimers::Clear() {
    Forget([](MControl*) { return true; });
}

bool ControlTimers::OnTimer(UINT id) {
    // Due records are copied first because a tick handler may call Set, Kill or Forget and change
    // m_records while the loop runs.
    std::vector<Record> due;
    for (const Record& t : m_records)
        if (t.windowTimer == id && !t.stopped) due.push_back(t);
    for (const Record& t : due) {
        // A tick handler may stop or delete the others that share the id.
        bool alive = std::any_of(m_records.begin(), m_records.end(), [&](const Record& r) {
            return r.control == t.control && r.key == t.key && !r.stopped;
        });
        if (alive) t.control->OnControlWindowTimer(t.key);
    }
    // True whenever some running record had this id, even if its control was stopped by an earlier
    // handler before its turn.
    return !due.empty();
}

}  // namespace VornUI
