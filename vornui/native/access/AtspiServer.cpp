// AtspiServer.cpp — registration, call routing and signals.
#include "vornui/native/access/AtspiServer.h"

#include <memory>

#include "vornui/native/MessageLoop.h"
#include "vornui/native/access/AtspiCall.h"
#include "vornui/native/access/AtspiInterfaces.h"
#include "vornui/native/access/AtspiObjects.h"

namespace VornUI::native::access {
namespace {

// Every call goes to the UI thread, which owns the windows and controls it asks about.
void OnMethodCall(GDBusConnection*, const gchar*, const gchar* path, const gchar* interface,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer) {
    // A shared pointer lets the copy captured by the posted task keep the call alive after this
    // handler returns, until the UI thread answers it there.
    auto call = std::make_shared<AtspiCall>(invocation, path, interface, method, parameters);
    PostTask([call] { AtspiObjects::Get().Answer(*call); });
}

// With no get_property or set_property handler, GDBus sends property reads and writes here too, as
// method calls on org.freedesktop.DBus.Properties, so the UI thread answers properties and methods
// alike.
const GDBusInterfaceVTable kObjectVTable = {OnMethodCall, nullptr, nullptr, {}};

// Returns an empty NULL-terminated list; the DISPATCH_TO_UNENUMERATED_NODES flag given at
// registration still routes a call on any path under the prefix to Dispatch.
gchar** Enumerate(GDBusConnection*, const gchar*, const gchar*, gpointer) {
    // The objects come and go with the controls: none is listed, every path is dispatched.
    return g_new0(gchar*, 1);
}

// Every node reports the same interface set; each info gets its own reference because GDBus takes
// ownership of the returned array and its elements.
GDBusInterfaceInfo** Introspect(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                gpointer) {
    GPtrArray* list = g_ptr_array_new();
    for (GDBusInterfaceInfo** it = ObjectInterfaces(); *it; ++it)
        g_ptr_array_add(list, g_dbus_interface_info_ref(*it));
    // GDBus reads the array up to a NULL entry, so the terminator must come last; freeing with
    // FALSE hands back the element storage itself.
    g_ptr_array_add(list, nullptr);
    return reinterpret_cast<GDBusInterfaceInfo**>(g_ptr_array_free(list, FALSE));
}

// Every path and interface shares one vtable; `self` is the server passed at registration, handed
// on as the handler's user data.
const GDBusInterfaceVTable* Dispatch(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar*, gpointer* userData, gpointer self) {
    *userData = self;
    return &kObjectVTable;
}

const GDBusSubtreeVTable kSubtreeVTable = {Enumerate, Introspect, Dispatch, {}};

// The cache is asked once per client; an empty one makes clients ask each object live, which
// keeps them right however the controls change.
void OnCacheCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                 GVariant*, GDBusMethodInvocation* invocation, gpointer) {
    // GetItems gets a tuple holding an empty array of the cache's item type; any other method on
    // the cache path gets UnknownMethod.
    if (g_strcmp0(method, "GetItems") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@a((so)(so)(so)iiassusau))",
                                      g_variant_new_array(G_VARIANT_TYPE("((so)(so)(so)iiassusau)"),
                                                          nullptr, 0)));
        return;
    }
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
}

const GDBusInterfaceVTable kCacheVTable = {OnCacheCall, nullptr, nullptr, {}};

}  // namespace

// Connects synchronously; the message-bus flag makes GDBus register with the bus before returning,
// so the unique name read below is already assigned.
bool AtspiServer::Start(const std::string& address, std::string& error) {
    GError* failure = nullptr;
    m_connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure);
    if (!m_connection) {
        // The message is copied into `error` before the GError is freed.
        error = failure ? failure->message : "cannot connect to the accessibility bus";
        g_clear_error(&failure);
        return false;
    }
    // The bus going away must not end the program.
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    m_busName = g_dbus_connection_get_unique_name(m_connection);
    // Objects live under kAccessiblePrefix with no fixed list of nodes, so object paths can be
    // made up as controls come and go.
    m_subtree = g_dbus_connection_register_subtree(
        m_connection, kAccessiblePrefix, &kSubtreeVTable,
        G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr, &failure);
    // The cache is tried only after the subtree registered, so `failure` holds at most one error.
    if (m_subtree)
        m_cache = g_dbus_connection_register_object(m_connection, kCachePath, CacheInterface(),
                                                    &kCacheVTable, this, nullptr, &failure);
    if (!m_subtree || !m_cache) {
        error = failure ? failure->message : "cannot register the accessible objects";
        g_clear_error(&failure);
        // Stop undoes whichever registration succeeded and closes the connection, so a failed
        // Start leaves nothing registered.
        Stop();
        return false;
    }
    // Embed is asynchronous: true means connected and registered, not yet embedded, and OnEmbedded
    // later runs on the main context that is thread-default here.
    g_dbus_connection_call(
        m_connection, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed",
        g_variant_new("((so))", m_busName.c_str(), kRootPath), G_VARIANT_TYPE("((so))"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &AtspiServer::OnEmbedded, this);
    return true;
}

// When Embed fails, AtspiObjects is never attached, so calls keep being answered but no event
// signal is sent.
void AtspiServer::OnEmbedded(GObject* source, GAsyncResult* result, gpointer self) {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
    if (!reply) {
        g_printerr("accessibility: the registry did not take the program: %s\n",
                   failure ? failure->message : "no answer");
        g_clear_error(&failure);
        return;
    }
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    // The &s and &o formats borrow strings from `reply`, so they are copied into std::string
    // before the reply is released.
    g_variant_get(reply, "((&s&o))", &name, &path);
    std::string desktopName = name, desktopPath = path;
    g_variant_unref(reply);
    auto* server = static_cast<AtspiServer*>(self);
    // Attach runs on the UI thread because AtspiObjects is UI-thread only; the lambda captures
    // copies of the names, not the borrowed pointers.
    PostTask([server, desktopName, desktopPath] {
        AtspiObjects::Get().Attach(server, desktopName, desktopPath);
    });
}

// Returns early once closed, so a second Stop, or one after a failed connection, does nothing.
void AtspiServer::Stop() {
    if (!m_connection) return;
    if (m_subtree) g_dbus_connection_unregister_subtree(m_connection, m_subtree);
    if (m_cache) g_dbus_connection_unregister_object(m_connection, m_cache);
    // Zeroed ids keep a later Stop from unregistering them again.
    m_subtree = m_cache = 0;
    g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
    g_object_unref(m_connection);
    m_connection = nullptr;
}

void AtspiServer::Emit(const std::string& path, const char* interface, const char* member,
                       const char* detail, int detail1, int detail2, GVariant* anyData) {
    // `anyData` is always consumed: with no connection, sinking and then unreffing drops a
    // floating reference without leaking.
    if (!m_connection) {
        g_variant_unref(g_variant_ref_sink(anyData));
        return;
    }
    // g_variant_new consumes the floating `anyData` and the empty properties array, and
    // emit_signal consumes `args`; the null destination broadcasts the signal.
    GVariant* args = g_variant_new("(siiv@a{sv})", detail, detail1, detail2, anyData,
                                   g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    g_dbus_connection_emit_signal(m_connection, nullptr, path.c_str(), interface, member, args,
                                  nullptr);
}

}  // namespace VornUI::native::access
