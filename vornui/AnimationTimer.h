// AnimationTimer.h — the animation timer of one window and the controls it drives: the timer is
// held whenever no listed control runs (run-timer flag set, shown with all its parents) or the
// window itself is hidden or minimised, so an idle or hidden window costs nothing. UI thread only;
// the ticks are posted to it.
#pragma once

#include <functional>
#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class MControl;
class RKTimer;

class AnimationTimer {
public:
    /// `owner` holds the periodic timer (the window's painting manager).
    explicit AnimationTimer(RKTimer& owner) : m_owner(owner) {}

    /// Starts (or restarts) the timer every `ms`; returns its id.
    UINT Start(UINT ms);
    /// Stops timer `id` of the owner; when it is the animation timer, animation ends.
    void Stop(UINT id);
    void Stop() { Stop(m_timer); }
    UINT Id() const { return m_timer; }
    /// Lists `control` (no duplicate check).
    void Add(MControl* control);
    /// Drops the first listing of `control`; 1 when it was listed.
    int Remove(MControl* control);
    /// Drops every control `gone` names (controls being deleted).
    void Forget(const std::function<bool(MControl*)>& gone);
    void Clear();
    /// Resumes or holds the timer as the listed controls need.
    void Update();
    /// The window became shown (not hidden, not minimised) or stopped being so.
    void SetWindowShown(bool shown);
    bool IsAnimating() const { return m_animating; }
    /// A tick of owner timer `id`: every running listed control gets OnTimer.
    void OnTick(UINT id);

private:
    static bool Runs(MControl* control);

    RKTimer& m_owner;
    UINT m_timer = 0;
    bool m_animating = false;  // the timer is not held
    bool m_windowShown = false;
    std::vector<MControl*> m_controls;
};

}  // namespace VornUI
