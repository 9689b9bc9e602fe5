// AtspiInterfaces.cpp — the introspection of the served interfaces: the methods and properties
// the bridge answers, with the signatures AT-SPI clients (libatspi) send and expect.
#include "vornui/native/access/AtspiInterfaces.h"

#include "base/BusInterfaceXml.h"

namespace VornUI::native::access {
namespace {

// Each entry gives the interface name, its properties as name and type, and its methods as name,
// in-signature and out-signature. A third true on a property, as on Application Id and Value
// CurrentValue, marks the two properties that SetProperty accepts. Spaces separate arguments:
// GetPosition's "i i" is two out values, which AnswerComponent sends as (ii), while GetExtents'
// "(iiii)" is one struct.
const std::vector<busxml::Interface>& ObjectTable() {
    static const std::vector<busxml::Interface> table = {
        {"org.a11y.atspi.Accessible",
         {{"Name", "s"},
          {"Description", "s"},
          {"Parent", "(so)"},
          {"ChildCount", "i"},
          {"Locale", "s"},
          {"AccessibleId", "s"}},
         {{"GetChildAtIndex", "i", "(so)"},
          {"GetChildren", "", "a(so)"},
          {"GetIndexInParent", "", "i"},
          {"GetRelationSet", "", "a(ua(so))"},
          {"GetRole", "", "u"},
          {"GetRoleName", "", "s"},
          {"GetLocalizedRoleName", "", "s"},
          {"GetState", "", "au"},
          {"GetAttributes", "", "a{ss}"},
          {"GetApplication", "", "(so)"},
          {"GetInterfaces", "", "as"}}},
        {"org.a11y.atspi.Application",
         {{"ToolkitName", "s"}, {"Version", "s"}, {"AtspiVersion", "s"}, {"Id", "i", true}},
         {{"GetLocale", "u", "s"}, {"GetApplicationBusAddress", "", "s"}}},
        {"org.a11y.atspi.Component",
         {},
         {{"Contains", "i i u", "b"},
          {"GetAccessibleAtPoint", "i i u", "(so)"},
          {"GetExtents", "u", "(iiii)"},
          {"GetPosition", "u", "i i"},
          {"GetSize", "", "i i"},
          {"GetLayer", "", "u"},
          {"GetMDIZOrder", "", "n"},
          {"GrabFocus", "", "b"},
          {"GetAlpha", "", "d"}}},
        {"org.a11y.atspi.Action",
         {{"NActions", "i"}},
         {{"GetDescription", "i", "s"},
          {"GetName", "i", "s"},
          {"GetLocalizedName", "i", "s"},
          {"GetKeyBinding", "i", "s"},
          {"GetActions", "", "a(sss)"},
          {"DoAction", "i", "b"}}},
        {"org.a11y.atspi.Value",
         {{"MinimumValue", "d"},
          {"MaximumValue", "d"},
          {"MinimumIncrement", "d"},
          {"CurrentValue", "d", true},
          {"Text", "s"}},
         {}},
        {"org.a11y.atspi.Selection",
         {{"NSelectedChildren", "i"}},
         {{"GetSelectedChild", "i", "(so)"},
          {"SelectChild", "i", "b"},
          {"DeselectSelectedChild", "i", "b"},
          {"IsChildSelected", "i", "b"},
          {"SelectAll", "", "b"},
          {"ClearSelection", "", "b"},
          {"DeselectChild", "i", "b"}}},
        {"org.a11y.atspi.Text",
         {{"CharacterCount", "i"}, {"CaretOffset", "i"}},
         {{"GetText", "i i", "s"},
          {"SetCaretOffset", "i", "b"},
          {"GetTextBeforeOffset", "i u", "s i i"},
          {"GetTextAtOffset", "i u", "s i i"},
          {"GetTextAfterOffset", "i u", "s i i"},
          {"GetStringAtOffset", "i u", "s i i"},
          {"GetCharacterAtOffset", "i", "i"},
          {"GetAttributes", "i", "a{ss} i i"},
          {"GetAttributeRun", "i b", "a{ss} i i"},
          {"GetDefaultAttributes", "", "a{ss}"},
          {"GetDefaultAttributeSet", "", "a{ss}"},
          {"GetNSelections", "", "i"},
          {"GetSelection", "i", "i i"},
          {"GetCharacterExtents", "i u", "i i i i"},
          {"GetRangeExtents", "i i u", "i i i i"},
          {"GetOffsetAtPoint", "i i u", "i"}}},
        {"org.a11y.atspi.EditableText",
         {},
         {{"SetTextContents", "s", "b"},
          {"InsertText", "i s i", "b"},
          {"DeleteText", "i i", "b"},
          {"CutText", "i i", "b"},
          {"CopyText", "i i"},
          {"PasteText", "i", "b"}}}};
    // Built once on first use as a function-local static. CopyText gives no out list, so no return
    // value is declared for it.
    return table;
}

// The cache interface is parsed into its own node, apart from the interfaces every accessible
// object carries.
const std::vector<busxml::Interface>& CacheTable() {
    static const std::vector<busxml::Interface> table = {
        {"org.a11y.atspi.Cache", {}, {{"GetItems", "", "a((so)(so)(so)iiassusau)"}}}};
    return table;
}

// Converts the table to introspection XML and parses it; the caller receives the parsed node.
GDBusNodeInfo* Parse(const std::vector<busxml::Interface>& interfaces) {
    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(busxml::NodeXml(interfaces).c_str(), &error);
    // The XML is ours and fixed: a parse failure is a programming error.
    g_assert_no_error(error);
    return node;
}

}  // namespace

GDBusInterfaceInfo** ObjectInterfaces() {
    // Parsed on the first call and never freed, so the returned array stays valid for the whole
    // process; GDBus ends it with a null entry.
    static GDBusNodeInfo* node = Parse(ObjectTable());
    return node->interfaces;
}

GDBusInterfaceInfo* CacheInterface() {
    static GDBusNodeInfo* node = Parse(CacheTable());
    // The cache node holds exactly one interface, so the first entry is the answer.
    return node->interfaces[0];
}

}  // namespace VornUI::native::access
