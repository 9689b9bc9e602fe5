// ScriptCallLimits.h — what the scripting interface refuses at the bus, before any work: an
// argument over its cap (texts, application lists and their ids, key maps longer than a keyboard
// has keys), and a client with too many calls still waiting for the UI thread. Another program
// on the session bus must not be able to freeze the window or fill memory with one call or with
// many. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/BusArgument.h"
#include "platform/BusService.h"

namespace script {

/// The longest text argument, in bytes (a path's limit on Linux).
inline constexpr size_t kMaxTextBytes = 4096;
/// The most entries of a key → colour map: no keyboard has more key codes.
inline constexpr size_t kMaxKeyEntries = 256;
/// The most calls of one client that may wait for the UI thread at a time.
inline constexpr int kMaxCallsInFlight = 32;

/// Why the arguments of `method`, as they came off the bus, are over a cap, or empty when they
/// are not. Reads no more of a list than its length when the length is over the cap. Pure.
std::string OversizedArgument(const std::string& method, const std::vector<BusArgument>& arguments);

/// Counts each client's calls that wait for an answer.
class CallsInFlight {
public:
    CallsInFlight();
    /// `reply`, wrapped so that it counts against its sender until it is answered (or dropped);
    /// null when the sender already has kMaxCallsInFlight calls waiting.
    std::shared_ptr<BusReply> Admit(std::shared_ptr<BusReply> reply);
    /// How many calls of `sender` wait now.
    int Waiting(const std::string& sender) const;

    struct Counts;

private:
    std::shared_ptr<Counts> counts_;  // shared with the wrapped replies, which may outlive this
};

}  // namespace script
