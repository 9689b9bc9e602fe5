// AtspiMapping.cpp — one table per mapping.
#include "vornui/native/access/AtspiMapping.h"

namespace VornUI::native::access {
namespace {

using VornUI::access::Role;
namespace st = VornUI::access;

// One row per toolkit role, with AT-SPI's number and name for it.
struct RoleRow {
    Role role;
    std::uint32_t number;
    const char* name;
};

// The first row must stay the Unknown one, because Row returns it for any role that is not listed.
constexpr RoleRow kRoles[] = {
    {Role::Unknown, 67, "unknown"},
    {Role::Frame, 23, "frame"},
    {Role::Dialog, 16, "dialog"},
    {Role::Window, 69, "window"},
    {Role::Panel, 39, "panel"},
    {Role::Label, 29, "label"},
    {Role::Image, 27, "image"},
    {Role::PushButton, 43, "push button"},
    {Role::ToggleButton, 62, "toggle button"},
    {Role::CheckBox, 7, "check box"},
    {Role::RadioButton, 44, "radio button"},
    {Role::PageTabList, 38, "page tab list"},
    {Role::PageTab, 37, "page tab"},
    {Role::List, 31, "list"},
    {Role::ListItem, 32, "list item"},
    {Role::Table, 55, "table"},
    {Role::TableCell, 56, "table cell"},
    {Role::Menu, 41, "popup menu"},
    {Role::MenuItem, 35, "menu item"},
    {Role::Separator, 50, "separator"},
    {Role::ComboBox, 11, "combo box"},
    {Role::Slider, 51, "slider"},
    {Role::Entry, 79, "entry"},
    {Role::ProgressBar, 42, "progress bar"},
    {Role::ScrollBar, 48, "scroll bar"},
    {Role::ToolTip, 64, "tool tip"},
    {Role::ColourChooser, 9, "color chooser"},
};

// Linear search; a role missing from kRoles gets the Unknown row's number and name.
const RoleRow& Row(Role role) {
    for (const RoleRow& row : kRoles)
        if (row.role == role) return row;
    return kRoles[0];
}

struct StateRow {
    st::State state;
    std::uint32_t bit;  // AtspiStateType
    const char* name;
};

// Enabled is reported twice: AT-SPI tells "enabled" and "sensitive" apart, the toolkit does not.
constexpr StateRow kStates[] = {
    {st::kEnabled, 8, "enabled"},        {st::kEnabled, 24, "sensitive"},
    {st::kVisible, 30, "visible"},       {st::kShowing, 25, "showing"},
    {st::kFocusable, 11, "focusable"},   {st::kFocused, 12, "focused"},
    {st::kSelectable, 22, "selectable"}, {st::kSelected, 23, "selected"},
    {st::kCheckable, 41, "checkable"},   {st::kChecked, 4, "checked"},
    {st::kEditable, 7, "editable"},      {st::kActive, 1, "active"},
    {st::kModal, 16, "modal"},           {st::kHorizontal, 14, "horizontal"},
    {st::kVertical, 29, "vertical"},     {st::kSingleLine, 26, "single-line"},
    {st::kMultiLine, 17, "multi-line"},  {st::kExpandable, 9, "expandable"},
    {st::kExpanded, 10, "expanded"},     {st::kHasPopup, 42, "has-popup"},
    {st::kReadOnly, 43, "read-only"},    {st::kPressed, 20, "pressed"},
};

}  // namespace

std::uint32_t AtspiRole(Role role) {
    return Row(role).number;
}

const char* AtspiRoleName(Role role) {
    return Row(role).name;
}

// Collects the bits in 64 bits, then splits them: bits 0 to 31 go into the first word, bits 32 and
// up into the second. Example: kCheckable (bit 41) sets bit 9 of the high word, and kEnabled sets
// both bit 8 and bit 24 of the low word.
std::pair<std::uint32_t, std::uint32_t> AtspiStates(VornUI::access::StateSet states) {
    std::uint64_t bits = 0;
    for (const StateRow& row : kStates)
        if (states & row.state) bits |= std::uint64_t(1) << row.bit;
    return {std::uint32_t(bits), std::uint32_t(bits >> 32)};
}

// Returns every row for the state, so kEnabled gives "enabled" and "sensitive"; a state with no
// row gives an empty list, and then StateChanged sends no signal.
std::vector<const char*> AtspiStateNames(VornUI::access::State state) {
    std::vector<const char*> names;
    for (const StateRow& row : kStates)
        if (row.state == state) names.push_back(row.name);
    return names;
}

}  // namespace VornUI::native::access
