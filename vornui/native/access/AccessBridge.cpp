// AccessBridge.cpp — the status watch: a private session-bus connection on a thread of its own
// that follows org.a11y.Bus's status properties and, the first time an assistive technology
// listens, asks for the accessibility bus's address and starts the server there.
#include "vornui/native/access/AccessBridge.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "base/SessionBus.h"
#include "vornui/native/access/AtspiObjects.h"
#include "vornui/native/access/AtspiServer.h"

namespace VornUI::native::access {
namespace {

constexpr const char* kBusName = "org.a11y.Bus";
constexpr const char* kBusPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";

/// Lives on the bridge thread from start to the end of the process.
struct Watch {
    GMainContext* context = nullptr;
    GDBusConnection* session = nullptr;
    AtspiServer server;
    bool serving = false;
    bool asking = false;  // a GetAddress is on its way
};

bool Listening(GVariant* properties) {
    gboolean enabled = FALSE, screenReader = FALSE;
    g_variant_lookup(properties, "IsEnabled", "b", &enabled);
    g_variant_lookup(properties, "ScreenReaderEnabled", "b", &screenReader);
    return enabled || screenReader;
}

void OnAddress(GObject* source, GAsyncResult* result, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    watch->asking = false;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) return;
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    std::string error;
    if (address && *address && !watch->serving) {
        watch->serving = watch->server.Start(address, error);
        if (!watch->serving) g_printerr("accessibility: %s\n", error.c_str());
    }
    g_variant_unref(reply);
}

/// An assistive technology listens: join its bus (once).
void Join(Watch& watch) {
    if (watch.serving || watch.asking) return;
    watch.asking = true;
    g_dbus_connection_call(watch.session, kBusName, kBusPath, kBusName, "GetAddress", nullptr,
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                           OnAddress, &watch);
}

void OnStatus(GObject* source, GAsyncResult* result, gpointer data) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) return;  // no accessibility bus runs: nobody listens
    GVariant* properties = g_variant_get_child_value(reply, 0);
    if (Listening(properties)) Join(*static_cast<Watch*>(data));
    g_variant_unref(properties);
    g_variant_unref(reply);
}

void AskStatus(Watch& watch) {
    // Never started for us: a session without an accessibility bus has no listener.
    g_dbus_connection_call(watch.session, kBusName, kBusPath, "org.freedesktop.DBus.Properties",
                           "GetAll", g_variant_new("(s)", kStatus), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, OnStatus, &watch);
}

void OnStatusChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
    const gchar* interface = nullptr;
    GVariant* changed = nullptr;
    g_variant_get(parameters, "(&s@a{sv}as)", &interface, &changed, nullptr);
    if (g_strcmp0(interface, kStatus) == 0 && Listening(changed)) Join(*static_cast<Watch*>(data));
    g_variant_unref(changed);
}

void OnBusAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    AskStatus(*static_cast<Watch*>(data));
}

/// Connects on the bridge thread, whose context then serves everything.
bool Connect(Watch& watch) {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return false;
    watch.session = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!watch.session) return false;
    g_dbus_connection_set_exit_on_close(watch.session, FALSE);
    g_dbus_connection_signal_subscribe(watch.session, kBusName, "org.freedesktop.DBus.Properties",
                                       "PropertiesChanged", kBusPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, OnStatusChanged, &watch, nullptr);
    // Asked again whenever the accessibility bus (re)starts, and once now if it runs.
    g_bus_watch_name_on_connection(watch.session, kBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   OnBusAppeared, nullptr, &watch, nullptr);
    return true;
}

bool g_started = false;  // UI thread

struct FirstPaint {
    std::mutex lock;
    std::condition_variable done;
    bool painted = false;  // guarded by lock
};

FirstPaint& TheFirstPaint() {
    static FirstPaint* firstPaint = new FirstPaint;  // the watch thread may outlive statics
    return *firstPaint;
}

}  // namespace

void FirstPaintDone() {
    FirstPaint& first = TheFirstPaint();
    {
        std::lock_guard<std::mutex> lock(first.lock);
        first.painted = true;
    }
    first.done.notify_all();
}

void StartWhenListened(const WideString& programName) {
    if (g_started) return;
    g_started = true;
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off && std::strcmp(off, "1") == 0) return;
    // Without a session bus nobody listens; asking for one would start one that outlives us.
    if (!SessionBusAvailable()) return;
    AtspiObjects::Get().SetProgramName(programName);
    std::thread([] {
        {
            // A window started hidden never paints: the watch then begins after a second.
            FirstPaint& first = TheFirstPaint();
            std::unique_lock<std::mutex> lock(first.lock);
            first.done.wait_for(lock, std::chrono::seconds(1), [&] { return first.painted; });
        }
        auto* watch = new Watch;  // the thread and its watch live to the end of the process
        watch->context = g_main_context_new();
        g_main_context_push_thread_default(watch->context);
        if (!Connect(*watch)) return;
        for (;;) g_main_context_iteration(watch->context, TRUE);
    }).detach();
}

bool IsServing() {
    return AtspiObjects::Get().IsAttached();
}

}  // namespace VornUI::native::access
