// FakeTrayHost.cpp — a tray host for tests: owns the StatusNotifierWatcher name on the session
// bus, keeps the items that register, drops an item when its connection goes away, and answers
// the watcher's properties. Prints "ready" once it owns the name; runs until killed.
#include <gio/gio.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr const char* kIntrospection = R"XML(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)XML";

std::map<std::string, guint> g_items;  // item address → name watch
GDBusConnection* g_connection = nullptr;

void OnVanished(GDBusConnection*, const gchar* name, gpointer) {
    auto it = g_items.find(name);
    if (it == g_items.end()) return;
    g_bus_unwatch_name(it->second);
    g_items.erase(it);
}

void OnMethod(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
              const gchar* method, GVariant* parameters, GDBusMethodInvocation* call, gpointer) {
    if (std::string(method) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        // An item may register with an object path only; its bus address is then the sender.
        const std::string address = service[0] == '/' ? sender : service;
        if (!g_items.count(address)) {
            g_items[address] = g_bus_watch_name_on_connection(
                connection, address.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr, OnVanished,
                nullptr, nullptr);
        }
    }
    g_dbus_method_invocation_return_value(call, nullptr);
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* name, GError**, gpointer) {
    const std::string n = name;
    if (n == "RegisteredStatusNotifierItems") {
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const auto& [address, watch] : g_items)
            g_variant_builder_add(&items, "s", address.c_str());
        return g_variant_builder_end(&items);
    }
    if (n == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    return g_variant_new_int32(0);
}

void OnAcquired(GDBusConnection*, const gchar*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

void OnBus(GDBusConnection* connection, const gchar*, gpointer) {
    g_connection = connection;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {OnMethod, OnGetProperty, nullptr, {}};
    g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", node->interfaces[0],
                                      &vtable, nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                   OnBus, OnAcquired, nullptr, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
