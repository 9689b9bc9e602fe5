// SdkKeyboard.h — the keyboard as the one controller the SDK server offers: its description
// (type keyboard, the catalogue's name and the firmware, one matrix zone of the layout's rows ×
// columns, one LED per key named by the key, the light modes with the flags their controls
// allow, and "Direct" first), and what a client's request does to it. A mode change goes through
// the light page's own actions; "Direct" sends the clients' LED colours as live frames (the
// newest one wins, at the worker's frame rate) until the client that chose it leaves, a client
// chooses another mode or the user changes the light in the window; LED colours in the per-key
// mode become the per-key colours, stored and sent as painting them does, no faster than the
// keyboard takes them; in a mode of one colour they set that colour (all dark: the keys go dark
// live, as no mode has black). Nothing but the lights can be changed through it.
//
// UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sdk/SdkController.h"
#include "sdk/SdkHost.h"
#include "sdk/SdkRequest.h"
#include "storage/TableRecords.h"

namespace sdk {

/// Where the controller's answers go: the server (tests record them).
class SdkOutbox {
public:
    virtual ~SdkOutbox() = default;
    virtual void Send(uint32_t client, std::vector<uint8_t> packet) = 0;
    virtual void SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet) = 0;
    /// Asks for Wake() `delay` from now.
    virtual void WakeAfter(std::chrono::milliseconds delay) = 0;
    /// The name a client gave itself (empty when it gave none).
    virtual std::string ClientName(uint32_t client) = 0;
};

class SdkKeyboard {
public:
    /// A light mode's name as clients see it: the English text of the layout's mode name.
    using ModeNamer = std::function<std::string(const LayoutLightMode&)>;

    /// `program` names the program in the description.
    SdkKeyboard(SdkHost& host, SdkOutbox& outbox, std::string program, ModeNamer names = {});

    /// Carries out a client's request and answers it.
    void Handle(uint32_t client, const Request& request);
    /// A client's connection closed: when it drove the lights live, the light mode comes back.
    void ClientGone(uint32_t client);
    /// The time asked for with SdkOutbox::WakeAfter came: per-key colours that waited for the
    /// keyboard are written now (or later again).
    void Wake();
    /// The keyboard came, went or changed: live driving ends and the clients are told to read
    /// the controller list again.
    void KeyboardChanged();
    /// The light changed; unless the change was a client's own, the user changed it in the
    /// window, which ends live driving.
    void LightChanged();
    /// The server stops: live driving ends and the light mode comes back.
    void Stop();

    /// The controller as clients see it now (with no keyboard: nothing to describe).
    ControllerData Describe();
    /// The number of controllers: 1 while a keyboard is connected, else 0.
    uint32_t ControllerCount();
    /// True while a client drives the lights live ("Direct").
    bool Driving() const { return direct_; }
    /// The name of the client that drives the lights live (its number when it gave no name);
    /// empty when none does.
    std::string DriverName() const;

private:
    void Reply(uint32_t client, uint32_t id, const std::vector<uint8_t>& data);
    void ApplyMode(uint32_t client, int32_t index, const ModeData& mode);
    void EnterDirect(uint32_t client);
    void LeaveDirect(bool sendMode);
    /// Takes LED colours from a request; false when it names no LED of the keyboard.
    bool TakeColours(const Request& request);
    /// Shows the LED colours where the selected mode shows them: a live frame in "Direct", the
    /// per-key colours in the per-key mode, the first lit LED's colour in a mode of one colour
    /// (all dark: "Direct" for `client`, as no mode has black).
    void ApplyColours(uint32_t client);
    ModeData DirectMode() const;
    ModeData LightMode(const LayoutLightMode& info, const LightData& row) const;
    ZoneData KeyZone() const;
    /// Grows or cuts the LED colours to the layout's keys.
    void FitColours();

    SdkHost& host_;
    SdkOutbox& outbox_;
    std::string program_;
    ModeNamer names_;

    std::vector<uint32_t> colours_;  // one per key of the layout, 0x00BBGGRR
    bool direct_ = false;            // clients drive the lights live
    std::set<uint32_t> drivers_;     // the clients that chose "Direct" or sent its colours
    bool applying_ = false;          // a client's change is being carried out
    bool coloursWaiting_ = false;    // per-key colours wait for the keyboard
};

}  // namespace sdk
