// Accessible.h — how a window, a control, or a part of a control without a control of its own (a
// key, a list row, a tab) describes itself to assistive technologies: its role, name,
// description, states, value, actions and children, where it shows, and its text when it has
// one. Every toolkit object is one (MObject derives from it); the bridge to the desktop's
// accessibility bus (vornui/native/access/) only asks, and only while an assistive technology
// listens. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI::access {

/// What kind of thing an object is, as a screen reader names it.
enum class Role : std::uint8_t {
    Unknown,
    Frame,
    Dialog,
    Window,
    Panel,
    Label,
    Image,
    PushButton,
    ToggleButton,
    CheckBox,
    RadioButton,
    PageTabList,
    PageTab,
    List,
    ListItem,
    Table,
    TableCell,
    Menu,
    MenuItem,
    Separator,
    ComboBox,
    Slider,
    Entry,
    ProgressBar,
    ScrollBar,
    ToolTip,
    ColourChooser,
};

/// States, or-ed into a StateSet.
enum State : std::uint32_t {
    kEnabled = 1u << 0,  // usable (the bridge also reports it as sensitive)
    kVisible = 1u << 1,
    kShowing = 1u << 2,  // visible, its parents too, and its window shows
    kFocusable = 1u << 3,
    kFocused = 1u << 4,
    kSelectable = 1u << 5,
    kSelected = 1u << 6,
    kCheckable = 1u << 7,
    kChecked = 1u << 8,
    kEditable = 1u << 9,
    kActive = 1u << 10,  // a window that has the keyboard
    kModal = 1u << 11,
    kHorizontal = 1u << 12,
    kVertical = 1u << 13,
    kSingleLine = 1u << 14,
    kMultiLine = 1u << 15,
    kExpandable = 1u << 16,
    kExpanded = 1u << 17,
    kHasPopup = 1u << 18,
    kReadOnly = 1u << 19,
    kPressed = 1u << 20,
};
using StateSet = std::uint32_t;

/// A value in a range (sliders, progress).
struct ValueRange {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
};

/// One thing an object can be told to do: a fixed name scripts match ("click", "toggle",
/// "select", "menu", "paint") and the text a screen reader says.
struct Action {
    std::string name;
    WideString text;
};

/// The text of an object that shows one (edit boxes, labels).
class AccessibleText {
public:
    virtual ~AccessibleText() = default;
    virtual WideString AccessTextContent() const = 0;
    /// Where the caret is (a character index), -1 when it has none.
    virtual int AccessCaret() const { return -1; }
    /// Replaces the whole text as typing would; false when it cannot be edited.
    virtual bool SetAccessTextContent(const WideString&) { return false; }
};

class Accessible {
public:
    Accessible() = default;
    /// Tells the bridge the object is gone, so nothing keeps pointing at it.
    virtual ~Accessible();
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    virtual Role AccessRole() const { return Role::Unknown; }
    /// The short text said when the object is met (a button's title, a key's name).
    virtual WideString AccessName() const { return {}; }
    /// The longer text said on request (what a key does now, a key's colour).
    virtual WideString AccessDescription() const { return {}; }
    virtual StateSet AccessStates() const { return 0; }
    /// The value in its range; false when the object has none.
    virtual bool AccessValue(ValueRange&) const { return false; }
    /// The value in words, where a number says too little (a colour); empty when the number
    /// says it all.
    virtual WideString AccessValueText() const { return {}; }
    /// Sets the value as the user would (with the same notifications); false when it cannot.
    virtual bool SetAccessValue(double) { return false; }
    virtual std::vector<Action> AccessActions() const { return {}; }
    /// Does action `index` of AccessActions() as the user would; false when there is none.
    virtual bool DoAccessAction(int) { return false; }
    /// The object it belongs to; null for a window (the bridge puts windows under the program).
    virtual Accessible* AccessParent() const { return nullptr; }
    virtual std::vector<Accessible*> AccessChildren() const { return {}; }
    /// Where it shows, in its window's client coordinates.
    virtual CRect AccessBounds() const { return {}; }
    /// The window it shows in (null when it is in none).
    virtual HWND AccessWindow() const { return nullptr; }
    /// Takes the keyboard focus; false when it cannot have it.
    virtual bool AccessFocus() { return false; }
    /// Its text, or null when it shows none.
    virtual AccessibleText* AccessText() { return nullptr; }

    /// Whether `state` is among AccessStates().
    bool Has(State state) const { return (AccessStates() & state) != 0; }
};

}  // namespace VornUI::access
