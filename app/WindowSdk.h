// WindowSdk.h — the main window's OpenRGB SDK server: the sockets (sdk/SdkServer.h) and the
// keyboard as their controller (sdk/SdkKeyboard.h), served over the window's light page and
// device link. Off unless the user switched it on (settings page, `--ctl sdk on`); the choice and
// the address and port are remembered in the settings file ("sdk_server", "sdk_address",
// "sdk_port"). Requests arrive on the server's thread and are carried out on the UI thread, in
// the order each client sent them. The main window owns one.
//
// UI thread, except the SdkRequestSink calls (the server's thread) and those SdkHost marks.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/SdkSwitch.h"
#include "sdk/SdkKeyboard.h"
#include "sdk/SdkServer.h"

class DeviceLink;
class PageDirectory;
namespace script {
class ScriptHost;
}

class WindowSdk final : public SdkSwitch,
                        private sdk::SdkHost,
                        private sdk::SdkRequestSink,
                        private sdk::SdkOutbox {
public:
    WindowSdk(PageDirectory& pages, script::ScriptHost& scripting, DeviceLink& link);
    ~WindowSdk() override;
    WindowSdk(const WindowSdk&) = delete;
    WindowSdk& operator=(const WindowSdk&) = delete;

    /// Starts the server when the settings say it is on; a failure is written to stderr and
    /// shown on the settings page. Once, when the window has started.
    void Start();
    /// Stops the server (the remembered choice stays).
    void Stop();
    /// The keyboard was connected, went away or changed: the clients are told.
    void OnConnection(bool connected);

    // --- SdkSwitch ---
    bool SetEnabled(bool on, const std::string& address, int port, std::string& error) override;
    SdkStatus Status() override;
    void WatchStatus(std::function<void(const SdkStatus&)> listener) override;

    /// The port listened on (the system's choice for port 0), 0 when none.
    uint16_t Port() const { return server_.Port(); }

private:
    // --- sdk::SdkHost ---
    const LayoutInfo& Layout() override;
    script::KeyboardStatus Keyboard() override;
    script::LightActions* Light() override;
    Tessarin::LiveSource PageLiveSource() override;
    bool DeviceIdle() override;
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) override;
    void EndLiveFrames(bool sendMode) override;
    void ShowDriver(const std::string& client) override;

    // --- sdk::SdkRequestSink (the server's thread) ---
    void OnRequest(uint32_t client, sdk::Request request, size_t cost) override;
    void OnClientsChanged() override;
    void OnClientGone(uint32_t client) override;
    void OnWake() override;

    // --- sdk::SdkOutbox ---
    void Send(uint32_t client, std::vector<uint8_t> packet) override;
    void SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet) override;
    void WakeAfter(std::chrono::milliseconds delay) override;
    std::string ClientName(uint32_t client) override;

    /// Runs `task` on the UI thread unless the server was stopped or restarted meanwhile.
    void PostForThisRun(std::function<void()> task);
    /// (Re)starts or stops the server as enabled_ and listen_ say.
    void Apply();
    /// Tells the listener when the status changed.
    void PublishStatus();

    PageDirectory& pages_;
    script::ScriptHost& scripting_;
    DeviceLink& link_;
    sdk::SdkServer server_;
    sdk::SdkKeyboard keyboard_;

    bool enabled_ = false;
    sdk::SdkListen listen_;
    std::string error_;
    std::atomic<unsigned> run_{0};  // counts server starts and stops; posted work of an older
                                    // run is dropped
    bool connected_ = false;
    std::wstring keyboardName_;
    std::function<void(const SdkStatus&)> listener_;
    SdkStatus published_;
};
