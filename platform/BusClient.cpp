// BusClient.cpp — synchronous calls and a signal queue over GDBus.
#include "platform/BusClient.h"

#include <gio/gio.h>

#include <deque>
#include <utility>

#include "platform/BusVariant.h"
#include "platform/SessionBusConnection.h"

// Holds a private main context on which the subscribed signals are dispatched, the connection
// (null until Connect succeeds), the subscription ids that the destructor removes, and the queue
// that OnSignal fills and WaitForSignals drains.
struct BusClient::State {
    GMainContext* context = nullptr;
    GDBusConnection* connection = nullptr;
    std::vector<guint> subscriptions;
    std::deque<std::pair<std::string, std::vector<BusValue>>> signals;

    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer self) {
        // Runs while WaitForSignals iterates the context. The parameters are converted to
        // BusValues at once and queued with the signal's name, so the GVariant is not kept.
        static_cast<State*>(self)->signals.emplace_back(signal, FromTuple(parameters));
    }
};

BusClient::BusClient() : state_(std::make_unique<State>()) {
    state_->context = g_main_context_new();
}

BusClient::~BusClient() {
    State& s = *state_;
    // Subscriptions are removed before the connection is closed, and only a connection that
    // Connect actually made is released.
    if (s.connection) {
        for (guint id : s.subscriptions) g_dbus_connection_signal_unsubscribe(s.connection, id);
        g_dbus_connection_close_sync(s.connection, nullptr, nullptr);
        g_object_unref(s.connection);
    }
    // Let the unsubscriptions' cleanups run before the context goes.
    while (g_main_context_iteration(s.context, FALSE)) {
    }
    g_main_context_unref(s.context);
}

bool BusClient::Connect(std::string& error) {
    State& s = *state_;
    // A second Connect returns true and leaves `error` untouched.
    if (s.connection) return true;
    if (!SessionBusAvailable()) {
        error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return false;
    }
    // A connection of our own rather than GLib's shared one, which outlives a change of bus.
    GError* failure = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (address) {
        g_main_context_push_thread_default(s.context);
        s.connection = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &failure);
        g_main_context_pop_thread_default(s.context);
        g_free(address);
    }
    if (!s.connection) {
        // The message is copied into `error` before the GError is cleared; the fallback text
        // covers a null connection that comes with no GError.
        error = failure ? failure->message : "cannot connect to the session bus";
        g_clear_error(&failure);
        return false;
    }
    // With this off, the connection closing does not end the program.
    g_dbus_connection_set_exit_on_close(s.connection, FALSE);
    return true;
}

bool BusClient::NameHasOwner(const std::string& name) {
    // The reply is read as a single boolean; a failed call or an empty reply gives false.
    const Result result = Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", {BusValue::String(name)});
    return result.ok && !result.values.empty() && result.values[0].Truth();
}

BusClient::Result BusClient::Call(const std::string& name, const std::string& path,
                                  const std::string& interface, const std::string& method,
                                  const std::vector<BusValue>& arguments, int timeoutMs) {
    Result result;
    State& s = *state_;
    // Without a connection the result keeps ok false and carries the Disconnected error name, just
    // as a failed call would.
    if (!s.connection) {
        result.errorName = "org.freedesktop.DBus.Error.Disconnected";
        result.errorMessage = "not connected to the session bus";
        return result;
    }
    GError* failure = nullptr;
    // NO_AUTO_START makes a call to a service that is not running fail instead of starting that
    // service.
    GVariant* answer = g_dbus_connection_call_sync(
        s.connection, name.c_str(), path.c_str(), interface.c_str(), method.c_str(),
        ToTuple(arguments), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &failure);
    if (!answer) {
        if (failure) {
            // The remote error name is read before stripping, because stripping removes the name's
            // prefix from the message. A failure without a GError returns with empty error fields.
            gchar* remote = g_dbus_error_get_remote_error(failure);
            result.errorName = remote ? remote : "org.freedesktop.DBus.Error.Failed";
            g_free(remote);
            g_dbus_error_strip_remote_error(failure);
            result.errorMessage = failure->message;
            g_clear_error(&failure);
        }
        return result;
    }
    result.ok = true;
    result.values = FromTuple(answer);
    g_variant_unref(answer);
    return result;
}

void BusClient::Subscribe(const std::string& name, const std::string& path,
                          const std::string& interface) {
    State& s = *state_;
    if (!s.connection) return;
    // Signals are dispatched to the context that was the thread default when subscribing.
    g_main_context_push_thread_default(s.context);
    // Null member and argument filters match every signal of that sender, interface and path. The
    // callback receives &s, which lives as long as the client; the id is kept so that the
    // destructor can unsubscribe.
    s.subscriptions.push_back(g_dbus_connection_signal_subscribe(
        s.connection, name.c_str(), interface.c_str(), nullptr, path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &State::OnSignal, &s, nullptr));
    g_main_context_pop_thread_default(s.context);
}

bool BusClient::WaitForSignals(
    const std::function<bool(const std::string&, const std::vector<BusValue>&)>& onSignal,
    int timeoutMs) {
    State& s = *state_;
    // A negative timeout waits with no end; otherwise the end is in microseconds, so 250 ms
    // becomes now + 250000.
    const gint64 end = timeoutMs < 0 ? -1 : g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    for (;;) {
        // Queued signals are delivered before any waiting. When the callback returns false, the
        // call returns true and the signals still queued stay for the next call.
        while (!s.signals.empty()) {
            auto [name, values] = std::move(s.signals.front());
            s.signals.pop_front();
            if (!onSignal(name, values)) return true;
        }
        // Checked after draining, so a timeout of 0 still delivers signals already queued and then
        // returns false. The end may be overrun by up to one tick.
        if (end >= 0 && g_get_monotonic_time() >= end) return false;
        // Wake at least every 100 ms to notice the end of the time.
        GSource* tick = g_timeout_source_new(100);
        g_source_set_callback(
            tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, s.context);
        g_main_context_iteration(s.context, TRUE);
        // The tick's callback removes it when it fires; destroying it here also covers an
        // iteration woken by a bus event first, so ticks never pile up on the context.
        g_source_destroy(tick);
        g_source_unref(tick);
    }
}
