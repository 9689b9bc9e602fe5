// StatusNotifierItem.cpp — the item and its menu over GDBus, served from a private main context
// on a thread of its own.
#include "platform/StatusNotifierItem.h"

#include <atomic>
#include <mutex>

#include "base/BusInterfaceXml.h"
#include "base/TextConvert.h"
#include "platform/SessionBusConnection.h"

namespace {

// The item is exported at this path. The menu path below is also returned as the item's Menu
// property, which is how hosts find the menu.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

/// The item's interface and its menu's, as hosts and menu clients call them.
std::string Introspection() {
    // The first interface is the item's and the second the menu's; Add registers interfaces[0] and
    // interfaces[1] in that order, so the order must be kept.
    return busxml::NodeXml(
        {{"org.kde.StatusNotifierItem",
          {{"Category", "s"},
           {"Id", "s"},
           {"Title", "s"},
           {"Status", "s"},
           {"WindowId", "i"},
           {"IconName", "s"},
           {"IconPixmap", "a(iiay)"},
           {"ToolTip", "(sa(iiay)ss)"},
           {"ItemIsMenu", "b"},
           {"Menu", "o"}},
          {{"Activate", "x:i y:i"},
           {"SecondaryActivate", "x:i y:i"},
           {"ContextMenu", "x:i y:i"},
           {"Scroll", "delta:i orientation:s"}},
          {{"NewToolTip"}}},
         {"com.canonical.dbusmenu",
          {{"Version", "u"}, {"TextDirection", "s"}, {"Status", "s"}, {"IconThemePath", "as"}},
          {{"GetLayout", "parentId:i recursionDepth:i propertyNames:as",
            "revision:u layout:(ia{sv}av)"},
           {"GetGroupProperties", "ids:ai propertyNames:as", "properties:a(ia{sv})"},
           {"GetProperty", "id:i name:s", "value:v"},
           {"Event", "id:i eventId:s data:v timestamp:u"},
           {"EventGroup", "events:a(isvu)", "idErrors:ai"},
           {"AboutToShow", "id:i", "needUpdate:b"},
           {"AboutToShowGroup", "ids:ai", "updatesNeeded:ai idErrors:ai"}},
          {{"LayoutUpdated", "revision:u parent:i"},
           {"ItemsPropertiesUpdated", "a(ia{sv}) a(ias)"}}}});
}

}  // namespace

// Holds everything the bus thread reads. Add passes its address to the bus as callback data, so it
// lives behind bus_ for the item's whole life.
struct StatusNotifierItem::Bus {
    std::string id;
    std::string title;
    // mutable because the const ItemProperty locks it.
    mutable std::mutex tooltipLock;  // guards tooltip (read on the bus thread)
    std::string tooltip;
    Icon icon;
    Callbacks callbacks;

    // SetMenu changes menu and revision together on the caller's thread, while Layout and
    // RowProperties read them on the bus thread.
    std::mutex menuLock;  // guards menu and revision
    std::vector<MenuRow> menu;
    // Raised by one on each SetMenu and sent both in the GetLayout reply and in LayoutUpdated, so
    // clients can tell a newer layout.
    guint revision = 1;

    SessionBusConnection bus;
    GDBusNodeInfo* node = nullptr;
    // Atomic because Add, Teardown, IsAdded and the Emit methods may run on different threads.
    std::atomic<bool> added{false};

    // Yields zero or one pixmap. An icon whose argb count differs from width*height gives an empty
    // array.
    GVariant* IconPixmap() const {
        GVariantBuilder pixmaps;
        g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
        if (icon.width > 0 && icon.height > 0 &&
            icon.argb.size() == size_t(icon.width) * size_t(icon.height)) {
            // The protocol wants ARGB32 in network byte order.
            std::vector<guint8> bytes;
            // Each pixel is split most significant byte first, alpha first, whatever the host byte
            // order; e.g. 0xFF102030 becomes FF 10 20 30.
            bytes.reserve(icon.argb.size() * 4);
            for (std::uint32_t pixel : icon.argb) {
                bytes.push_back(guint8(pixel >> 24));
                bytes.push_back(guint8(pixel >> 16));
                bytes.push_back(guint8(pixel >> 8));
                bytes.push_back(guint8(pixel));
            }
            // g_variant_new_fixed_array copies the bytes, so the local vector may go out of scope.
            GVariant* data =
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
            g_variant_builder_add(&pixmaps, "(ii@ay)", icon.width, icon.height, data);
        }
        return g_variant_builder_end(&pixmaps);
    }

