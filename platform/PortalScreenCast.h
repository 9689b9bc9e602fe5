// PortalScreenCast.h — the conversation with the desktop portal (org.freedesktop.portal.ScreenCast
// on the session bus) that ends in a PipeWire stream of one monitor: create a session, choose one
// monitor without the cursor, start (the desktop may ask the user), open the PipeWire remote. The
// permission is asked to persist (persist_mode 2) and its restore token is handed back, so the
// user is asked once. Never waits: each Poll takes in the portal's answers that arrived, on a
// connection and GLib main context of its own. Closing it closes the portal session.
//
// One thread: the one that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tessarin {

class PortalScreenCast {
public:
    enum class Phase {
        Asking,   // the conversation is under way (the user may be looking at a dialog)
        Started,  // the stream is there: TakeRemote() hands it over
        Refused,  // the user cancelled
        Failed,   // no portal, an error, or the session was closed
    };

    /// Starts the conversation; `restoreToken` is the permission from last time ("" none).
    explicit PortalScreenCast(std::string restoreToken);
    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    /// Takes in the answers that arrived. Never waits.
    void Poll();
    Phase CurrentPhase() const;
    /// Why the conversation did not end in a stream, or how the session ended ("" otherwise).
    std::string Reason() const;

    /// Once Started: the PipeWire remote's descriptor (the caller owns it; -1 after the first
    /// call) and the stream's node.
    int TakeRemote();
    uint32_t Node() const;
    /// Once Started: the token that lets the next start go without a question ("" when the
    /// portal gave none), and whether the portal can keep permissions at all (version 4 and up).
    std::string RestoreToken() const;
    bool CanRestore() const;
    /// The portal's ScreenCast version (0 until it answered).
    uint32_t Version() const;

    struct Conversation;

private:
    std::unique_ptr<Conversation> conversation_;
};

}  // namespace Tessarin
