// AtspiInterfaces.h — the AT-SPI D-Bus interfaces the bridge serves, as GDBus introspection data
// (every object of the subtree is declared with all of them; GetInterfaces says which one an
// object really has), and the names used to address them. Internal to vornui/native/access/.
#pragma once

#include <gio/gio.h>

namespace VornUI::native::access {

inline constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";
inline constexpr const char* kCachePath = "/org/a11y/atspi/cache";

inline constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
inline constexpr const char* kApplication = "org.a11y.atspi.Application";
inline constexpr const char* kComponent = "org.a11y.atspi.Component";
inline constexpr const char* kAction = "org.a11y.atspi.Action";
inline constexpr const char* kValue = "org.a11y.atspi.Value";
inline constexpr const char* kText = "org.a11y.atspi.Text";
inline constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
inline constexpr const char* kSelection = "org.a11y.atspi.Selection";
inline constexpr const char* kCache = "org.a11y.atspi.Cache";
inline constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

/// Every interface of an accessible object (null-terminated, owned by the process).
GDBusInterfaceInfo** ObjectInterfaces();
/// The one interface of the cache object.
GDBusInterfaceInfo* CacheInterface();

}  // namespace VornUI::native::access
