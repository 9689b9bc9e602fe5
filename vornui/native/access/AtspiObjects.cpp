// AtspiObjects.cpp — paths, the root, call routing by interface, and events as signals.
#include "vornui/native/access/AtspiObjects.h"

#include <algorithm>
#include <cstdlib>

#include "base/TextConvert.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "vornui/native/access/AtspiCall.h"
#include "vornui/native/access/AtspiCalls.h"
#include "vornui/native/access/AtspiInterfaces.h"
#include "vornui/native/access/AtspiMapping.h"
#include "vornui/native/access/AtspiServer.h"

namespace VornUI::native::access {
namespace {

// Signal interfaces of the events sent through AtspiServer::Emit.
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kEventWindow = "org.a11y.atspi.Event.Window";
constexpr const char* kEventFocus = "org.a11y.atspi.Event.Focus";

/// The accessible object of a native window: the toolkit window that handles its messages.
Accessible* WindowObject(HWND hwnd) {
    // Null when the window's target is not an Accessible; such windows are left out of the root's
    // children.
    return dynamic_cast<Accessible*>(hwnd->target());
}

using Answerer = void (*)(AtspiObjects&, Accessible&, AtspiCall&);

struct InterfaceRow {
    const char* interface;
    Answerer answer;
};

// Routes each served interface to its answering function. Value has no row: it declares no
// methods, only properties, and those go through the Properties interface.
constexpr InterfaceRow kInterfaces[] = {
    {kAccessible, AnswerAccessible},     {kApplication, AnswerApplication},
    {kComponent, AnswerComponent},       {kAction, AnswerAction},
    {kSelection, AnswerSelection},       {kText, AnswerText},
    {kEditableText, AnswerEditableText},
};

}  // namespace

// Windows that are not visible, or whose target is not an Accessible, are skipped, so indexes
// under the root count only shown toolkit windows.
std::vector<Accessible*> ProgramRoot::AccessChildren() const {
    std::vector<HWND> shown = native::Windows();
    // In the order they were made: the main window first.
    std::sort(shown.begin(), shown.end(), [](HWND a, HWND b) { return a->id() < b->id(); });
    std::vector<Accessible*> windows;
    for (HWND hwnd : shown) {
        Accessible* window = hwnd->IsVisible() ? WindowObject(hwnd) : nullptr;
        if (window) windows.push_back(window);
    }
    return windows;
}

AtspiObjects& AtspiObjects::Get() {
    // Lives to the end of the process: calls and events may still arrive while windows close.
    static AtspiObjects* objects = new AtspiObjects;
    return *objects;
}

// Until Attach runs, m_server is null, so events are dropped and references carry an empty bus
// name. SetEventSink makes this object the receiver of the toolkit's accessibility events.
void AtspiObjects::Attach(AtspiServer* server, std::string desktopName, std::string desktopPath) {
    m_server = server;
    m_desktopName = std::move(desktopName);
    m_desktopPath = std::move(desktopPath);
    VornUI::access::SetEventSink(this);
}

const std::string& AtspiObjects::BusName() const {
    // A static empty string lets the method return a reference even when there is no server.
    static const std::string none;
    return m_server ? m_server->BusName() : none;
}

// Maps a path back to an object: the root path to the root, and the prefix plus a decimal id to a
// registered object. Example: ".../accessible/12" finds id 12 if it is registered, while
// ".../accessible/12x" stops parsing at the x and gives null, as does any path outside the prefix.
Accessible* AtspiObjects::Find(const std::string& path) const {
    if (path == kRootPath) return const_cast<ProgramRoot*>(&m_root);
    const std::string prefix = std::string(kAccessiblePrefix) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return nullptr;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(path.c_str() + prefix.size(), &end, 10);
    if (!end || *end) return nullptr;
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
}

// Gives an object its path and registers it with the next id the first time it is seen, which is
// why the method is not const. Ids come from a counter that only grows, so the path of an object
// that is Gone is never handed to a new object.
std::string AtspiObjects::PathOf(const Accessible* object) {
    if (!object) return kNullPath;
    if (object == &m_root) return kRootPath;
    auto it = m_ids.find(object);
    std::uint64_t id = 0;
    if (it != m_ids.end()) {
        id = it->second;
    } else {
        id = m_nextId++;
        m_ids.emplace(object, id);
        m_objects.emplace(id, const_cast<Accessible*>(object));
    }
    return std::string(kAccessiblePrefix) + "/" + std::to_string(id);
}

GVariant* AtspiObjects::Ref(const Accessible* object) {
    // A null object is sent as an empty bus name with the null path, AT-SPI's form of no object.
    if (!object) return g_variant_new("(so)", "", kNullPath);
    return g_variant_new("(so)", BusName().c_str(), PathOf(object).c_str());
}

GVariant* AtspiObjects::DesktopRef() const {
    // Before a desktop is known, the root's parent is the null reference.
    if (m_desktopName.empty()) return g_variant_new("(so)", "", kNullPath);
    return g_variant_new("(so)", m_desktopName.c_str(), m_desktopPath.c_str());
}

void AtspiObjects::Answer(AtspiCall& call) {
    // Routing order: an unknown path fails first, then Properties calls are handled, then the
    // interface table is searched. An interface that matches no row fails with UnknownInterface.
    Accessible* object = Find(call.Path());
    if (!object) {
        call.Fail("org.freedesktop.DBus.Error.UnknownObject", "no such object: " + call.Path());
        return;
    }
    if (call.Interface() == kProperties) {
        AnswerProperties(*object, call);
        return;
    }
    for (const InterfaceRow& row : kInterfaces) {
        if (call.Interface() != row.interface) continue;
        row.answer(*this, *object, call);
        // If the answerer did not recognize the method, the call is still unanswered here and is
        // failed so the client gets NotSupported.
        if (!call.Answered())
            call.Fail("org.freedesktop.DBus.Error.NotSupported",
                      call.Interface() + "." + call.Method() + " is not supported here");
        return;
    }
    call.Fail("org.freedesktop.DBus.Error.UnknownInterface", call.Interface());
}

void AtspiObjects::AnswerProperties(Accessible& object, AtspiCall& call) {
    const char* interface = nullptr;
    const char* name = nullptr;
    if (call.Method() == "Get") {
        // &s borrows the strings from the call's parameters, which stay valid while the call holds
        // them.
        g_variant_get(call.Parameters(), "(&s&s)", &interface, &name);
        if (GVariant* value = PropertyValue(*this, object, interface, name))
            call.ReturnProperty(value);
        else
            call.Fail("org.freedesktop.DBus.Error.InvalidArgs", std::string("no property ") + name);
    } else if (call.Method() == "GetAll") {
        g_variant_get(call.Parameters(), "(&s)", &interface);
        GVariantBuilder all;
        g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
        // Only properties that have a value for this object go into the dictionary.
        for (const char* property : PropertyNames(interface))
            if (GVariant* value = PropertyValue(*this, object, interface, property))
                g_variant_builder_add(&all, "{sv}", property, value);
        call.Return(g_variant_new("(a{sv})", &all));
    } else if (call.Method() == "Set") {
        GVariant* value = nullptr;
        // The v out value is a new reference and is released once SetProperty has used it.
        g_variant_get(call.Parameters(), "(&s&sv)", &interface, &name, &value);
        const bool set = SetProperty(*this, object, interface, name, value);
        g_variant_unref(value);
        if (set)
            call.Return(g_variant_new("()"));
        else
            call.Fail("org.freedesktop.DBus.Error.PropertyReadOnly", name);
    }
}

// --- events ----------------------------------------------------------------------------------

void AtspiObjects::Emit(Accessible& object, const char* interface, const char* member,
                        const char* detail, int detail1, GVariant* anyData) {
    // Without a server the value is still consumed: ref_sink takes over the floating reference and
    // unref frees it, so callers can always pass a new floating value.
    if (!m_server) {
        g_variant_unref(g_variant_ref_sink(anyData));
        return;
    }
    // The second detail number is always 0 from here.
    m_server->Emit(PathOf(&object), interface, member, detail, detail1, 0, anyData);
}

void AtspiObjects::FocusMoved(Accessible* to) {
    // Moving focus to the same object sends nothing. Otherwise the old object loses focused first,
    // then the new one gains it and also sends the Focus event.
    if (to == m_focus) return;
    Accessible* old = m_focus;
    m_focus = to;
    if (old) Emit(*old, kEventObject, "StateChanged", "focused", 0, g_variant_new_int32(0));
    if (!to) return;
    Emit(*to, kEventObject, "StateChanged", "focused", 1, g_variant_new_int32(0));
    Emit(*to, kEventFocus, "Focus", "", 0, g_variant_new_int32(0));
}

void AtspiObjects::StateChanged(Accessible& object, VornUI::access::State state, bool on) {
    // Sends one signal per AT-SPI name, so kEnabled sends both enabled and sensitive.
    for (const char* name : AtspiStateNames(state))
        Emit(object, kEventObject, "StateChanged", name, on ? 1 : 0, g_variant_new_int32(0));
}

void AtspiObjects::NameChanged(Accessible& object) {
    const std::string name = ToUtf8(object.AccessName());
    Emit(object, kEventObject, "PropertyChange", "accessible-name", 0,
         g_variant_new_string(name.c_str()));
}

void AtspiObjects::DescriptionChanged(Accessible& object) {
    const std::string text = ToUtf8(object.AccessDescription());
    Emit(object, kEventObject, "PropertyChange", "accessible-description", 0,
         g_variant_new_string(text.c_str()));
}

void AtspiObjects::ValueChanged(Accessible& object) {
    VornUI::access::ValueRange range;
    // Emit takes ownership of its value, as the no-server branch shows, so the lambda builds a
    // fresh variant for each of the two signals.
    const bool ranged = object.AccessValue(range);
    const std::string text = ranged ? std::string() : ToUtf8(object.AccessName());
    // A range value travels as a number; a choice (a combo box) as its text.
    auto value = [&] {
        return ranged ? g_variant_new_double(range.current) : g_variant_new_string(text.c_str());
    };
    Emit(object, kEventObject, "PropertyChange", "accessible-value", 0, value());
    Emit(object, kEventObject, "ValueChanged", "", 0, value());
}

void AtspiObjects::SelectionChanged(Accessible& object) {
    Emit(object, kEventObject, "SelectionChanged", "", 0, g_variant_new_int32(0));
}

void AtspiObjects::ChildShown(Accessible& child, bool shown) {
    Accessible* parent = child.AccessParent();
    if (!parent) parent = &m_root;  // a window
    int index = -1;
    // The index is looked up only when the child is shown; a remove is always sent with index -1.
    if (shown) {
        const std::vector<Accessible*> children = parent->AccessChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == &child) index = int(i);
    }
    // The children change goes out on the parent before the child's showing state changes.
    Emit(*parent, kEventObject, "ChildrenChanged", shown ? "add" : "remove", index, Ref(&child));
    StateChanged(child, VornUI::access::kShowing, shown);
}

void AtspiObjects::WindowActivated(Accessible& window, bool active) {
    const std::string name = ToUtf8(window.AccessName());
    // The window event comes first, then the active state change.
    Emit(window, kEventWindow, active ? "Activate" : "Deactivate", "", 0,
         g_variant_new_string(name.c_str()));
    StateChanged(window, VornUI::access::kActive, active);
}

void AtspiObjects::Gone(Accessible& object) {
    // Forgets the object: clears focus if it held it and drops it from both maps, so its path no
    // longer resolves and pending Later work for it is skipped.
    if (m_focus == &object) m_focus = nullptr;
    auto it = m_ids.find(&object);
    if (it == m_ids.end()) return;
    m_objects.erase(it->second);
    m_ids.erase(it);
}

}  // namespace VornUI::native::access
