// A main window for the worker: it records what the worker asks of it, in order, and scans the
// device manager like the connection view does.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceFakes.h"
#include "device/DeviceScan.h"
#include "device/WorkerHost.h"

namespace Tessarin {

class FakeWorkerHost : public WorkerHost {
public:
    FakeWorkerHost(DeviceManager& manager, std::vector<DeviceMatch> lines,
                   VirtualKeyboard& keyboard)
        : manager_(manager), lines_(std::move(lines)), keyboard_(keyboard) {}

    // The pages' answer to "live colours wanted?": the test changes it while the worker asks.
    std::atomic<LiveSource> live = LiveSource::None;
    uint32_t liveColour = 0x00FFFFFF;  // what every key of a live frame shows
    std::vector<int> liveKeyCodes = {0x04, 0x05};
    std::vector<bool> lastConnected;

    int configuredType = kPreferredDeviceType;  // the keyboard commands are bound to

    ScanOutcome ScanDevices() override {
        const CatalogueScan scan = ScanCatalogue(manager_, lines_, configuredType);
        Note("scan");
        lastConnected = scan.connected;
        lastOutcome_ = scan.outcome;
        return scan.outcome;
    }
    /// As the window does: only a keyboard the last scan found becomes the configured one.
    ScanOutcome SelectKeyboard(int deviceType) override {
        Note("select " + std::to_string(deviceType));
        for (size_t i = 0; i < lines_.size() && i < lastConnected.size(); ++i) {
            if (lines_[i].device_type != deviceType || !lastConnected[i]) continue;
            configuredType = deviceType;
            manager_.SetCurrentType(deviceType);
            break;
        }
        return lastOutcome_;
    }
    void RunUpgradeTask(int code) override { Note("upgrade " + std::to_string(code)); }
    void DisableMainWindow() override {
        Note("disable");
        std::lock_guard guard(lock_);
        disabled_ = true;
    }
    void EnableMainWindow() override {
        Note("enable");
        std::lock_guard guard(lock_);
        disabled_ = false;
    }
    void CloseWaitDialog() override { Note("close wait"); }
    void ReloadPages(PageReload which) override {
        Note(which == PageReload::All    ? "reload all"
             : which == PageReload::Keys ? "reload keys"
                                         : "reload pages");
    }
    void ShowProgress(int done, int total) override {
        std::lock_guard guard(lock_);
        progress.push_back({done, total});
    }
    std::vector<std::pair<int, int>> progress;  // every (done, total) shown, guarded by lock_

    LiveSource LiveColoursWanted() override {
        std::lock_guard guard(lock_);
        ++liveQuestions_;
        return live;
    }
    bool RenderLiveColours(LiveSource source, std::vector<ViewKey>& keys) override {
        if (source == LiveSource::None) {
            Note("live ended");
            return false;
        }
        keys.clear();
        for (int code : liveKeyCodes) keys.push_back({code, liveColour});
        return true;
    }
    int LiveQuestions() {
        std::lock_guard guard(lock_);
        return liveQuestions_;
    }

    /// What the host was asked, with the number of reports the keyboard had received by then.
    std::vector<std::string> Calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }
    bool Disabled() {
        std::lock_guard guard(lock_);
        return disabled_;
    }

private:
    void Note(const std::string& what) {
        const size_t reports = keyboard_.Reports().size();
        std::lock_guard guard(lock_);
        calls_.push_back(what + " @" + std::to_string(reports));
    }

    DeviceManager& manager_;
    std::vector<DeviceMatch> lines_;
    VirtualKeyboard& keyboard_;
    std::mutex lock_;
    std::vector<std::string> calls_;
    bool disabled_ = false;
    ScanOutcome lastOutcome_;
    int liveQuestions_ = 0;
};

}  // namespace Tessarin
