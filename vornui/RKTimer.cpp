// RKTimer.cpp — timers through the native timer service.
#include "vornui/RKTimer.h"

#include <algorithm>
#include <memory>

#include "vornui/native/TimerService.h"

namespace VornUI {

UINT RKTimer::m_uAccuracy = 1;
int RKTimer::m_bIsTmierOK = 0;

namespace {
std::vector<RKTimer*>& Owners() {
    static std::vector<RKTimer*> owners;  // UI thread only
    return owners;
}
}  // namespace

RKTimer::RKTimer() {
    // Every live object is registered so GetFSTimer can find a timer's owner by id alone.
    Owners().push_back(this);
}

RKTimer::~RKTimer() {
    // Timers are stopped before the object leaves the registry, so a later tick for one of its ids
    // finds no owner and does nothing.
    KillTimer();
    std::erase(Owners(), this);
}

void RKTimer::OnMTimer(UINT, WideString) {}
void RKTimer::OnMTimer(UINT) {}

UINT RKTimer::SetTimer(UINT periodMs, WideString name, int appTimer) {
    m_bIsTmierOK = 1;
    // The tick finds its owner again at run time: a timer killed meanwhile has no owner left.
    auto holder = std::make_shared<UINT>(0);
    // The id is known only after StartTimer returns, so the callback reads it through the shared
    // cell filled in below.
    UINT own = native::StartTimer(periodMs, [holder] {
        UINT tid = *holder;
        RKTimer* owner = GetFSTimer(tid);
        if (!owner) return;
        owner->OnMTimer(tid);
        // OnMTimer(tid) may kill the timer, so ownership is checked again before the named
        // callback runs.
        if (GetFSTimer(tid) == owner && owner->IsAppTimer(tid))
            owner->OnMTimer(tid, owner->GetTimerName(tid));
    });
    *holder = own;
    m_timers.push_back({own, name, appTimer});
    return own;
}

int RKTimer::KillTimer(UINT id) {
    // An unknown id changes nothing and returns the current count.
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [id](const Record& r) { return r.id == id; });
    if (it != m_timers.end()) {
        native::StopTimer(id);
        m_timers.erase(it);
    }
    return int(m_timers.size());
}

int RKTimer::KillTimer(WideString name) {
    // Every record with that name is stopped, not just the first.
    for (const Record& r : m_timers)
        if (r.name == name) native::StopTimer(r.id);
    std::erase_if(m_timers, [&](const Record& r) { return r.name == name; });
    return int(m_timers.size());
}

void RKTimer::KillTimer() {
    for (const Record& r : m_timers) native::StopTimer(r.id);
    m_timers.clear();
}

bool RKTimer::PauseTimer(UINT id, bool paused) {
    // Only a timer this object owns is passed to the native service; any other id gives false.
    return GetTimerIsRun(id) && native::PauseTimer(id, paused);
}

int RKTimer::GetTimerIsRun(UINT id) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [id](const Record& r) { return r.id == id; })
               ? 1
               : 0;
}

int RKTimer::GetTimerIsRun(WideString name) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Record& r) { return r.name == name; })
               ? 1
               : 0;
}

WideString RKTimer::GetTimerName(UINT id) const {
    for (const Record& r : m_timers)
        if (r.id == id) return r.name;
    return {};
}

int RKTimer::IsAppTimer(UINT id) const {
    for (const Record& r : m_timers)
        if (r.id == id) return r.app;
    return 0;
}

RKTimer* RKTimer::GetFSTimer(UINT id) {
    // The first registered owner holding the id wins; each lookup walks every owner's records.
    for (RKTimer* owner : Owners())
        if (owner->GetTimerIsRun(id)) return owner;
    return nullptr;
}

}  // namespace VornUI
