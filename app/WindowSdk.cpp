// WindowSdk.cpp — the SDK server over the main window: settings, start and stop, the thread hops.
#include "app/WindowSdk.h"

#include <cstdio>

#include "app/DeviceLink.h"
#include "app/PageDirectory.h"
#include "app/ScriptHost.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "base/TextConvert.h"
#include "lighting/LightPage.h"

namespace {

// The keys of the three remembered values in the settings file; Start reads them and SetEnabled
// writes them.
constexpr const wchar_t* kEnabledSetting = L"sdk_server";
constexpr const wchar_t* kAddressSetting = L"sdk_address";
constexpr const wchar_t* kPortSetting = L"sdk_port";

}  // namespace

// The server reports to this object, and the keyboard controller is handed this object twice,
// through two of the interfaces it implements, together with the software name in UTF-8.
WindowSdk::WindowSdk(PageDirectory& pages, script::ScriptHost& scripting, DeviceLink& link)
    : pages_(pages),
      scripting_(scripting),
      link_(link),
      server_(*this),
      keyboard_(*this, *this, ToUtf8(GetSoftwareName())) {
    // Only a light change is passed on: the keyboard controller hears of it first, then the status
    // is published in case it changed.
    pages_.AddListener([this](PageEvent event) {
        if (event == PageEvent::LightChanged) {
            keyboard_.LightChanged();
            PublishStatus();
        }
    });
}

WindowSdk::~WindowSdk() {
    Stop();
}

// The server is on only when the setting is exactly 1. An address that is not numeric, or a port
// outside 1..65535, leaves the default in listen_ untouched.
void WindowSdk::Start() {
    enabled_ = ReadSettingInt(kEnabledSetting) == 1;
    const std::string address = ToUtf8(ReadSettingText(kAddressSetting));
    if (sdk::SdkServer::IsNumericAddress(address)) listen_.address = address;
    const int port = ReadSettingInt(kPortSetting);
    if (port > 0 && port <= 0xFFFF) listen_.port = uint16_t(port);
    Apply();
}

// Returns early when nothing runs, so nothing is published. run_ is bumped before the server
// stops, so any work its thread has already posted for this run is dropped when it reaches the UI
// thread.
void WindowSdk::Stop() {
    if (!server_.Running()) return;
    keyboard_.Stop();
    ++run_;
    server_.Stop();
    PublishStatus();
}

// Always stops first, so new listen_ values take effect. run_ is bumped again on start, which
// separates this run from the last even when Stop returned early. A failed start leaves enabled_
// true and error_ filled, so Status shows the error.
void WindowSdk::Apply() {
    Stop();
    error_.clear();
    if (enabled_) {
        ++run_;
        if (!server_.Start(listen_, error_))
            std::fprintf(stderr, "Tessarin: no SDK server: %s\n", error_.c_str());
    }
    PublishStatus();
}

// Both the connection flag and the keyboard name are compared, so another keyboard with the same
// connection state still reaches the clients, while a repeated call changes nothing.
void WindowSdk::OnConnection(bool connected) {
    const WideString name = scripting_.Keyboard().name;
    if (connected == connected_ && name == keyboardName_) return;
    connected_ = connected;
    keyboardName_ = name;
    keyboard_.KeyboardChanged();
    PublishStatus();
}

// --- SdkSwitch
// ------------------------------------------------------------------------------------

bool WindowSdk::SetEnabled(bool on, const std::string& address, int port, std::string& error) {
    // An empty address keeps the current one, and port 0 keeps the current port. Only negative or
    // too-large ports are refused.
    if (!address.empty() && !sdk::SdkServer::IsNumericAddress(address)) {
        error = "'" + address + "' is not a numeric IPv4 or IPv6 address";
        return false;
    }
    if (port < 0 || port > 0xFFFF) {
        error = "a port is a number from 1 to 65535";
        return false;
    }
    sdk::SdkListen wanted = listen_;
    if (!address.empty()) wanted.address = address;
    if (port > 0) wanted.port = uint16_t(port);
    // The settings are written even when nothing changed.
    WriteSettingString(kEnabledSetting, on ? L"1" : L"0");
    WriteSettingString(kAddressSetting, FromUtf8(wanted.address));
    WriteSettingString(kPortSetting, std::to_wstring(wanted.port));
    // A server that is wanted but not running counts as a change. For example, if the start failed
    // on a taken port, calling again with the same values retries it through Apply.
    const bool changed = on != enabled_ || !(wanted == listen_) || (on && !server_.Running());
    enabled_ = on;
    listen_ = wanted;
    if (changed) Apply();
    return true;
}

