// BusService.h — one object of the program on the session bus under a well-known name: its
// interface comes from introspection XML, each method call reaches one handler with the arguments
// already checked against the declared types (and, when a screen is given, looked at before they
// are converted), and the answer may be given later from any thread. Signals are emitted from any
// thread. Runs its own bus thread; handlers are called there and must hand page work to the UI
// thread themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/BusArgument.h"
#include "platform/BusValue.h"

/// The pending answer to one method call. Answer it once, from any thread; an answer dropped
/// without Return or Fail tells the caller that the call failed, so no caller waits forever.
class BusReply {
public:
    virtual ~BusReply() = default;
    /// Answers with the method's out values (in their declared order and types).
    virtual void Return(std::vector<BusValue> values = {}) = 0;
    /// Answers with the D-Bus error `name` ("org.example.Error.NotFound") and a message.
    virtual void Fail(const std::string& name, const std::string& message) = 0;
    /// The unique bus name of the caller.
    virtual const std::string& Sender() const = 0;
};

class BusService {
public:
    using Handler = std::function<void(const std::string& method, std::vector<BusValue> arguments,
                                       std::shared_ptr<BusReply> reply)>;
    /// Looks at a call's arguments as they came off the bus, before they are converted: true lets
    /// the call on to the handler; false means the screen answered `reply` itself (a refusal).
    /// Bus thread.
    using Screen = std::function<bool(const std::string& method,
                                      const std::vector<BusArgument>& arguments, BusReply& reply)>;

    /// `xml` declares exactly one interface; `name` is the well-known name to own, `path` the
    /// object's path; `screen`, when given, sees every call before `handler` does.
    BusService(std::string name, std::string path, std::string xml, Handler handler,
               Screen screen = {});
    /// Releases the name and takes the object off the bus.
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    /// Connects, registers the object and owns the name. False with the reason in `error` when
    /// there is no session bus, the XML is invalid, or another process owns the name. UI thread.
    bool Start(std::string& error);
    /// Takes everything off the bus. UI thread.
    void Stop();
    bool IsRunning() const;

    /// Emits the interface's signal `signal` with `values` to every listener. Any thread.
    void Emit(const std::string& signal, const std::vector<BusValue>& values);

    struct State;

private:
    std::unique_ptr<State> state_;
};
