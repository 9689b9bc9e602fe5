// KeyboardCtrlAccess.cpp — the keyboard view from the keyboard and to assistive technologies: the
// selected key moves with the arrows to its neighbour on the picture, and every key is a cell of
// a table, named by its key name and described by the page that shows the view.
#include "vornui/GridNavigation.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "widgets/KeyboardCtrl.h"

namespace VornUI {

void KeyboardCtrl::SetKeyDescriber(std::function<WideString(const KeyInfo&)> describer) {
    m_describer = std::move(describer);
}

// Does nothing unless an assistive technology is listening; otherwise each key's cell that exists
// is told its description changed.
void KeyboardCtrl::KeyDescriptionsChanged() {
    if (!access::Listening()) return;
    for (int i = 0; i < GetKeyCount(); ++i)
        if (access::Accessible* key = m_accessKeys.At(i)) access::DescriptionChanged(*key);
}

// The rectangles are gathered in list order, so an index into them is a key index; NeighbourInGrid
// then picks the key that the arrow leads to from m_select.
int KeyboardCtrl::NeighbourKey(UINT key) const {
    std::vector<CRect> rects;
    rects.reserve(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) rects.push_back(m_keys[i].rect);
    return NeighbourInGrid(rects, m_select, key);
}

// Selecting the key that is already selected does nothing: there is no repaint and no focus move.
void KeyboardCtrl::SelectKey(int index) {
    if (index == m_select) return;
    m_select = index;
    RepaintKeys();
    FocusPartMoved();
}

int KeyboardCtrl::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    // Ignored unless the view has focus, is enabled and has keys.
    if (!m_focused || !m_enabled || GetKeyCount() == 0) return 0;
    // Sets the release point to the middle of the key's bottom edge, in parent coordinates, so a
    // context menu opens below the key. For example, a key at (10,20,50,60) gives (30,60).
    const auto pointAt = [this](int index) {
        const CRect r = KeyRect(m_keys[size_t(index)]);
        m_releasePoint = CPoint((r.left + r.right) / 2, r.bottom);
    };
    // The menu key is tested before the modifier check because Shift+F10 carries Shift; any other
    // key with a modifier is left alone.
    if (IsMenuKey(key, modifiers)) {
        // With no key selected, the first key is selected so there is one to act on.
        if (m_select < 0) SelectKey(0);
        pointAt(m_select);
        RightClickKey(m_select);
        return 1;
    }
    if (modifiers != 0) return 0;
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            const int to = NeighbourKey(key);
            // An arrow that leads to no key is still consumed.
            if (to >= 0) SelectKey(to);
            return 1;
        }
        case VK_HOME:
        case VK_END:
            // Home and End go by list order, not by position on the picture.
            SelectKey(key == VK_HOME ? 0 : GetKeyCount() - 1);
            return 1;
        case VK_RETURN:
        case VK_SPACE:
            if (m_select < 0) SelectKey(0);
            pointAt(m_select);
            ClickKey(m_select);
            // The click may have painted the key, so its cell's description is renewed.
            if (access::Accessible* cell = m_accessKeys.At(m_select))
                access::DescriptionChanged(*cell);
            return 1;
        default:
            return 0;
    }
}

int KeyboardCtrl::SetControlFocus(int focus) {
    MPanel::SetControlFocus(focus);
    // Coming in from the keyboard starts at the first key, so the arrows have a place to go from.
    if (focus && m_select < 0 && GetKeyCount() > 0) {
        m_select = 0;
        RepaintKeys();
    }
    return 0;
}

std::vector<access::Accessible*> KeyboardCtrl::AccessChildren() const {
    return m_accessKeys.All();
}

access::Accessible* KeyboardCtrl::AccessFocusTarget() {
    return m_accessKeys.FocusTarget(m_select);
}

CRect KeyboardCtrl::KeyWindowRect(int index) const {
    // ToView scales the picture rectangle and adds the picture's offset; the paint rectangle's
    // origin then moves it into window coordinates. For example, at scale 0.5 with offsetX 20 and
    // paint.left 10, a key left of 100 becomes 50, then 70, then 80.
    CRect r = m_picture.ToView(m_keys[size_t(index)].rect);
    const CRect paint = GetPaintRect();
    r.OffsetRect(paint.left, paint.top);
    return r;
}

CRect KeyboardCtrl::FocusRingRect() const {
    // With no valid selection, the ring surrounds the whole view.
    if (m_select < 0 || m_select >= GetKeyCount()) return GetPaintRect();
    return KeyWindowRect(m_select);
}

access::ItemInfo KeyboardCtrl::DescribeAccessItem(int index) const {
    const KeyInfo& key = m_keys[size_t(index)];
    access::ItemInfo info;
    info.role = access::Role::TableCell;
    info.name = key.name;
    // Without a describer the description is empty.
    info.description = m_describer ? m_describer(key) : WideString();
    info.bounds = KeyWindowRect(index);
    info.states = access::kSelectable | access::kFocusable;
    if (m_enabled) info.states |= access::kEnabled;
    if (IsShowing()) info.states |= access::kVisible | access::kShowing;
    if (index == m_select) {
        info.states |= access::kSelected;
        if (m_focused) info.states |= access::kFocused;
    }
    if (key.checked) info.states |= access::kChecked;
    return info;
}

std::vector<access::Action> KeyboardCtrl::AccessItemActions(int) const {
    // Action 0 is the click (Paint in mode 103, otherwise Select) and action 1 is the menu;
    // DoAccessItemAction uses the same numbering.
    return {access::MakeAction(m_mode == ModePaint ? access::Verb::Paint : access::Verb::Select),
            access::MakeAction(access::Verb::Menu)};
}

bool KeyboardCtrl::DoAccessItemAction(int index, int action) {
    // A disabled view, or an index or action out of range, does nothing and returns false.
    if (!m_enabled || index < 0 || index >= GetKeyCount() || action < 0 || action > 1) return false;
    SelectKey(index);
    const CRect r = KeyRect(m_keys[size_t(index)]);
    m_releasePoint = CPoint((r.left + r.right) / 2, r.bottom);
    if (action == 0)
        ClickKey(index);
    else
        RightClickKey(index);
    if (access::Accessible* cell = m_accessKeys.At(index)) access::DescriptionChanged(*cell);
    return true;
}

}  // namespace VornUI
