// SdkSwitch.h — the OpenRGB SDK server as the settings page and the scripting interface see it:
// switched on or off (remembered across starts), where it listens (127.0.0.1, port 6742 unless
// the user names others), and how it is doing. The main window implements it (WindowSdk.h).
//
// UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SdkStatus {
    bool enabled = false;    // switched on
    bool listening = false;  // a socket listens now
    std::string address;     // where it listens, or would
    uint16_t port = 0;
    std::string error;                 // why it does not listen although switched on
    std::vector<std::string> clients;  // the connected clients' names ("" for unnamed ones)
    std::string driver;                // the client that drives the lights live, or empty
    bool operator==(const SdkStatus&) const = default;
};

class SdkSwitch {
public:
    virtual ~SdkSwitch() = default;
    /// Switches the server on or off and remembers it. A non-empty `address` (a numeric IPv4 or
    /// IPv6 address) and a `port` other than 0 replace the remembered ones. False with the reason
    /// in `error`, and nothing changed, when the address or port cannot be one; a port that is
    /// taken still switches the server on, and the status says why it does not listen.
    virtual bool SetEnabled(bool on, const std::string& address, int port, std::string& error) = 0;
    virtual SdkStatus Status() = 0;
    /// Calls `listener` with every change of the status (one listener; null removes it).
    virtual void WatchStatus(std::function<void(const SdkStatus&)> listener) = 0;
};
