// AtspiServer.h — the program on the accessibility bus: its connection, the object subtree under
// /org/a11y/atspi/accessible whose calls go to the UI thread (AtspiObjects answers them), the
// empty cache object (clients then ask for everything live), the registration with the
// registry (Socket.Embed), and the signals that carry events. Made and served on the bridge's
// own thread; Emit may be called from any thread. Internal to vornui/native/access/.
#pragma once

#include <gio/gio.h>

#include <string>

namespace VornUI::native::access {

class AtspiServer {
public:
    /// Connects to the accessibility bus at `address`, registers the objects and asks the
    /// registry to embed the program; `error` tells why not. On the bridge thread, whose
    /// thread-default main context then serves the calls.
    bool Start(const std::string& address, std::string& error);
    /// Unregisters and closes. On the bridge thread.
    void Stop();

    /// The connection's unique name (what every object reference carries).
    const std::string& BusName() const { return m_busName; }
    /// Emits `member` of `interface` from `path` with AT-SPI's event arguments
    /// (detail, detail1, detail2, any data; properties empty). `anyData` is consumed. Any thread.
    void Emit(const std::string& path, const char* interface, const char* member,
              const char* detail, int detail1, int detail2, GVariant* anyData);

private:
    static void OnEmbedded(GObject* source, GAsyncResult* result, gpointer self);

    GDBusConnection* m_connection = nullptr;
    std::string m_busName;
    guint m_subtree = 0;
    guint m_cache = 0;
};

}  // namespace VornUI::native::access
