// FakePageHost.h — a main window for one page under test: a real toolkit dialog to build on (see
// vornui's HeadlessDialog.h), a layout and device type the test sets, a real profile list over
// the open database, and a record of what the page asked of the window (tasks, wait dialogs,
// events to the other pages).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PageHost.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileList.h"

class FakePageHost : public PageHost {
public:
    explicit FakePageHost(VornUI::MDialog& window)
        : window_(window), profiles_(DeviceDatabase::Instance(), Texts()) {}

    LayoutInfo layout;
    int deviceType = 301;
    SoftwareInfo software;
    std::vector<KeyboardEntry> interfaces;
    bool ready = true;       // a keyboard is present: tasks would run
    bool queueEmpty = true;  // what TaskQueueEmpty answers
    bool visible = true;
    std::vector<WideString> notices;  // ShowNotice, in order
    int recordLimit = 60;
    std::vector<WideString> blockedWords;

    std::vector<int> renewedDatabases;  // RenewKeyboardDatabase calls, by device type
    std::vector<Tessarin::Task> tasks;  // queued, in order
    int waitDialogs = 0;                // ShowWaitDialog calls
    int appliedLights = 0;
    int directColourMarks = 0;
    int liveWakes = 0;
    std::vector<PageEvent> events;              // NotifyPages, in order
    std::vector<std::function<void()>> posted;  // PostToUi; run them with RunPosted

    void RunPosted() {
        auto work = std::move(posted);
        posted.clear();
        for (auto& task : work) task();
    }

    VornUI::MDialog& Window() override { return window_; }
    bool WindowVisible() override { return visible; }
    void ShowNotice(const WideString& text) override { notices.push_back(text); }
    void ShowWaitDialog() override { ++waitDialogs; }
    void PostToUi(std::function<void()> task) override { posted.push_back(std::move(task)); }
    const LayoutInfo& Layout() override { return layout; }
    int DeviceType() override { return deviceType; }
    const SoftwareInfo& Software() override { return software; }
    std::vector<KeyboardEntry> Interfaces() override { return interfaces; }
    int MacroRecordLimit() override { return recordLimit; }
    const std::vector<WideString>& BlockedWords() override { return blockedWords; }
    void RenewKeyboardDatabase(int deviceType) override { renewedDatabases.push_back(deviceType); }
    ProfileList& Profiles() override { return profiles_; }
    int CurrentProfile() override { return profiles_.CurrentProfile(); }
    void QueueTask(int code, int value = 0) override { tasks.push_back({code, value}); }
    bool TaskQueueEmpty() override { return queueEmpty; }
    bool KeyboardReady() override { return ready; }
    void ApplyLight() override { ++appliedLights; }
    void MarkDirectColour() override { ++directColourMarks; }
    void LiveColoursChanged() override { ++liveWakes; }
    void NotifyPages(const Page*, PageEvent event) override { events.push_back(event); }

    /// The codes queued, in order.
    std::vector<int> TaskCodes() const {
        std::vector<int> codes;
        for (const Tessarin::Task& task : tasks) codes.push_back(task.code);
        return codes;
    }

private:
    static ProfileTexts Texts() {
        ProfileTexts texts;
        texts.loadText = [](int number) { return L"T" + std::to_wstring(number); };
        texts.currentLanguage = [] { return 1033; };
        texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>&,
                                       const WideString&) { return name; };
        return texts;
    }

    VornUI::MDialog& window_;
    ProfileList profiles_;
};
