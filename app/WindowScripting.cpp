// WindowScripting.cpp — the scripting host over the main window's pages and device link.
#include "app/WindowScripting.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/DeviceCatalogue.h"
#include "app/DeviceLink.h"
#include "app/PageDirectory.h"
#include "app/SoftwareIdentity.h"
#include "base/TextConvert.h"
#include "device/DeviceTypes.h"
#include "keys/KeyPage.h"
#include "lighting/LightPage.h"
#include "platform/Folders.h"
#include "platform/X11FocusFollower.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileExchange.h"
#include "storage/ProfileList.h"
#include "vornui/ModalLoops.h"

namespace {

/// The class (X11) or app id (XWayland) of the program's own windows: the program's file name,
/// which the toolkit gives its windows.
std::string OwnApplicationId() {
    // The class is the part after the last slash, or the whole path when it has none.
    const std::string path = GetProgramPath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Scripts' changes show no wait dialog: nobody waits at the window for them.
class QuietWaitDialogs {
public:
    // The flag holds for the object's lifetime and is cleared by the destructor, also when the
    // change throws.
    explicit QuietWaitDialogs(PageDirectory& pages) : pages_(pages) {
        pages_.SetWaitDialogQuiet(true);
    }
    ~QuietWaitDialogs() { pages_.SetWaitDialogQuiet(false); }

private:
    PageDirectory& pages_;
};

}  // namespace

// --- the key page's profile column ---------------------------------------------------------------

class WindowScripting::KeyPageActions final : public script::ProfileActions {
public:
    explicit KeyPageActions(PageDirectory& pages) : pages_(pages) {}

    // Null until the key page is built; ProfilePage hands these actions out only while it is
    // built.
    KeyPage* Page() const { return pages_.Built<KeyPage>(); }

    void SelectProfile(int id) override {
        QuietWaitDialogs quiet(pages_);
        Page()->Profiles().SwitchTo(id);
    }
    void FollowProfile(int id) override { Page()->Profiles().FollowTo(id); }
    bool ExportProfile(int id, const WideString& path) override {
        // What the export button writes for the selected profile, for any profile.
        for (const ProfileItem& item : pages_.Profiles().Items()) {
            if (item.id == id)
                return ::ExportProfile(DeviceDatabase::Instance(), id, item.shownName, path);
        }
        // An id missing from the profile list exports nothing.
        return false;
    }
    bool ImportProfile(const WideString& path) override {
        QuietWaitDialogs quiet(pages_);
        return Page()->Profiles().ImportFrom(path, false);
    }
    void ApplicationsChanged() override {}

private:
    PageDirectory& pages_;
};

// --- the light page -----------------------------------------------------------------------------

class WindowScripting::LightPageActions final : public script::LightActions {
public:
    explicit LightPageActions(PageDirectory& pages) : pages_(pages) {}

    ::LightPage* Page() const { return pages_.Built<::LightPage>(); }
    /// Makes one change of the page without a wait dialog.
    template <class... Parameters, class... Values>
    void Quietly(void (::LightPage::*change)(Parameters...), const Values&... values) {
        // Parameters and Values are deduced separately, so the given values convert to the
        // member's parameter types at the call.
        QuietWaitDialogs quiet(pages_);
        (Page()->*change)(values...);
    }

