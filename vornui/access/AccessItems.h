// AccessItems.h — the parts of a control that have no control of their own (the keys of the
// keyboard view, the rows of a list, the tabs of a strip) as accessible objects. The control
// describes part i when asked (ItemOwner); AccessItems keeps one object per part, made the first
// time a part is asked for, so an unwatched control holds none. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "vornui/access/Accessible.h"

namespace VornUI::access {

/// What a part says about itself. `bounds` is in its window's client coordinates.
struct ItemInfo {
    Role role = Role::ListItem;
    WideString name;
    WideString description;
    StateSet states = 0;
    CRect bounds;
};

/// A control with parts.
class ItemOwner {
public:
    virtual ~ItemOwner() = default;
    virtual int AccessItemCount() const = 0;
    virtual ItemInfo DescribeAccessItem(int index) const = 0;
    virtual std::vector<Action> AccessItemActions(int) const { return {}; }
    /// Does action `action` of part `index` as the user would; false when there is none.
    virtual bool DoAccessItemAction(int, int) { return false; }
};

class AccessItems {
public:
    /// `control` is the parts' parent; `owner` (the same object) describes them.
    AccessItems(Accessible& control, ItemOwner& owner);
    ~AccessItems();
    AccessItems(const AccessItems&) = delete;
    AccessItems& operator=(const AccessItems&) = delete;
    /// Part `index`, null out of range.
    Accessible* At(int index);
    /// Every part, in order (the control's accessible children).
    std::vector<Accessible*> All();
    /// Part `index`, or the control itself while no part has the focus (`index` out of range).
    Accessible* FocusTarget(int index);
    /// The index of `item` among the parts, -1 when it is none of them.
    int IndexOf(const Accessible* item) const;

private:
    class Item;
    Accessible& m_control;
    ItemOwner& m_owner;
    std::vector<std::unique_ptr<Item>> m_items;
};

}  // namespace VornUI::access
