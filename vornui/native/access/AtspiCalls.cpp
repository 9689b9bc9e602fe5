// AtspiCalls.cpp — the Accessible, Application, Component, Action, Value and Selection answers.
#include "vornui/native/access/AtspiCalls.h"

#include <clocale>

#include "base/TextConvert.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "vornui/native/access/AtspiCall.h"
#include "vornui/native/access/AtspiInterfaces.h"
#include "vornui/native/access/AtspiMapping.h"
#include "vornui/native/access/AtspiObjects.h"

namespace VornUI::native::access {
namespace {

using VornUI::access::Role;

// AT-SPI's coordinate types and component layers.
enum CoordType : guint32 { kScreen = 0, kWindow = 1, kParent = 2 };
// Layer numbers that GetLayer reports: kLayerWidget for objects with a toolkit parent,
// kLayerWindow for top-level ones.
constexpr guint32 kLayerWidget = 3, kLayerWindow = 7;

// Tests identity by address against the single ProgramRoot held by objects, which AT-SPI sees as
// the application object.
bool IsRoot(AtspiObjects& objects, const Accessible& object) {
    return &object == &objects.Root();
}

/// The parent as AT-SPI sees it: the root above windows, the desktop above the root.
Accessible* ParentOf(AtspiObjects& objects, Accessible& object) {
    // The root's own parent is the desktop, which is not an Accessible here, so callers that need
    // a reference to it use DesktopRef instead.
    if (IsRoot(objects, object)) return nullptr;
    Accessible* parent = object.AccessParent();
    // Objects with no toolkit parent are top-level windows, and AT-SPI must see them under the
    // root, so the root stands in as their parent.
    return parent ? parent : &objects.Root();
}

// Returns a (so) reference: the desktop's bus name and path for the root, otherwise the parent's
// path on this program's bus name, which may give the parent its first id through PathOf.
GVariant* ParentRef(AtspiObjects& objects, Accessible& object) {
    return IsRoot(objects, object) ? objects.DesktopRef() : objects.Ref(ParentOf(objects, object));
}

// Gives the object's position among the children its AT-SPI parent lists, found by a linear
// search. It is -1 for the root, and also when the parent does not list the object, as for a
// window that ProgramRoot skips because it is not visible.
int IndexInParent(AtspiObjects& objects, Accessible& object) {
    Accessible* parent = ParentOf(objects, object);
    if (!parent) return -1;
    const std::vector<Accessible*> siblings = parent->AccessChildren();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == &object) return int(i);
    return -1;
}

/// `object`'s rectangle in `type` coordinates.
CRect Extents(AtspiObjects& objects, Accessible& object, guint32 type) {
    // AccessBounds is treated as relative to the object's window: kScreen adds the window's screen
    // origin, kParent subtracts the parent's origin, and kWindow keeps it as is. Example: bounds
    // at left 10, top 20 in a window whose screen rect starts at (100, 50) give (110, 70) for
    // kScreen.
    CRect r = object.AccessBounds();
    HWND window = object.AccessWindow();
    // If IsWindow rejects the window, a kScreen request gets the window-relative rectangle
    // unchanged.
    if (type == kScreen && IsWindow(window)) {
        const CRect screen = window->ScreenRect();
        r.OffsetRect(screen.left, screen.top);
    } else if (type == kParent) {
        // The parent's offset is subtracted only when parent and child share a window; otherwise
        // the rectangle stays window-relative.
        if (Accessible* parent = ParentOf(objects, object);
            parent && parent->AccessWindow() == window) {
            const CRect p = parent->AccessBounds();
            r.OffsetRect(-p.left, -p.top);
        }
    }
    return r;
}

/// The deepest descendant of `object` (or itself) under (x, y) in `type` coordinates.
Accessible* At(AtspiObjects& objects, Accessible& object, int x, int y, guint32 type) {
    // Searches depth-first and descends into the first child, in AccessChildren order, whose
    // rectangle holds the point, so the earlier of two overlapping siblings wins. When no child
    // holds the point, the object itself is the answer.
    for (Accessible* child : object.AccessChildren())
        if (Extents(objects, *child, type).PtInRect({x, y})) return At(objects, *child, x, y, type);
    return &object;
}

// Builds the a(so) array of child references; each Ref may give a child its first path id.
GVariant* Children(AtspiObjects& objects, Accessible& object) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(so)"));
    for (Accessible* child : object.AccessChildren())
        g_variant_builder_add_value(&list, objects.Ref(child));
    return g_variant_builder_end(&list);
}