    // Returns a new floating value, or null for an unknown name, which OnGetProperty turns into an
    // error. Only Id, Title, ToolTip and IconPixmap vary. Title keeps the tooltip given to the
    // constructor, because SetTooltip changes only `tooltip`.
    GVariant* ItemProperty(const char* name) const {
        const std::string n = name;
        if (n == "Category") return g_variant_new_string("ApplicationStatus");
        if (n == "Id") return g_variant_new_string(id.c_str());
        if (n == "Title") return g_variant_new_string(title.c_str());
        if (n == "Status") return g_variant_new_string("Active");
        if (n == "WindowId") return g_variant_new_int32(0);
        if (n == "IconName") return g_variant_new_string("");
        if (n == "IconPixmap") return IconPixmap();
        if (n == "ItemIsMenu") return g_variant_new_boolean(FALSE);
        if (n == "Menu") return g_variant_new_object_path(kMenuPath);
        // The structure is icon name, icon pixmaps, title and description. The tooltip text fills
        // the title slot and everything else stays empty. The lock is held only while the text is
        // copied into the value.
        if (n == "ToolTip") {
            GVariantBuilder empty;
            g_variant_builder_init(&empty, G_VARIANT_TYPE("a(iiay)"));
            std::lock_guard guard(tooltipLock);
            return g_variant_new("(sa(iiay)ss)", "", &empty, tooltip.c_str(), "");
        }
        return nullptr;
    }

    GVariant* MenuProperty(const char* name) const {
        const std::string n = name;
        if (n == "Version") return g_variant_new_uint32(3);
        if (n == "TextDirection") return g_variant_new_string("ltr");
        if (n == "Status") return g_variant_new_string("normal");
        if (n == "IconThemePath") return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }

    /// The properties of menu row `rowId` (0 is the root).
    GVariant* RowProperties(int rowId) {
        // Row ids on the bus are the rows' command values, and 0 is the root. The root carries
        // only "children-display". An id that no row has gets an empty dictionary.
        GVariantBuilder props;
        g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
        if (rowId == 0) {
            g_variant_builder_add(&props, "{sv}", "children-display",
                                  g_variant_new_string("submenu"));
        } else {
            std::lock_guard guard(menuLock);
            for (const MenuRow& row : menu) {
                if (row.command != rowId) continue;
                g_variant_builder_add(&props, "{sv}", "label",
                                      g_variant_new_string(ToUtf8(row.label).c_str()));
                g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
                g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
            }
        }
        return g_variant_builder_end(&props);
    }

    // Ids and revision are copied under menuLock, and the lock is released before RowProperties,
    // which takes the non-recursive menuLock again for each row. A row removed in between gets
    // empty properties.
    GVariant* Layout() {
        std::vector<int> ids;
        guint current = 0;
        {
            std::lock_guard guard(menuLock);
            for (const MenuRow& row : menu) ids.push_back(row.command);
            current = revision;
        }
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        for (int rowId : ids) {
            GVariantBuilder none;
            g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
            // Every row gets an empty child list, so the menu is one level below the root.
            GVariant* child = g_variant_new("(i@a{sv}av)", rowId, RowProperties(rowId), &none);
            g_variant_builder_add(&children, "v", child);
        }
        GVariant* root = g_variant_new("(i@a{sv}av)", 0, RowProperties(0), &children);
        // The parentId, recursionDepth and propertyNames arguments are not read; the whole tree is
        // always returned.
        return g_variant_new("(u@(ia{sv}av))", current, root);
    }

