// SessionBusConnection.h — a connection of the program's own to the session bus, served by a
// thread that runs a private GLib main context, so that bus callbacks never need the UI thread and
// closing the connection takes exactly what it registered off the bus. The tray item and the
// scripting service each hold one. Internal to platform/ (it includes GIO).
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/SessionBus.h"

class SessionBusConnection {
public:
    SessionBusConnection() = default;
    ~SessionBusConnection() { Close(); }
    SessionBusConnection(const SessionBusConnection&) = delete;
    SessionBusConnection& operator=(const SessionBusConnection&) = delete;

    /// Connects to the session bus; `error` tells why not. Objects registered between Open and
    /// Serve get their calls on the bus thread. UI thread (or the owner's thread), once.
    bool Open(std::string& error);
    /// Registers the object at `path` with the first interface of `node` (any thread before
    /// Serve). Returns the registration id, 0 on failure.
    guint Register(const char* path, GDBusInterfaceInfo* interface,
                   const GDBusInterfaceVTable* vtable, void* self);
    /// Starts the bus thread that runs the callbacks.
    void Serve();
    /// Unregisters everything, closes the connection (the bus drops our names and objects) and
    /// stops the thread. Safe to call twice. Not on the bus thread.
    void Close();

    GDBusConnection* Connection() const { return connection_; }
    /// Runs `work` on the bus thread soon (a timeout or a later step). Any thread.
    void Invoke(GSourceFunc work, void* data, guint delayMs = 0);

private:
    GMainContext* context_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    GDBusConnection* connection_ = nullptr;
    std::vector<guint> registrations_;
};