std::string Utf8(const WideString& text) {
    return ToUtf8(text);
}

// Roles that are given the Selection interface; their selected children are the ones carrying
// kSelected.
bool HasSelection(Role role) {
    return role == Role::PageTabList || role == Role::List || role == Role::Table ||
           role == Role::ComboBox || role == Role::Menu;
}

// Collects the selected children in AccessChildren order; GetSelectedChild counts its index within
// this list, not within all children.
std::vector<Accessible*> SelectedChildren(Accessible& object) {
    std::vector<Accessible*> selected;
    for (Accessible* child : object.AccessChildren())
        if (child->Has(VornUI::access::kSelected)) selected.push_back(child);
    return selected;
}

/// The action that selects a child: its "select" action, else its first.
int SelectAction(Accessible& child) {
    // Matches on the action's name rather than its display text.
    const std::vector<VornUI::access::Action> actions = child.AccessActions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].name == "select") return int(i);
    // -1 means the child has no action at all, which SelectChild reports as false.
    return actions.empty() ? -1 : 0;
}

}  // namespace

// Captures the path, not the pointer. If the object is Gone before the task runs, Find no longer
// knows the path and the work is dropped instead of reaching a destroyed object. objects is
// captured by reference, so it must outlive the task, as the instance from AtspiObjects::Get does.
void Later(AtspiObjects& objects, Accessible& object, std::function<void(Accessible&)> work) {
    // PathOf registers the object if it has no id yet, so the path resolves until Gone removes it.
    const std::string path = objects.PathOf(&object);
    PostTask([&objects, path, work = std::move(work)] {
        if (Accessible* still = objects.Find(path)) work(*still);
    });
}

// The root is served only as Accessible and Application. Every other object gets Accessible and
// Component, then Action, Value, Text and Selection as its actions, value range, text and role
// allow; EditableText is added only together with Text, and only for editable objects.
std::vector<const char*> InterfacesOf(AtspiObjects& objects, Accessible& object) {
    if (IsRoot(objects, object)) return {kAccessible, kApplication};
    std::vector<const char*> list = {kAccessible, kComponent};
    if (!object.AccessActions().empty()) list.push_back(kAction);
    VornUI::access::ValueRange range;
    if (object.AccessValue(range)) list.push_back(kValue);
    if (object.AccessText()) {
        list.push_back(kText);
        if (object.Has(VornUI::access::kEditable)) list.push_back(kEditableText);
    }
    if (HasSelection(object.AccessRole())) list.push_back(kSelection);
    return list;
}

// --- Accessible --------------------------------------------------------------------------------