    void HandleMethod(const gchar* interface, const gchar* method, GVariant* parameters,
                      GDBusMethodInvocation* call) {
        const std::string m = method;
        // Of the item methods only Activate acts. SecondaryActivate, ContextMenu and Scroll are
        // answered with an empty reply.
        if (std::string(interface) == "org.kde.StatusNotifierItem") {
            if (m == "Activate" && callbacks.activate) callbacks.activate();
            g_dbus_method_invocation_return_value(call, nullptr);
            return;
        }
        if (m == "GetLayout") {
            g_dbus_method_invocation_return_value(call, Layout());
        } else if (m == "GetGroupProperties") {
            // The "ai" and "as" arguments come back as new iterators that must be freed. The
            // requested property names are ignored, so each id gets its full set.
            GVariantIter* ids = nullptr;
            GVariantIter* names = nullptr;
            g_variant_get(parameters, "(aias)", &ids, &names);
            GVariantBuilder result;
            g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
            gint32 rowId = 0;
            while (g_variant_iter_next(ids, "i", &rowId)) {
                g_variant_builder_add(&result, "(i@a{sv})", rowId, RowProperties(rowId));
            }
            g_variant_iter_free(ids);
            g_variant_iter_free(names);
            g_dbus_method_invocation_return_value(
                call, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result)));
        } else if (m == "GetProperty") {
            gint32 rowId = 0;
            const gchar* name = nullptr;
            g_variant_get(parameters, "(i&s)", &rowId, &name);
            GVariant* props = RowProperties(rowId);
            GVariant* value = g_variant_lookup_value(props, name, nullptr);
            // The looked-up dictionary is floating. Sinking and then unreffing it frees it. A
            // missing name is answered with an empty string rather than an error.
            g_variant_unref(g_variant_ref_sink(props));
            if (!value) value = g_variant_new_string("");
            g_dbus_method_invocation_return_value(call, g_variant_new("(v)", value));
        } else if (m == "Event") {
            gint32 rowId = 0;
            const gchar* eventId = nullptr;
            GVariant* data = nullptr;
            guint32 timestamp = 0;
            // "&s" borrows the event name from the parameters, while "v" hands back a new
            // reference that is released at once. Only "clicked" on a row other than the root
            // reaches the command callback, with that row's command value.
            g_variant_get(parameters, "(i&svu)", &rowId, &eventId, &data, &timestamp);
            if (data) g_variant_unref(data);
            if (std::string(eventId) == "clicked" && rowId != 0 && callbacks.command)
                callbacks.command(rowId);
            g_dbus_method_invocation_return_value(call, nullptr);
        } else if (m == "EventGroup") {
            GVariantIter* events = nullptr;
            g_variant_get(parameters, "(a(isvu))", &events);
            gint32 rowId = 0;
            const gchar* eventId = nullptr;
            GVariant* data = nullptr;
            guint32 timestamp = 0;
            // Each event is treated like a single Event call. The reply's idErrors array is always
            // empty.
            while (g_variant_iter_next(events, "(i&svu)", &rowId, &eventId, &data, &timestamp)) {
                if (std::string(eventId) == "clicked" && rowId != 0 && callbacks.command)
                    callbacks.command(rowId);
                if (data) g_variant_unref(data);
            }
            g_variant_iter_free(events);
            g_dbus_method_invocation_return_value(
                call,
                g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        } else if (m == "AboutToShow") {
            // Always answers that no update is needed, since layout changes are announced through
            // LayoutUpdated.
            g_dbus_method_invocation_return_value(call, g_variant_new("(b)", FALSE));
        } else if (m == "AboutToShowGroup") {
            GVariant* none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
            GVariant* none2 = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
            g_dbus_method_invocation_return_value(call, g_variant_new("(@ai@ai)", none, none2));
        } else {
            g_dbus_method_invocation_return_dbus_error(
                call, "org.freedesktop.DBus.Error.UnknownMethod", method);
        }
    }

    // GDBus trampolines: the last argument is the Bus pointer that Add registered as callback
    // data.
    static void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                         const gchar* method, GVariant* parameters, GDBusMethodInvocation* call,
                         gpointer self) {
        static_cast<Bus*>(self)->HandleMethod(interface, method, parameters, call);
    }

    // The interface name decides between item and menu properties. A null value becomes an
    // UnknownProperty error with the name in its message.
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*,
                                   const gchar* interface, const gchar* name, GError** error,
                                   gpointer self) {
        auto* bus = static_cast<Bus*>(self);
        GVariant* value = std::string(interface) == "org.kde.StatusNotifierItem"
                              ? bus->ItemProperty(name)
                              : bus->MenuProperty(name);
        if (!value)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
        return value;
    }

    void EmitLayoutUpdated() {
        GDBusConnection* connection = bus.Connection();
        // Silent until Add has finished. The signal carries the current revision and parent 0,
        // telling clients to fetch the tree from its root.
        if (!connection || !added) return;
        guint current = 0;
        {
            std::lock_guard guard(menuLock);
            current = revision;
        }
        g_dbus_connection_emit_signal(connection, nullptr, kMenuPath, "com.canonical.dbusmenu",
                                      "LayoutUpdated", g_variant_new("(ui)", current, 0), nullptr);
    }

    void EmitNewToolTip() {
        GDBusConnection* connection = bus.Connection();
        if (!connection || !added) return;
        // The signal carries no arguments; hosts read the ToolTip property again.
        g_dbus_connection_emit_signal(connection, nullptr, kItemPath, "org.kde.StatusNotifierItem",
                                      "NewToolTip", nullptr, nullptr);
    }

    // Can run more than once, from Remove, a failed Add and the destructor: node is cleared after
    // its release, and `added` is reset so the Emit methods go quiet.
    void Teardown() {
        bus.Close();
        if (node) {
            g_dbus_node_info_unref(node);
            node = nullptr;
        }
        added = false;
    }
};

