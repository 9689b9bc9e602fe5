// HotplugHandler.cpp — the name test of arrivals and removals.
#include "device/HotplugHandler.h"

#include <cwctype>

#include "device/TaskCodes.h"

namespace Tessarin {
namespace {

// Bluetooth LE keyboards announce their HID service interfaces too; those are not the
// configuration interface and would only cause needless scans.
constexpr wchar_t kLeHidService[] = L"00001812-0000-1000-8000-00805F9B34FB";

// The name is upper-cased before matching, so the LE service identifier, written in upper case, is
// found whatever case the system reports.
WideString Upper(WideString text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

}  // namespace

HotplugHandler::HotplugHandler(std::vector<DeviceMatch> lines, std::function<void(int)> queueTask)
    : lines_(std::move(lines)), present_(lines_.size(), false), queueTask_(std::move(queueTask)) {}

void HotplugHandler::SetPresent(const std::vector<bool>& connected) {
    std::lock_guard guard(lock_);
    // Lines beyond the scan's list are marked absent: with three lines and {true}, present_
    // becomes {true, false, false}.
    for (size_t i = 0; i < present_.size(); ++i) present_[i] = i < connected.size() && connected[i];
}

std::vector<bool> HotplugHandler::Present() {
    std::lock_guard guard(lock_);
    return present_;
}

void HotplugHandler::OnHotplugEvent(const HotplugEvent& event) {
    const WideString name = Upper(event.interface_name);
    int task = 0;
    {
        std::lock_guard guard(lock_);
        const bool arrival = event.action == HotplugAction::Arrival;
        for (size_t i = 0; i < lines_.size(); ++i) {
            // A removal only looks at lines marked present, while an arrival checks them all; an
            // arrival does not mark a line present, which waits for the next scan.
            if (!arrival && !present_[i]) continue;
            if (name.find(kLeHidService) != WideString::npos) return;
            const WideString& wanted = lines_[i].hid_interface;
            // An empty interface name would be found in every name, so such a line never matches;
            // the first matching line decides the task.
            if (wanted.empty() || name.find(wanted) == WideString::npos) continue;
            if (!arrival) present_[i] = false;
            task = arrival ? kTaskKeyboardArrived : kTaskKeyboardRemoved;
            break;
        }
    }
    // The task is queued after the lock is released.
    if (task) queueTask_(task);
}

}  // namespace Tessarin