void AnswerAccessible(AtspiObjects& objects, Accessible& object, AtspiCall& call) {
    // Each branch answers the call. A method not matched here leaves the call unanswered, and
    // AtspiObjects::Answer then fails it as not supported.
    const std::string& m = call.Method();
    const bool root = IsRoot(objects, object);
    if (m == "GetChildAtIndex") {
        gint32 index = 0;
        g_variant_get(call.Parameters(), "(i)", &index);
        const std::vector<Accessible*> children = object.AccessChildren();
        // A negative or too large index is answered with InvalidArgs rather than a null reference.
        if (index < 0 || size_t(index) >= children.size()) {
            call.Fail("org.freedesktop.DBus.Error.InvalidArgs",
                      "no child " + std::to_string(index));
            return;
        }
        // @(so) embeds the reference variant from Ref as the single out value.
        call.Return(g_variant_new("(@(so))", objects.Ref(children[size_t(index)])));
    } else if (m == "GetChildren") {
        call.Return(g_variant_new("(@a(so))", Children(objects, object)));
    } else if (m == "GetIndexInParent") {
        call.ReturnInt(IndexInParent(objects, object));
    } else if (m == "GetRelationSet") {
        // No relations are reported: the out value is an empty array of the relation type.
        call.Return(g_variant_new("(@a(ua(so)))",
                                  g_variant_new_array(G_VARIANT_TYPE("(ua(so))"), nullptr, 0)));
    } else if (m == "GetRole") {
        // The root reports kRoleApplication; other objects map their toolkit role through the role
        // table, where unlisted roles fall back to the unknown row.
        call.Return(g_variant_new("(u)", root ? kRoleApplication : AtspiRole(object.AccessRole())));
    } else if (m == "GetRoleName" || m == "GetLocalizedRoleName") {
        call.ReturnString(root ? "application" : AtspiRoleName(object.AccessRole()));
    } else if (m == "GetState") {
        // AtspiStates gives the low and high 32-bit words, sent in that order as a two-element
        // array.
        const auto [low, high] = AtspiStates(object.AccessStates());
        GVariantBuilder words;
        g_variant_builder_init(&words, G_VARIANT_TYPE("au"));
        g_variant_builder_add(&words, "u", low);
        g_variant_builder_add(&words, "u", high);
        call.Return(g_variant_new("(au)", &words));
    } else if (m == "GetAttributes") {
        GVariantBuilder attributes;
        g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
        // A single fixed attribute pair is reported for every object.
        g_variant_builder_add(&attributes, "{ss}", "toolkit", "VornUI");
        call.Return(g_variant_new("(a{ss})", &attributes));
    } else if (m == "GetApplication") {
        // Every object's application is the root, whatever window the object is in.
        call.Return(g_variant_new("(@(so))", objects.Ref(&objects.Root())));
    } else if (m == "GetInterfaces") {
        GVariantBuilder names;
        g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
        for (const char* name : InterfacesOf(objects, object))
            g_variant_builder_add(&names, "s", name);
        call.Return(g_variant_new("(as)", &names));
    }
}

// --- Application -------------------------------------------------------------------------------

void AnswerApplication(AtspiObjects&, Accessible&, AtspiCall& call) {
    // The uint32 argument of GetLocale is not read. The answer is the current LC_MESSAGES locale,
    // or "C" when setlocale returns null.
    if (call.Method() == "GetLocale") {
        const char* locale = std::setlocale(LC_MESSAGES, nullptr);
        call.ReturnString(locale ? locale : "C");
    } else if (call.Method() == "GetApplicationBusAddress") {
        // No private bus: clients keep talking over the accessibility bus.
        call.ReturnString("");
    }
}

// --- Component ---------------------------------------------------------------------------------

void AnswerComponent(AtspiObjects& objects, Accessible& object, AtspiCall& call) {
    const std::string& m = call.Method();
    // The defaults are point (0, 0) in screen coordinates. GetSize takes no arguments, so it uses
    // kScreen, which is harmless because an offset changes neither width nor height.
    gint32 x = 0, y = 0;
    guint32 type = kScreen;
    if (m == "Contains" || m == "GetAccessibleAtPoint")
        g_variant_get(call.Parameters(), "(iiu)", &x, &y, &type);
    else if (m == "GetExtents" || m == "GetPosition")
        g_variant_get(call.Parameters(), "(u)", &type);
    // The rectangle is computed once for every method, including those that do not use it.
    const CRect r = Extents(objects, object, type);
    if (m == "Contains") {
        call.ReturnBool(r.PtInRect({x, y}));
    } else if (m == "GetAccessibleAtPoint") {
        // A point outside the object gives a null reference. Inside it, At descends into the
        // children. If no child holds the point, found is the object itself and is also answered
        // with a null reference, so only a descendant is ever returned.
        Accessible* found = r.PtInRect({x, y}) ? At(objects, object, x, y, type) : nullptr;
        call.Return(g_variant_new("(@(so))", objects.Ref(found == &object ? nullptr : found)));
    } else if (m == "GetExtents") {
        // Sends width and height, not right and bottom: a rect with left 10 and right 50 gives a
        // width of 40.
        call.Return(g_variant_new("((iiii))", r.left, r.top, r.Width(), r.Height()));
    } else if (m == "GetPosition") {
        call.Return(g_variant_new("(ii)", r.left, r.top));
    } else if (m == "GetSize") {
        call.Return(g_variant_new("(ii)", r.Width(), r.Height()));
    } else if (m == "GetLayer") {
        // Objects without a toolkit parent are top-level windows and report the window layer; all
        // others report the widget layer.
        call.Return(g_variant_new("(u)", object.AccessParent() ? kLayerWidget : kLayerWindow));
    } else if (m == "GetMDIZOrder") {
        // The MDI z-order is a D-Bus int16, so the value is cast to gint16 to match the (n)
        // format.
        call.Return(g_variant_new("(n)", gint16(0)));
    } else if (m == "GrabFocus") {
        // Focus is moved at once, not through Later, and its success is the answer.
        call.ReturnBool(object.AccessFocus());
    } else if (m == "GetAlpha") {
        call.Return(g_variant_new("(d)", 1.0));
    }
}

