// AccessItems.cpp — a part asks its owner for everything, each time, so it never goes stale.
#include "vornui/access/AccessItems.h"

namespace VornUI::access {

// A part keeps only its index. Each query goes to the owner, so it always reflects the owner's
// current data, and its parent is the control.
class AccessItems::Item final : public Accessible {
public:
    Item(Accessible& control, ItemOwner& owner, int index)
        : m_control(control), m_owner(owner), m_index(index) {}

    Role AccessRole() const override { return Info().role; }
    WideString AccessName() const override { return Info().name; }
    WideString AccessDescription() const override { return Info().description; }
    StateSet AccessStates() const override { return Info().states; }
    CRect AccessBounds() const override { return Info().bounds; }
    std::vector<Action> AccessActions() const override {
        return Exists() ? m_owner.AccessItemActions(m_index) : std::vector<Action>{};
    }
    bool DoAccessAction(int action) override {
        return Exists() && m_owner.DoAccessItemAction(m_index, action);
    }
    Accessible* AccessParent() const override { return &m_control; }
    HWND AccessWindow() const override { return m_control.AccessWindow(); }

private:
    // A part beyond the current count (the list shrank) describes nothing.
    bool Exists() const { return m_index < m_owner.AccessItemCount(); }
    // Once the count drops to or below the index, a part reports a default ItemInfo: role
    // ListItem, empty texts, no states, an empty rectangle.
    ItemInfo Info() const { return Exists() ? m_owner.DescribeAccessItem(m_index) : ItemInfo{}; }

    Accessible& m_control;
    ItemOwner& m_owner;
    int m_index;
};

AccessItems::AccessItems(Accessible& control, ItemOwner& owner)
    : m_control(control), m_owner(owner) {}

AccessItems::~AccessItems() = default;

// Trimming only happens here, when a part is asked for. Dropped Items are destroyed, and their
// Accessible destructor tells the sink they are gone. Missing parts are then made up to `index`,
// each with its own position: with count 5 and three made, At(4) creates parts 3 and 4.
Accessible* AccessItems::At(int index) {
    int count = m_owner.AccessItemCount();
    if (index < 0 || index >= count) return nullptr;
    // Parts beyond the count are dropped, so that the bridge forgets them.
    if (m_items.size() > size_t(count)) m_items.resize(size_t(count));
    while (m_items.size() <= size_t(index))
        m_items.push_back(std::make_unique<Item>(m_control, m_owner, int(m_items.size())));
    return m_items[size_t(index)].get();
}

// Going through At makes every part exist, so after this call there is one object per part.
std::vector<Accessible*> AccessItems::All() {
    std::vector<Accessible*> parts;
    const int count = m_owner.AccessItemCount();
    for (int i = 0; i < count; ++i) parts.push_back(At(i));
    return parts;
}

Accessible* AccessItems::FocusTarget(int index) {
    Accessible* part = At(index);
    return part ? part : &m_control;
}

// Only parts already made are searched. A part beyond a shrunken count still matches until At
// trims it.
int AccessItems::IndexOf(const Accessible* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return int(i);
    return -1;
}

}  // namespace VornUI::access
