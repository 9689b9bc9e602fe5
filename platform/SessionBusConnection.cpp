// SessionBusConnection.cpp — the private connection, its main context and its thread.
#include "platform/SessionBusConnection.h"

bool SessionBusConnection::Open(std::string& error) {
    if (connection_) return true;
    if (!SessionBusAvailable()) {
        error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return false;
    }
    GError* failure = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (!address) {
        error = failure ? failure->message : "no session bus address";
        g_clear_error(&failure);
        return false;
    }
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure);
    g_main_context_pop_thread_default(context_);
    g_free(address);
    if (!connection_) {
        error = failure ? failure->message : "cannot connect to the session bus";
        g_clear_error(&failure);
        Close();
        return false;
    }
    // The bus going away must not end the program.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    return true;
}

guint SessionBusConnection::Register(const char* path, GDBusInterfaceInfo* interface,
                                     const GDBusInterfaceVTable* vtable, void* self) {
    if (!connection_) return 0;
    // Calls are dispatched to the thread-default context of the registering thread: ours.
    g_main_context_push_thread_default(context_);
    const guint id = g_dbus_connection_register_object(connection_, path, interface, vtable, self,
                                                       nullptr, nullptr);
    g_main_context_pop_thread_default(context_);
    if (id) registrations_.push_back(id);
    return id;
}

void SessionBusConnection::Serve() {
    if (!context_ || thread_.joinable()) return;
    stopping_ = false;
    // Not a GMainLoop: quitting one that has not started running yet would be lost, and a Close
    // right after Serve would wait forever.
    thread_ = std::thread([this, context = context_] {
        g_main_context_push_thread_default(context);
        while (!stopping_) g_main_context_iteration(context, TRUE);
        g_main_context_pop_thread_default(context);
    });
}

void SessionBusConnection::Invoke(GSourceFunc work, void* data, guint delayMs) {
    if (!context_) return;
    GSource* source = delayMs ? g_timeout_source_new(delayMs) : g_idle_source_new();
    g_source_set_callback(source, work, data, nullptr);
    g_source_attach(source, context_);
    g_source_unref(source);
}

void SessionBusConnection::Close() {
    if (connection_) {
        for (guint id : registrations_) g_dbus_connection_unregister_object(connection_, id);
        registrations_.clear();
        // Closing our connection is what makes the bus drop our names and the tray host our icon.
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        connection_ = nullptr;
    }
    if (thread_.joinable()) {
        stopping_ = true;
        g_main_context_wakeup(context_);
        thread_.join();
    }
    if (context_) {
        g_main_context_unref(context_);
        context_ = nullptr;
    }
}