// --- Action ------------------------------------------------------------------------------------

void AnswerAction(AtspiObjects& objects, Accessible& object, AtspiCall& call) {
    // Actions are fetched once; the index check and every branch work on this copy.
    const std::vector<VornUI::access::Action> actions = object.AccessActions();
    const std::string& m = call.Method();
    // GetActions takes no index, so it is answered before the (i) parameter is read. Each entry
    // carries the action's text in its first two fields and an empty key binding.
    if (m == "GetActions") {
        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE("a(sss)"));
        for (const auto& a : actions)
            g_variant_builder_add(&list, "(sss)", Utf8(a.text).c_str(), Utf8(a.text).c_str(), "");
        call.Return(g_variant_new("(a(sss))", &list));
        return;
    }
    gint32 index = 0;
    g_variant_get(call.Parameters(), "(i)", &index);
    // An index outside the action list fails with InvalidArgs for every indexed method.
    if (index < 0 || size_t(index) >= actions.size()) {
        call.Fail("org.freedesktop.DBus.Error.InvalidArgs", "no action " + std::to_string(index));
        return;
    }
    const VornUI::access::Action& action = actions[size_t(index)];
    if (m == "GetName") {
        // GetName gives the action's name as is, while the localized name and the description give
        // its text converted to UTF-8.
        call.ReturnString(action.name);
    } else if (m == "GetLocalizedName" || m == "GetDescription") {
        call.ReturnString(Utf8(action.text));
    } else if (m == "GetKeyBinding") {
        call.ReturnString("");
    } else if (m == "DoAction") {
        // DoAction replies true first, and the action runs on a later UI turn, so a dialog it
        // opens cannot hold up the reply. index is captured by value because the call and the
        // actions copy are gone by then.
        call.ReturnBool(true);
        Later(objects, object, [index](Accessible& o) { o.DoAccessAction(index); });
    }
}

// --- Selection ---------------------------------------------------------------------------------

void AnswerSelection(AtspiObjects& objects, Accessible& object, AtspiCall& call) {
    const std::string& m = call.Method();
    gint32 index = 0;
    // Only methods with an (i) parameter set index; SelectAll and ClearSelection take none and
    // leave it at 0.
    if (g_variant_is_of_type(call.Parameters(), G_VARIANT_TYPE("(i)")))
        g_variant_get(call.Parameters(), "(i)", &index);
    const std::vector<Accessible*> children = object.AccessChildren();
    // child is the index-th of all children, or null when the index is out of range.
    Accessible* child =
        index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
    if (m == "GetSelectedChild") {
        // Here the index counts among the selected children only: with children A, B and C, of
        // which B and C are selected, index 1 gives C. A negative index becomes a huge size_t and
        // yields a null reference.
        const std::vector<Accessible*> selected = SelectedChildren(object);
        call.Return(g_variant_new(
            "(@(so))",
            objects.Ref(size_t(index) < selected.size() ? selected[size_t(index)] : nullptr)));
    } else if (m == "IsChildSelected") {
        call.ReturnBool(child && child->Has(VornUI::access::kSelected));
    } else if (m == "SelectChild") {
        // Selecting runs the child's select action later. True means an action was found and
        // queued, not that the selection has already changed.
        const int action = child ? SelectAction(*child) : -1;
        call.ReturnBool(action >= 0);
        if (action >= 0)
            Later(objects, *child, [action](Accessible& c) { c.DoAccessAction(action); });
    } else if (m == "DeselectSelectedChild" || m == "DeselectChild" || m == "SelectAll" ||
               m == "ClearSelection") {
        // One choice is always made in the toolkit's lists and strips.
        call.ReturnBool(false);
    }
}

