// TimerService.h — periodic timers kept by one timer thread with steady-clock deadlines. A tick
// never runs code on the timer thread: it is posted to the UI thread, and a tick that is still
// waiting there is not posted twice.
#pragma once

#include <functional>

namespace VornUI::native {

using TimerId = unsigned;

/// Calls `tick` on the UI thread every `periodMs` milliseconds (at least 1). Returns the id
/// (never 0). Any thread.
TimerId StartTimer(unsigned periodMs, std::function<void()> tick);
/// Stops the timer; a tick already posted is dropped. False for an unknown id. Any thread.
bool StopTimer(TimerId id);
/// Holds a timer without forgetting it; resuming restarts its period from now. Any thread.
bool PauseTimer(TimerId id, bool paused);
/// Number of timers currently running (not paused). Any thread.
int RunningTimerCount();

}  // namespace VornUI::native
