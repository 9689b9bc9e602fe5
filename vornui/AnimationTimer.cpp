// AnimationTimer.cpp — a window's animation timer, held while nothing animates.
#include "vornui/AnimationTimer.h"

#include <algorithm>

#include "vornui/MControl.h"
#include "vornui/RKTimer.h"

namespace VornUI {

bool AnimationTimer::Runs(MControl* control) {
    // A control counts as running only while its run-timer flag is set and it and its parents are
    // visible.
    return control->IsRunTimer() && control->IsVisible() && control->IsParentVisible();
}

UINT AnimationTimer::Start(UINT ms) {
    // Any earlier timer is killed first, so the object never holds two timer ids.
    if (m_timer) m_owner.KillTimer(m_timer);
    m_timer = m_owner.SetTimer(ms, L"", 0);
    m_animating = true;
    // Marking the timer animating and then calling Update holds it at once if no listed control
    // runs or the window is hidden.
    Update();
    return m_timer;
}

void AnimationTimer::Stop(UINT id) {
    m_owner.KillTimer(id);
    // Stopping any other owner timer leaves the animation state untouched.
    if (id == m_timer) {
        m_timer = 0;
        m_animating = false;
    }
}

void AnimationTimer::Add(MControl* control) {
    m_controls.push_back(control);
    Update();
}

int AnimationTimer::Remove(MControl* control) {
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end()) return 0;
    m_controls.erase(it);
    Update();
    return 1;
}

void AnimationTimer::Forget(const std::function<bool(MControl*)>& gone) {
    // Update is not called here, so the timer stays resumed or held until the next Update.
    std::erase_if(m_controls, gone);
}

void AnimationTimer::Clear() {
    m_owner.KillTimer(m_timer);
    m_timer = 0;
    m_animating = false;
    m_controls.clear();
}

void AnimationTimer::SetWindowShown(bool shown) {
    if (shown == m_windowShown) return;
    m_windowShown = shown;
    Update();
}

void AnimationTimer::Update() {
    if (!m_timer) return;
    bool wanted = false;
    if (m_windowShown) {
        wanted = std::any_of(m_controls.begin(), m_controls.end(), Runs);
    }
    // The owner is told only when the wanted state changes, so repeated calls cost nothing.
    if (wanted == m_animating) return;
    m_animating = wanted;
    m_owner.PauseTimer(m_timer, !wanted);
}

void AnimationTimer::OnTick(UINT id) {
    if (id != m_timer) return;
    // The copy is iterated because OnTimer may add or remove controls, which would invalidate
    // iterators into the list itself.
    std::vector<MControl*> controls = m_controls;
    for (MControl* c : controls) {
        // A control removed by an earlier tick handler is skipped.
        if (std::find(m_controls.begin(), m_controls.end(), c) == m_controls.end()) continue;
        if (Runs(c)) c->OnTimer();
    }
    // Afterwards the timer is held if the ticks stopped every control or hid it.
    Update();
}

}  // namespace VornUI
