// ProgramStart.cpp — the start-up order and the outside requests of the running instance.
#include "app/ProgramStart.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/InstanceRequests.h"
#include "app/KeyboardDlg.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "app/Startup.h"
#include "base/TextConvert.h"
#include "keys/KeyNames.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/X11ErrorFilter.h"
#include "vornui/Manager.h"
#include "vornui/StartWarmUp.h"
#include "vornui/native/DisplayConnection.h"
#include "vornui/native/KeyMap.h"
#include "vornui/native/MessageLoop.h"

namespace {

VirtualKeyboardRequest VirtualKeyboardFrom(const CommandLine& line) {
    VirtualKeyboardRequest request;
    switch (line.virtualKeyboard) {
        case CommandLine::VirtualKeyboard::Off:
            request.when = VirtualKeyboardRequest::When::Never;
            break;
        case CommandLine::VirtualKeyboard::On:
            request.when = VirtualKeyboardRequest::When::Always;
            break;
        case CommandLine::VirtualKeyboard::IfNoKeyboard:
            request.when = VirtualKeyboardRequest::When::WhenNoKeyboard;
            break;
    }
    // Keyboards given without a folder keep theirs in the data folder, numbered from the second.
    const std::string defaultFolder =
        ToUtf8(GetDataFolder(GetSoftwareName()) + L"virtual-keyboard");
    for (size_t i = 0; i < line.virtualKeyboardFolders.size(); ++i) {
        VirtualKeyboardRequest::Keyboard keyboard;
        keyboard.folder = line.virtualKeyboardFolders[i];
        if (keyboard.folder.empty())
            keyboard.folder = i == 0 ? defaultFolder : defaultFolder + "-" + std::to_string(i + 1);
        if (i < line.virtualKeyboardModels.size()) keyboard.model = line.virtualKeyboardModels[i];
        request.keyboards.push_back(keyboard);
    }
    return request;
}

/// Allocations from this size on are mapped from the system of their own.
constexpr int kLargeAllocation = 128 * 1024;

/// 0, or kExitDisplayLost once the display went away (the exit was not the user's choice).
std::atomic<int> g_exitCode{0};

/// The exit sequence's last step: everything is already in the database.
[[noreturn]] void EndProcess() {
    std::fflush(nullptr);
    _exit(g_exitCode.load());
}

/// Requests of later instances and of scripts, handed to the main window's UI thread.
void ServeRequests(SingleInstance& guard, KeyboardDlg& window, bool virtualKeyboard) {
    guard.SetActivateHandler([&window] { window.RequestActivate(); });
    guard.SetMessageHandler([&window](uint32_t message, uint64_t wParam, int64_t lParam) {
        // Only what the program documents reaches the window: "message 16 0 0" must not close it
        // past its exit sequence.
        if (!IsDocumentedRequest(message, wParam, lParam)) return false;
        window.RequestMessage(VornUI::UINT(message), VornUI::WPARAM(wParam),
                              VornUI::LPARAM(lParam));
        return true;
    });
    if (virtualKeyboard) {
        // Both go through the same hot-plug path as a real keyboard's arrival and removal.
        // "virtual unplug QL-65" names one of two; without a name the first one.
        guard.RegisterVerb("virtual plug", [&window](const std::string& model) {
            window.deviceLink().PlugVirtualKeyboard(true, model);
        });
        guard.RegisterVerb("virtual unplug", [&window](const std::string& model) {
            window.deviceLink().PlugVirtualKeyboard(false, model);
        });
    }
    guard.StartListening();
}

/// Hands a key's action to the running instance over its request socket ("message 1092 0 CODE")
/// without showing its window. 0 when it took it; 1 (with a message) when none runs.
int SendKeyAction(int keyCode) {
    const SingleInstance probe(GetSoftwareName());
    const std::string answer = SingleInstance::SendRequest(
        probe.socketPath(),
        "message " + std::to_string(kMsgKeyAction) + " 0 " + std::to_string(keyCode),
        std::chrono::seconds(2));
    if (answer == "ok") return 0;
    std::fprintf(stderr,
                 "Tessarin: no running Tessarin took the key action (start Tessarin first)\n");
    return 1;
}

}  // namespace

int RunProgram(const CommandLine& line) {
    // Pictures and control images are large and come and go with pages and dialogs: taken from
    // the system each and handed back whole when freed, instead of the allocator raising its
    // threshold and keeping them in its heaps.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocation);
    if (std::optional<WideString> name = ReadSoftwareName(GetProgramFolder())) {
        SetSoftwareName(*name);
        VornUI::Manager::SetDeviceName(*name);
    }
    if (line.keyAction > 0) return SendKeyAction(line.keyAction);

    std::unique_ptr<SingleInstance> guard = std::make_unique<SingleInstance>(GetSoftwareName());
    switch (guard->Acquire()) {
        case SingleInstance::Role::Second:
            return 0;  // the running instance was asked to show itself
        case SingleInstance::Role::First:
            break;
        case SingleInstance::Role::Failed:
            // Running unguarded would let a folder made by somebody else turn the single instance
            // off; the user is told instead.
            std::fprintf(stderr,
                         "Tessarin: cannot take the single-instance lock (%s); not starting. Set "
                         "XDG_RUNTIME_DIR to a private folder of yours.\n",
                         guard->failureReason().c_str());
            return 1;
    }

    // Fonts and the frame's pictures are prepared on another core while SDL opens the display.
    VornUI::StartWarmUp::Begin(KeyboardDlg::FirstPaintPictures());
    if (!VornUI::native::Initialize()) {
        VornUI::StartWarmUp::End();
        std::fprintf(stderr, "Tessarin: no display: %s\n", VornUI::native::LastError().c_str());
        return 3;
    }
    IgnoreStaleWindowWakeups();
    // Keys are named as the current keyboard layout names them (the recorder, the key dialogs).
    Tessarin::SetLayoutKeyNameSource(
        [](uint32_t virtualKey) { return VornUI::native::VirtualKeyNameInLayout(virtualKey); });
    const int firstLanguage = ChooseStartLanguage();
    VornUI::Manager::SetInstance(nullptr);
    PrepareUserFolders();

    const VirtualKeyboardRequest virtualKeyboard = VirtualKeyboardFrom(line);
    KeyboardDlg window(virtualKeyboard, [] { EndProcess(); });
    // A first run's language is stored once the window shows (the write waits for the disk).
    if (firstLanguage)
        window.AfterFirstPaint([firstLanguage] { WriteLanguageSetting(firstLanguage); });
    if (guard)
        ServeRequests(*guard, window, virtualKeyboard.when != VirtualKeyboardRequest::When::Never);
    // A logout, a service manager or Ctrl+C ends the program like its own exit request.
    TerminationSignals signals;
    signals.Start([&window](int) { window.RequestMessage(kMsgExitRequest, 0, kExitRequestCode); });
    // A lost display (server reset, compositor crash) ends the program the same way.
    VornUI::native::SetDisplayLostHandler([&window] {
        g_exitCode = VornUI::native::kExitDisplayLost;
        window.RequestMessage(kMsgExitRequest, 0, kExitRequestCode);
    });
    window.Run();
    if (guard) guard->StopListening();
    return 1;
}