StatusNotifierItem::StatusNotifierItem(WideString id, WideString tooltip, Icon icon,
                                       std::vector<MenuRow> menu, Callbacks callbacks)
    : bus_(std::make_unique<Bus>()) {
    bus_->id = ToUtf8(id);
    bus_->tooltip = ToUtf8(tooltip);
    // The title is fixed here from the first tooltip text.
    bus_->title = bus_->tooltip;
    bus_->icon = std::move(icon);
    bus_->menu = std::move(menu);
    bus_->callbacks = std::move(callbacks);
}

// The connection is closed before Bus is freed, because Bus is the callback data of the registered
// objects.
StatusNotifierItem::~StatusNotifierItem() {
    bus_->Teardown();
}

bool StatusNotifierItem::IsAdded() const {
    return bus_->added;
}

// Order of steps: open a private connection, parse the interfaces, register both objects, start
// serving, then register with the watcher synchronously. Any failure tears everything down, so Add
// may be tried again.
bool StatusNotifierItem::Add(int timeoutMs) {
    Bus& b = *bus_;
    if (b.added) return true;
    // A connection of our own, so that closing it takes exactly this item off the bus.
    std::string why;
    if (!b.bus.Open(why)) return false;
    b.node = g_dbus_node_info_new_for_xml(Introspection().c_str(), nullptr);
    // No set-property handler, so the exported properties are read-only on the bus.
    static const GDBusInterfaceVTable vtable = {&Bus::OnMethod, &Bus::OnGetProperty, nullptr, {}};
    const bool registered = b.node &&
                            b.bus.Register(kItemPath, b.node->interfaces[0], &vtable, &b) != 0 &&
                            b.bus.Register(kMenuPath, b.node->interfaces[1], &vtable, &b) != 0;
    if (!registered) {
        b.Teardown();
        return false;
    }
    b.bus.Serve();
    GDBusConnection* connection = b.bus.Connection();
    const char* unique = g_dbus_connection_get_unique_name(connection);
    GError* error = nullptr;
    // NO_AUTO_START means a watcher that is not running is not started on demand; the call then
    // fails and Add returns false. timeoutMs bounds the wait, and the error text is discarded.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
        "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem", g_variant_new("(s)", unique),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        b.Teardown();
        return false;
    }
    g_variant_unref(reply);
    // Set only after the watcher has accepted the item, so signals are never emitted for an item
    // it does not know.
    b.added = true;
    return true;
}

void StatusNotifierItem::Remove() {
    bus_->Teardown();
}

// Rows and revision change under one lock so that Layout always sees a matching pair. The signal
// is sent after the lock is released. When the item is not added, the menu is only stored.
void StatusNotifierItem::SetMenu(std::vector<MenuRow> menu) {
    {
        std::lock_guard guard(bus_->menuLock);
        bus_->menu = std::move(menu);
        ++bus_->revision;
    }
    bus_->EmitLayoutUpdated();
}

// The text is stored under tooltipLock because the bus thread reads it in ItemProperty. The signal
// is sent only while the item is added.
void StatusNotifierItem::SetTooltip(const WideString& tooltip) {
    {
        std::lock_guard guard(bus_->tooltipLock);
        bus_->tooltip = ToUtf8(tooltip);
    }
    bus_->EmitNewToolTip();
}