// While listening, the port is the one actually in use, which for a configured port 0 is the
// system's choice. Otherwise it is the configured port. An error is shown only while the server is
// switched on.
SdkStatus WindowSdk::Status() {
    SdkStatus status;
    status.enabled = enabled_;
    status.listening = server_.Running();
    status.address = listen_.address;
    status.port = status.listening ? server_.Port() : listen_.port;
    status.error = enabled_ ? error_ : std::string();
    if (status.listening) {
        for (const sdk::SdkClientInfo& client : server_.Clients())
            status.clients.push_back(client.name);
        status.driver = keyboard_.DriverName();
    }
    return status;
}

// The new listener hears the current status at once, and that status becomes the baseline for
// later comparisons.
void WindowSdk::WatchStatus(std::function<void(const SdkStatus&)> listener) {
    listener_ = std::move(listener);
    published_ = Status();
    if (listener_) listener_(published_);
}

void WindowSdk::PublishStatus() {
    const SdkStatus status = Status();
    if (status == published_) return;
    published_ = status;
    if (listener_) listener_(status);
}

// --- the server's thread -------------------------------------------------------------------------

void WindowSdk::PostForThisRun(std::function<void()> task) {
    // run_ is read here, on the server's thread, and again when the task runs. For example, a
    // request posted in run 3 is dropped if Stop has moved run_ to 4 by then.
    const unsigned run = run_;
    scripting_.Post([this, run, task = std::move(task)] {
        if (run == run_) task();
    });
}

// The cost goes back to the server only after the request has been carried out on the UI thread.
void WindowSdk::OnRequest(uint32_t client, sdk::Request request, size_t cost) {
    PostForThisRun([this, client, request = std::move(request), cost] {
        keyboard_.Handle(client, request);
        server_.Handled(client, cost);
        PublishStatus();
    });
}

void WindowSdk::OnClientsChanged() {
    PostForThisRun([this] { PublishStatus(); });
}

void WindowSdk::OnClientGone(uint32_t client) {
    PostForThisRun([this, client] {
        keyboard_.ClientGone(client);
        PublishStatus();
    });
}

void WindowSdk::OnWake() {
    PostForThisRun([this] { keyboard_.Wake(); });
}

// --- sdk::SdkOutbox ------------------------------------------------------------------------------

void WindowSdk::Send(uint32_t client, std::vector<uint8_t> packet) {
    server_.Send(client, std::move(packet));
}

void WindowSdk::SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet) {
    server_.SendToAll(leastVersion, packet);
}

void WindowSdk::WakeAfter(std::chrono::milliseconds delay) {
    server_.WakeAfter(delay);
}

// Empty when no current client has this id.
std::string WindowSdk::ClientName(uint32_t client) {
    for (const sdk::SdkClientInfo& info : server_.Clients())
        if (info.id == client) return info.name;
    return "";
}

// --- sdk::SdkHost --------------------------------------------------------------------------------

const LayoutInfo& WindowSdk::Layout() {
    return scripting_.Layout();
}

script::KeyboardStatus WindowSdk::Keyboard() {
    return scripting_.Keyboard();
}

script::LightActions* WindowSdk::Light() {
    return scripting_.LightPage();
}

Tessarin::LiveSource WindowSdk::PageLiveSource() {
    return scripting_.PageLiveSource();
}

bool WindowSdk::DeviceIdle() {
    return link_.QueueEmpty();
}

void WindowSdk::OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) {
    scripting_.OfferLiveFrame(std::move(keys));
}

// With sendMode, the scripting side ends the frames and sends the selected mode again. Otherwise
// only the device link stops its live frames.
void WindowSdk::EndLiveFrames(bool sendMode) {
    if (sendMode) {
        scripting_.EndLiveFrames();  // drops the frame waiting and sends the selected mode again
        return;
    }
    link_.EndLiveFrames();
}

void WindowSdk::ShowDriver(const std::string& client) {
    if (LightPage* page = pages_.Built<LightPage>()) page->ShowDriver(FromUtf8(client));
}