    void ChooseMode(int mode) override { Quietly(&::LightPage::ChooseMode, mode); }
    void SetBrightness(int value) override { Quietly(&::LightPage::SetBrightness, value); }
    void SetSpeed(int value) override { Quietly(&::LightPage::SetSpeed, value); }
    void SetDirection(int direction) override { Quietly(&::LightPage::SetDirection, direction); }
    void SetColour(uint32_t bgr) override {
        // The script's 32-bit BGR value becomes the page's colour type before the change.
        Quietly(&::LightPage::SetLightColor, light::Colour(bgr));
    }
    void SetMulticolour(bool on) override { Quietly(&::LightPage::SetMulticolour, on); }
    void SetKeyColours(const std::vector<std::pair<int, uint32_t>>& colours) override {
        QuietWaitDialogs quiet(pages_);
        // Each key's BGR value is converted to a light::Colour in this copy.
        std::vector<std::pair<int, light::Colour>> painted(colours.begin(), colours.end());
        Page()->PaintKeyColours(painted);
    }

private:
    PageDirectory& pages_;
};

// --- the host ------------------------------------------------------------------------------------

WindowScripting::WindowScripting(PageDirectory& pages, const DeviceCatalogue& catalogue,
                                 DeviceLink& link)
    : pages_(pages),
      catalogue_(catalogue),
      link_(link),
      keyActions_(std::make_unique<KeyPageActions>(pages)),
      lightActions_(std::make_unique<LightPageActions>(pages)),
      applications_(DeviceDatabase::Instance()),
      follower_(applications_, {[this] { return pages_.Profiles().CurrentProfile(); },
                                [this](int profile) { return Follow(profile); }}) {
    // Made in the body, after follower_ is built, since the service is handed a reference to it.
    service_ =
        std::make_unique<ScriptService>(*this, follower_, ScriptNames::For(GetSoftwareName()));
    // The follower learns of a keyboard change before the script service hears the event.
    pages_.AddListener([this](PageEvent event) {
        // Another keyboard's profiles: the hand-chosen one is its current profile.
        if (event == PageEvent::KeyboardChanged) follower_.KeyboardChanged();
        service_->OnPageEvent(event);
    });
}

WindowScripting::~WindowScripting() {
    // Stopping here joins the retry thread before the members it uses are destroyed.
    Stop();
}

void WindowScripting::Start() {
    std::string error;
    // A missing session bus costs only the scripting interface; the program goes on.
    if (!service_->Start(error))
        std::fprintf(stderr, "Tessarin: no scripting interface on the session bus: %s\n",
                     error.c_str());
    // The follower's reports come from its thread; the UI thread acts on them.
    error.clear();
    focus_ = StartFocusFollower(
        [this, own = OwnApplicationId()](const FocusedWindow& window) {
            // Window managers clear the active window for a moment between two windows.
            if (window.window == 0) return;
            std::vector<WideString> ids;
            for (const std::string& id : window.Ids()) ids.push_back(FromUtf8(id));
            // A compositor names no process: our own (XWayland) window has our class as app id.
            const bool ours = window.pid ? window.pid == getpid() : window.className == own;
            // The ids are moved into the posted task, so the UI thread works on its own copy
            // rather than on window.
            Post([this, ids = std::move(ids), ours] { follower_.FocusChanged(ids, ours); });
        },
        focusSource_, error);
    // focusSource_ was filled in by StartFocusFollower and is shared with the pages.
    pages_.SetFocusSource(focusSource_);
    if (!focus_) {
        std::fprintf(stderr,
                     "Tessarin: the focused application is followed only as the desktop reports "
                     "it (FocusChanged)%s%s\n",
                     error.empty() ? "" : ": ", error.c_str());
    }
    // The thread sleeps until RetrySoon asks, then waits 250 ms more; requests in that pause merge
    // into the one retry posted to the UI thread, and Stop wakes either wait.
    retryThread_ = std::thread([this] {
        std::unique_lock lock(retryLock_);
        while (!stopping_) {
            retryChanged_.wait(lock, [this] { return stopping_ || retryWanted_; });
            if (stopping_) break;
            retryChanged_.wait_for(lock, std::chrono::milliseconds(250),
                                   [this] { return stopping_; });
            if (stopping_) break;
            // Cleared after the pause, so every RetrySoon before this point is served by this
            // single retry.
            retryWanted_ = false;
            Post([this] { follower_.Retry(); });
        }
    });
}

void WindowScripting::Stop() {
    StopFollowingFocus();
    if (service_) service_->Stop();
    {
        std::lock_guard guard(retryLock_);
        // Set under the lock so that the thread's wait predicates cannot miss it between their
        // test and the wait.
        stopping_ = true;
    }
    retryChanged_.notify_all();
    if (retryThread_.joinable()) retryThread_.join();
}

void WindowScripting::StopFollowingFocus() {
    if (focus_) focus_->Stop();
}

void WindowScripting::OnConnection(bool connected) {
    // The script service hears of the connection first; on reconnect the follower then tries again
    // at once.
    service_->OnConnection(connected);
    // The keyboard came back: the focused application's profile may be due.
    if (connected) follower_.Retry();
}

void WindowScripting::KeyboardSelectionDone(int deviceType) {
    // Only the first pending request for that device type is answered per call.
    for (auto it = pendingSelections_.begin(); it != pendingSelections_.end(); ++it) {
        if (it->first != deviceType) continue;
        // Moved out and erased before the call, so the callback may queue a new selection without
        // invalidating the iterator.
        const std::function<void(bool)> done = std::move(it->second);
        pendingSelections_.erase(it);
        // Success means the catalogue now has that device type as its current one.
        done(catalogue_.currentDeviceType() == deviceType);
        return;
    }
}

std::vector<WideString> WindowScripting::OpenApplications() {
    std::vector<WideString> names;
    for (const std::string& name : X11FocusFollower::OpenApplications())
        names.push_back(FromUtf8(name));
    return names;
}

bool WindowScripting::Follow(int profile) {
    // False tells the follower nothing was switched: there is no ready keyboard or no key page
    // yet.
    if (!link_.KeyboardReady() || !keyActions_->Page()) return false;
    bool exists = false;
    for (const ProfileItem& item : pages_.Profiles().Items()) exists |= item.id == profile;
    if (!exists) return true;  // a profile deleted meanwhile: nothing to follow
    // A dialog waiting for the user is not interrupted: the switch is tried again about 250 ms
    // later.
    if (DialogOpen()) {
        RetrySoon();
        return false;
    }
    keyActions_->FollowProfile(profile);
    return true;
}

void WindowScripting::RetrySoon() {
    {
        std::lock_guard guard(retryLock_);
        retryWanted_ = true;
    }
    retryChanged_.notify_all();
}

ProfileList& WindowScripting::Profiles() {
    return pages_.Profiles();
}

const LayoutInfo& WindowScripting::Layout() {
    return catalogue_.layout();
}

script::KeyboardStatus WindowScripting::Keyboard() {
    script::KeyboardStatus status;
    status.connected = link_.KeyboardReady();
    status.name = catalogue_.currentKeyboardName();
    status.deviceType = catalogue_.currentDeviceType();
    const int release = status.connected ? link_.FirmwareRelease() : -1;
    if (release >= 0) {
        // The release number is binary-coded decimal, as USB devices give it: 0x0105 is 1.05.
        char text[16];
        // Each byte's hexadecimal digits are its decimal digits: 0x0105 gives "1.05", 0x0210 gives
        // "2.10".
        std::snprintf(text, sizeof text, "%x.%02x", (release >> 8) & 0xFF, release & 0xFF);
        status.firmware = FromUtf8(text);
    }
    return status;
}

std::vector<script::KeyboardListing> WindowScripting::Keyboards() {
    std::vector<script::KeyboardListing> listing;
    for (const KeyboardEntry& keyboard : catalogue_.keyboards()) {
        // Only keyboards the program is configured for are listed.
        if (!Tessarin::IsConfiguredKeyboard(keyboard.device_type)) continue;
        script::KeyboardListing row;
        row.name = keyboard.name;
        row.deviceType = keyboard.device_type;
        row.layout = keyboard.device_info;
        row.connected = catalogue_.IsConnected(keyboard.device_type);
        // Marks the keyboard the catalogue currently works with, whether or not it is connected.
        row.configured = keyboard.device_type == catalogue_.currentDeviceType();
        listing.push_back(row);
    }
    return listing;
}

void WindowScripting::SelectKeyboard(int deviceType, std::function<void(bool)> done) {
    pendingSelections_.emplace_back(deviceType, std::move(done));
    // The answer comes through KeyboardSelectionDone once the worker has run the task.
    link_.QueueTask(Tessarin::kTaskDeviceSelected, deviceType);
}

script::ProfileActions* WindowScripting::ProfilePage() {
    return keyActions_->Page() ? keyActions_.get() : nullptr;
}

script::LightActions* WindowScripting::LightPage() {
    return lightActions_->Page() ? lightActions_.get() : nullptr;
}

bool WindowScripting::DialogOpen() {
    // The main window's own loop, and the wait dialogs, are not dialogs waiting for the user.
    const int waiting = pages_.WaitDialogShowing() ? 1 : 0;
    // Example: the main window with a wait dialog makes 2 loops against 1 + 1, so no dialog counts
    // as open; a message box on top makes 3, which does.
    return VornUI::ModalLoopsRunning() > 1 + waiting;
}

Tessarin::LiveSource WindowScripting::PageLiveSource() {
    return pages_.LiveColoursWanted();
}

script::SourcesStatus WindowScripting::Sources() {
    script::SourcesStatus sources;
    sources.focus = focusSource_;
    // The screen fields keep their defaults until the light page is built.
    if (::LightPage* page = lightActions_->Page()) {
        LiveLighting& live = page->Live();
        sources.screen = live.ScreenSourceInUse();
        const ScreenLight::Status status = live.Screen().CurrentStatus();
        sources.screenActive = status.active;
        sources.screenState = status.state;
        sources.screenReason = status.reason;
    }
    return sources;
}

void WindowScripting::OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) {
    link_.OfferLiveFrame(std::move(keys));
}

void WindowScripting::EndLiveFrames() {
    link_.EndLiveFrames();
    // The selected mode goes to the keyboard again, as a click on it sends it.
    if (::LightPage* page = lightActions_->Page()) lightActions_->ChooseMode(page->SelectedMode());
}

void WindowScripting::Post(std::function<void()> task) {
    // The focus and retry threads reach the follower only through here, so their calls run on the
    // UI thread.
    pages_.PostToUi(std::move(task));
}
