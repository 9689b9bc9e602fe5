// RKTimer.h — owner of periodic timers (the animation timers of windows). The timer thread only
// posts ticks; OnMTimer always runs on the UI thread.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

class RKTimer {
public:
    RKTimer();
    virtual ~RKTimer();
    RKTimer(const RKTimer&) = delete;
    RKTimer& operator=(const RKTimer&) = delete;

    /// Called for timers made with the application flag, after OnMTimer(id). UI thread.
    virtual void OnMTimer(UINT id, WideString name);
    /// Called on every tick of every timer of this object. UI thread.
    virtual void OnMTimer(UINT id);

    /// Starts a periodic timer; returns its id (never 0). UI thread.
    UINT SetTimer(UINT periodMs, WideString name, int appTimer);
    /// Stops one timer (or all timers of that name); returns the number of timers left.
    int KillTimer(UINT id);
    int KillTimer(WideString name);
    void KillTimer();
    /// Holds a timer without forgetting it (an idle animation timer does not tick).
    bool PauseTimer(UINT id, bool paused);
    int GetTimerIsRun(UINT id) const;
    int GetTimerIsRun(WideString name) const;
    WideString GetTimerName(UINT id) const;
    int IsAppTimer(UINT id) const;
    /// The object owning timer `id`, or null. UI thread.
    static RKTimer* GetFSTimer(UINT id);

    static UINT m_uAccuracy;
    static int m_bIsTmierOK;

private:
    struct Record {
        UINT id;
        WideString name;
        int app;
    };
    std::vector<Record> m_timers;
};

}  // namespace VornUI