// --- properties --------------------------------------------------------------------------------

std::vector<const char*> PropertyNames(const std::string& interface) {
    // Lists the names GetAll walks for each interface. An unknown interface gives an empty list,
    // so GetAll answers with an empty dictionary.
    if (interface == kAccessible)
        return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"};
    if (interface == kApplication) return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    if (interface == kAction) return {"NActions"};
    if (interface == kValue)
        return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
    if (interface == kSelection) return {"NSelectedChildren"};
    if (interface == kText) return {"CharacterCount", "CaretOffset"};
    return {};
}

namespace {
// Kept in the process rather than in AtspiObjects; PropertyValue reads it for the root's Id.
gint32 g_applicationId = 0;  // set by the registry when it embeds the program (UI thread)
}

// Returns a new floating value, or null when the interface does not apply to the object or the
// name is unknown. Get turns null into InvalidArgs, and GetAll skips it.
GVariant* PropertyValue(AtspiObjects& objects, Accessible& object, const std::string& interface,
                        const std::string& name) {
    if (interface == kAccessible) {
        if (name == "Name") return g_variant_new_string(Utf8(object.AccessName()).c_str());
        if (name == "Description")
            return g_variant_new_string(Utf8(object.AccessDescription()).c_str());
        if (name == "Parent") return ParentRef(objects, object);
        if (name == "ChildCount")
            return g_variant_new_int32(gint32(object.AccessChildren().size()));
        if (name == "Locale") {
            const char* locale = std::setlocale(LC_MESSAGES, nullptr);
            return g_variant_new_string(locale ? locale : "C");
        }
        if (name == "AccessibleId") return g_variant_new_string("");
    } else if (interface == kApplication && IsRoot(objects, object)) {
        if (name == "ToolkitName") return g_variant_new_string("VornUI");
        if (name == "Version") return g_variant_new_string("1.0");
        if (name == "AtspiVersion") return g_variant_new_string("2.1");
        if (name == "Id") return g_variant_new_int32(g_applicationId);
    } else if (interface == kAction) {
        if (name == "NActions") return g_variant_new_int32(gint32(object.AccessActions().size()));
    } else if (interface == kValue) {
        VornUI::access::ValueRange range;
        // Objects without a value range have no Value properties at all.
        if (!object.AccessValue(range)) return nullptr;
        if (name == "MinimumValue") return g_variant_new_double(range.minimum);
        if (name == "MaximumValue") return g_variant_new_double(range.maximum);
        if (name == "MinimumIncrement") return g_variant_new_double(range.step);
        if (name == "CurrentValue") return g_variant_new_double(range.current);
        if (name == "Text") return g_variant_new_string(Utf8(object.AccessValueText()).c_str());
    } else if (interface == kSelection) {
        if (name == "NSelectedChildren")
            return g_variant_new_int32(gint32(SelectedChildren(object).size()));
    } else if (interface == kText) {
        VornUI::access::AccessibleText* text = object.AccessText();
        if (!text) return nullptr;
        if (name == "CharacterCount")
            return g_variant_new_int32(gint32(text->AccessTextContent().size()));
        if (name == "CaretOffset") return g_variant_new_int32(text->AccessCaret());
    }
    return nullptr;
}

bool SetProperty(AtspiObjects& objects, Accessible& object, const std::string& interface,
                 const std::string& name, GVariant* value) {
    // Id is stored at once, and only an int32 addressed to the root is accepted.
    if (interface == kApplication && name == "Id" && IsRoot(objects, object) &&
        g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
        g_applicationId = g_variant_get_int32(value);
        return true;
    }
    if (interface == kValue && name == "CurrentValue" &&
        g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
        const double wanted = g_variant_get_double(value);
        // The new value is applied on a later UI turn. True means it was accepted for that, and
        // the client has its answer before the object changes.
        Later(objects, object, [wanted](Accessible& o) { o.SetAccessValue(wanted); });
        return true;
    }
    // Anything else, including a value of the wrong type, is reported by AnswerProperties as
    // read-only.
    return false;
}

}  // namespace VornUI::native::access
