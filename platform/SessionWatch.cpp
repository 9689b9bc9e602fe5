// SessionWatch.cpp — the login manager's Lock, PropertiesChanged (Active) and PrepareForSleep
// signals over GDBus.
#include "platform/SessionWatch.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace Tessarin {
namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
// Bounds the one blocking call the constructor makes, so a login manager that does not answer
// delays it by at most half a second.
constexpr int kCallTimeoutMs = 500;

// The object path of the session this process belongs to, or empty.
std::string OwnSessionPath(GDBusConnection* bus) {
    GError* error = nullptr;
    // Asks the login manager which session holds this process's id; a failure, such as no login
    // manager or a process outside any session, yields the empty path.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kLogin, kManagerPath, kManager, "GetSessionByPID",
        g_variant_new("(u)", static_cast<guint32>(getpid())), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return {};
    }
    const char* path = nullptr;
    // The &o form borrows the string from the reply, so it is copied before the reply is released.
    g_variant_get(reply, "(&o)", &path);
    std::string result = path ? path : "";
    g_variant_unref(reply);
    return result;
}

}  // namespace

// Shared with the signal callbacks through their user data. They run only while its context is
// iterated, in Left or the destructor, on the owning thread. Once left is set it is never reset.
struct SessionWatch::State {
    GMainContext* context = nullptr;
    GDBusConnection* bus = nullptr;
    std::vector<guint> subscriptions;
    bool left = false;

    static void OnLock(GDBusConnection*, const char*, const char*, const char*, const char*,
                       GVariant*, gpointer self) {
        static_cast<State*>(self)->left = true;
    }
    static void OnSleep(GDBusConnection*, const char*, const char*, const char*, const char*,
                        GVariant* parameters, gpointer self) {
        // PrepareForSleep carries true before sleeping and false after waking; only true counts.
        gboolean starting = FALSE;
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
            g_variant_get(parameters, "(b)", &starting);
        if (starting) static_cast<State*>(self)->left = true;
    }
    static void OnProperties(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, gpointer self) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
        // Child 1 is the dictionary of changed properties. An Active that is missing from it or
        // still true leaves nothing noted.
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        gboolean active = TRUE;
        if (g_variant_lookup(changed, "Active", "b", &active) && !active)
            static_cast<State*>(self)->left = true;
        g_variant_unref(changed);
    }
};

SessionWatch::SessionWatch() : state_(std::make_unique<State>()) {
    state_->context = g_main_context_new();
    // Signals are delivered on the main context that is the thread's default when subscribing.
    g_main_context_push_thread_default(state_->context);
    GError* error = nullptr;
    state_->bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    g_clear_error(&error);
    // Without a system bus nothing is subscribed and Left stays false; the destructor still pops
    // the pushed context.
    if (!state_->bus) return;
    // The shared system-bus connection would otherwise end the process when the bus goes away.
    g_dbus_connection_set_exit_on_close(state_->bus, FALSE);
    auto subscribe = [&](const char* interface, const char* member, const char* path,
                         const char* arg0, GDBusSignalCallback callback) {
        state_->subscriptions.push_back(g_dbus_connection_signal_subscribe(
            state_->bus, kLogin, interface, member, path, arg0, G_DBUS_SIGNAL_FLAGS_NONE, callback,
            state_.get(), nullptr));
    };
    // Sleep is subscribed before the session lookup, so it is still noticed when this process has
    // no session.
    subscribe(kManager, "PrepareForSleep", kManagerPath, nullptr, &State::OnSleep);
    const std::string session = OwnSessionPath(state_->bus);
    if (session.empty()) return;
    subscribe(kSession, "Lock", session.c_str(), nullptr, &State::OnLock);
    // The arg0 filter lets through only property changes of the Session interface.
    subscribe("org.freedesktop.DBus.Properties", "PropertiesChanged", session.c_str(), kSession,
              &State::OnProperties);
}

SessionWatch::~SessionWatch() {
    if (state_->bus) {
        for (guint id : state_->subscriptions)
            g_dbus_connection_signal_unsubscribe(state_->bus, id);
        g_object_unref(state_->bus);
    }
    // Callbacks already queued must not run once the state is gone.
    while (g_main_context_iteration(state_->context, FALSE)) {
    }
    // Undoes the constructor's push, which stays in place for the object's whole life, so it must
    // run on that same thread.
    g_main_context_pop_thread_default(state_->context);
    g_main_context_unref(state_->context);
}

bool SessionWatch::Left() {
    // Non-blocking iterations dispatch every queued signal; the loop ends once an iteration finds
    // nothing to dispatch.
    while (g_main_context_iteration(state_->context, FALSE)) {
    }
    return state_->left;
}

}  // namespace Tessarin
