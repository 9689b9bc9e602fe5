// BusClient.h — calls to another program's object on the session bus and waiting for its
// signals, without GLib in the caller: what the command line uses to reach the running program.
// One thread; not shared between threads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/BusValue.h"

class BusClient {
public:
    /// The outcome of one call: the out values, or the D-Bus error's name and message.
    struct Result {
        bool ok = false;
        std::vector<BusValue> values;
        std::string errorName;
        std::string errorMessage;
    };

    BusClient();
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    /// Connects to the session bus; false with the reason in `error`.
    bool Connect(std::string& error);
    /// True when some process owns the well-known `name`.
    bool NameHasOwner(const std::string& name);
    /// Calls `method` of `interface` at `path` of `name` and waits at most `timeoutMs`.
    Result Call(const std::string& name, const std::string& path, const std::string& interface,
                const std::string& method, const std::vector<BusValue>& arguments,
                int timeoutMs = 10000);
    /// Subscribes to every signal of `interface` at `path` of `name`. Returns at once; the
    /// signals are delivered by WaitForSignals.
    void Subscribe(const std::string& name, const std::string& path, const std::string& interface);
    /// Delivers the signals that arrive to `onSignal` (signal name, values) until it returns
    /// false or `timeoutMs` passed (negative: no limit). False when the time ran out.
    bool WaitForSignals(
        const std::function<bool(const std::string&, const std::vector<BusValue>&)>& onSignal,
        int timeoutMs);

    struct State;

private:
    std::unique_ptr<State> state_;
};
