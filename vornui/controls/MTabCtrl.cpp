// MTabCtrl.cpp — tab strip layout, selection, pages and drawing; the page panel.
#include "vornui/controls/MTabCtrl.h"

#include <vector>

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(MTabCtrl, kBothFactories, new MTabCtrl(parent, id, rect, visible, enabled))
VORNUI_REGISTER_CONTROL(MTabLayout, kBothFactories, new MTabLayout(parent, id, rect, visible))

namespace {
// The key passed to SetTimer and KillTimer and checked in OnControlWindowTimer.
constexpr UINT kAnimationTimer = 100;
}

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled) {
    m_hAlign = 1;
    m_vAlign = 4;
    m_frameCount = 3;
    m_tabStop = 1;
}

MTabCtrl::~MTabCtrl() {
    // Only the item records and their icon surfaces are released here; pages are not touched.
    for (TabItemInfo* item : m_items) {
        if (item->image) cairo_surface_destroy(item->image);
        delete item;
    }
}

// --- tabs ------------------------------------------------------------------------------------

int MTabCtrl::InsertItem(UINT id, const wchar_t* text, const wchar_t* iconFile, MControl* page,
                         int frames, int width) {
    auto* item = new TabItemInfo;
    item->id = id;
    item->text = text ? text : L"";
    // -1 means three frames; any other value below 1 becomes 1, which keeps the division by
    // frameCount below away from zero.
    item->frameCount = frames == -1 ? 3 : std::max(1, frames);
    item->page = page;
    if (iconFile && *iconFile)
        item->image = MRender::LoadImageFromFile(Manager::SkinPath(iconFile));
    if (item->image) {
        item->frameHeight = cairo_image_surface_get_height(item->image);
        // One frame is the image width split evenly: a 270 px image with 3 frames gives 90 px
        // frames.
        item->frameWidth = cairo_image_surface_get_width(item->image) / item->frameCount;
    }
    // The width comes from the explicit width, else the icon frame width, else m_defaultWidth.
    // RefreshItems uses it only while the shared tab width is still 0.
    int own = width ? width : item->frameWidth ? item->frameWidth : m_defaultWidth;
    item->rect = CRect(m_rect.left, m_rect.top, m_rect.left + own, m_rect.bottom);
    m_items.push_back(item);
    // Adding a tab changes the count that ComputeSize divides the room by. RefreshItems still runs
    // below, because ComputeSize skips the refresh when the width comes out unchanged.
    if (m_type == TAB_HORIZONTAL)
        SetItemWidth(m_hPreferred, m_hMinimum, 1);
    else
        SetItemHeight(m_vPreferred, m_vMinimum, 1);
    RefreshItems();
    return 1;
}

void MTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    TabItemInfo* item = m_items[size_t(index)];
    // Only pages made by CreatePanel are listed in m_ownedPages and taken out of the control; any
    // other page is left where it is.
    auto owned = std::find(m_ownedPages.begin(), m_ownedPages.end(), item->page);
    if (owned != m_ownedPages.end()) {
        // Focus is dropped before the page is removed, so it does not stay on a control that is no
        // longer in the tree.
        if (item->page->IsFocused() && m_manager) m_manager->SetFocusControl(nullptr);
        m_ownedPages.erase(owned);
        RemoveControl(item->page);
    }
    if (item->image) cairo_surface_destroy(item->image);
    delete item;
    m_items.erase(m_items.begin() + index);
    // The selection keeps its tab; a selection past the end is corrected by the layout.
    if (m_selected > index) --m_selected;
    if (m_previous >= GetItemCount()) m_previous = -1;
    // Indices have shifted, so the hovered index is cleared and found again on the next move.
    m_hoverItem = -1;
    if (m_type == TAB_HORIZONTAL)
        ComputeSize(false, m_hPreferred, m_hMinimum, 0);
    else
        ComputeSize(true, m_vPreferred, m_vMinimum, 0);
    RefreshItems();
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)] : nullptr;
}

int MTabCtrl::GetItemID(int index) const {
    return index >= 0 && index < GetItemCount() ? int(m_items[size_t(index)]->id) : 0;
}

int MTabCtrl::SetItemText(int index, WideString text) {
    if (index < 0 || index >= GetItemCount()) return 0;
    m_items[size_t(index)]->text = std::move(text);
    SetUpdate(0);
    return 1;
}

void MTabCtrl::SetItemVisible(int index, int visible) {
    if (index < 0 || index >= GetItemCount()) return;
    m_items[size_t(index)]->visible = visible ? 1 : 0;
    RefreshItems();
}

int MTabCtrl::GetItemVisible(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)]->visible : 0;
}

// --- layout ----------------------------------------------------------------------------------

void MTabCtrl::ComputeSize(bool vertical, int preferred, int minimum, int refresh) {
    // With no tabs there is nothing to lay out and no count to divide by.
    if (m_items.empty()) return;
    int result = preferred;
    if (minimum > 0) {
        int room = vertical ? m_rect.Height() - m_padTop - m_padBottom
                            : m_rect.Width() - m_padLeft - m_padRight;
        int share = room / GetItemCount();
        // Example: room 400 over 5 tabs gives a share of 80. Preferred 100 yields 80; with minimum
        // 90 it yields 90 and the row overflows; preferred 60 stays 60. A minimum of 0 always
        // keeps the preferred size.
        result = share >= preferred ? preferred : share < minimum ? minimum : share;
    }
    int& current = vertical ? m_vHeight : m_hWidth;
    // An unchanged size returns before any refresh.
    if (result == current) return;
    current = result;
    if (refresh) RefreshItems();
}

void MTabCtrl::SetItemWidth(int preferred, int minimum, int refresh) {
    m_hPreferred = preferred;
    m_hMinimum = minimum;
    ComputeSize(false, preferred, minimum, refresh);
}

void MTabCtrl::SetItemHeight(int preferred, int minimum, int refresh) {
    m_vPreferred = preferred;
    m_vMinimum = minimum;
    ComputeSize(true, preferred, minimum, refresh);
}

void MTabCtrl::RefreshItems() {
    // Tabs are laid out in the parent's coordinates, starting at the padded corner of the control.
    int x = m_rect.left + m_padLeft, y = m_rect.top + m_padTop;
    for (TabItemInfo* item : m_items) {
        if (!item->visible) {
            // A hidden tab gets an empty rectangle and takes no place in the row, so hit tests and
            // Render pass over it.
            item->rect = CRect();
            continue;
        }
        if (m_type == TAB_HORIZONTAL) {
            // While no shared width has been computed, the first visible tab's own width is used;
            // the tab height falls back to its icon frame height.
            if (m_hWidth == 0) m_hWidth = item->rect.Width();
            if (m_tabHeight == 0) m_tabHeight = item->frameHeight;
            item->rect = CRect(x, y, x + m_hWidth, y + m_tabHeight);
            x += m_hWidth;
        } else {
            if (m_vWidth == 0) m_vWidth = item->rect.Width();
            item->rect = CRect(x, y, x + m_vWidth, y + m_tabHeight);
            // Vertical tabs are stacked with a 1 px gap; horizontal ones at 724 sit side by side
            // with none.
            y += m_tabHeight + 1;
        }
    }
    int n = GetItemCount();
    // A selection past the end moves to the last visible tab, or to -1 when no tab is visible.
    if (m_selected >= n) {
        m_selected = -1;
        for (int i = n - 1; i >= 0; --i)
            if (m_items[size_t(i)]->visible) {
                m_selected = i;
                break;
            }
    }
    if (m_hoverItem >= n) m_hoverItem = -1;
    // Pages are switched only after the selection has been corrected.
    ShowPages();
    Repaint();
}

void MTabCtrl::ShowPages() {
    for (int i = 0; i < GetItemCount(); ++i) {
        MControl* page = m_items[size_t(i)]->page;
        if (!page) continue;
        // Only the selected tab's page shows, and only while the strip itself is visible.
        int show = m_visible && i == m_selected ? 1 : 0;
        if (page->IsVisible() != show) page->SetVisible(show);
    }
}

void MTabCtrl::Repaint() {
    SetUpdate(0);
    if (m_visible) UpdateControl(Look::Changed);
}

void MTabCtrl::SetControlRect(CRect rect) {
    MControlFont::SetControlRect(rect);
    if (m_type == TAB_HORIZONTAL)
        ComputeSize(false, m_hPreferred, m_hMinimum, 0);
    else
        ComputeSize(true, m_vPreferred, m_vMinimum, 0);
    RefreshItems();
}

void MTabCtrl::SetControlVisible(int visible) {
    MControlFont::SetControlVisible(visible);
    ShowPages();
}

// --- selection -------------------------------------------------------------------------------

int MTabCtrl::SetSelectItem(int index) {
    // An invalid index, or the tab already selected, changes nothing and returns the current
    // selection; otherwise the previous one is returned.
    if (index == m_selected || index < 0 || index >= GetItemCount()) return m_selected;
    int previous = m_selected;
    m_previous = previous;
    m_selected = index;
    m_hoverItem = -1;
    // The new index is sent as wParam before the pages are switched.
    SendMessageW(VN_CLICKED, UINT(index), 0);
    ShowPages();
    access::SelectionChanged(*this);
    if (m_animate && m_manager) {
        // Each selection restarts the slide from offset 0, with a timer interval of 30.
        m_animOffsetX = m_animOffsetY = 0;
        m_animating = 1;
        m_manager->SetTimer(this, kAnimationTimer, 30);
    }
    Repaint();
    return previous;
}

int MTabCtrl::OnControlWindowTimer(UINT key) {
    if (key != kAnimationTimer || !m_animating) return 0;
    int full = m_type == TAB_HORIZONTAL ? m_rect.Width() : m_rect.Height();
    // Example: a strip 600 px wide with 10 steps advances 60 px per tick and stops after 10 ticks.
    int step = std::max(1, full / m_animSteps);
    int& offset = m_type == TAB_HORIZONTAL ? m_animOffsetX : m_animOffsetY;
    offset += step;
    // Only a non-empty m_animRect is invalidated.
    if (m_manager && !m_animRect.IsRectEmpty()) m_manager->InvalidateRect(m_animRect);
    if (offset >= full) {
        m_animating = 0;
        if (m_manager) m_manager->KillTimer(this, kAnimationTimer);
    }
    return 1;
}

void MTabCtrl::SetTabTooltip(int index, WideString text) {
    // The tab that already owns the tooltip returns early, so moves over the same tab do not set
    // it again.
    if (index == m_tooltipItem || index < 0 || index >= GetItemCount()) return;
    TabItemInfo* item = m_items[size_t(index)];
    // The text given here is used when the tab asks for its own tooltip, has no page, or its page
    // has no tooltip.
    if (item->tooltip || !item->page || item->page->GetTooltip().empty()) {
        if (text.empty())
            ClearTooltip();
        else
            SetTooltip(text, item->rect);
    }
    // The tab is recorded even when no tooltip was set.
    m_tooltipItem = index;
}

MControl* MTabCtrl::CreatePanel(const wchar_t* className, UINT id, CRect rect) {
    // Only MTabLayout pages are created; any other class name returns nullptr.
    if (!className || WideString(className) != L"MTabLayout") return nullptr;
    auto* page = new MTabLayout(this, id, rect, 1);
    page->SetManager(m_manager);
    AddChild(page);
    // Recorded so that DeleteItem removes the page together with its tab.
    m_ownedPages.push_back(page);
    return page;
}

int MTabCtrl::PtInTabButton(CPoint point, TabItemInfo& item) const {
    CRect r = item.buttonRect;
    // buttonRect is relative to the control; it is moved into parent coordinates before testing.
    r.OffsetRect(m_rect.left, m_rect.top);
    return r.PtInRect(point) ? 1 : 0;
}

// --- input -----------------------------------------------------------------------------------

CRect MTabCtrl::TabBand() const {
    CRect band = m_rect;
    if (m_type == TAB_HORIZONTAL)
        band.bottom = std::min(band.bottom, band.top + m_tabHeight);
    else
        band.right = std::min(band.right, band.left + m_vWidth);
    return band;
}

int MTabCtrl::PtInRect(CPoint point) {
    if (!MControlFont::PtInRect(point)) return 0;
    // Gaps between tabs in the band then let the point fall through to whatever lies below.
    return OnCheckMouseResponse(0, point);
}

int MTabCtrl::OnCheckMouseResponse(UINT, CPoint point) {
    // Points outside the band, in the page area, belong to the control.
    if (!TabBand().PtInRect(point)) return 1;
    for (TabItemInfo* item : m_items)
        if (item->visible && item->rect.PtInRect(point)) return 1;
    return 0;  // a gap in the band: what lies below takes it
}

int MTabCtrl::OnControlMouseMove(UINT, CPoint point) {
    int old = m_hoverItem;
    // Leaving the control clears hover and the tooltip record, so the next entry sets the tooltip
    // again.
    if (!m_rect.PtInRect(point)) {
        m_hoverItem = -1;
        m_tooltipItem = -1;
        if (!m_tooltip.empty()) ClearTooltip();
    } else if (m_hoverItem >= 0 && m_items[size_t(m_hoverItem)]->rect.PtInRect(point)) {
        TabItemInfo* item = m_items[size_t(m_hoverItem)];
        SetTooltip(item->text, item->rect);
        if (item->tooltip)
            SetTabTooltip(m_hoverItem, item->text);
        else if (item->page && item->page->GetTooltip().empty())
            SetTabTooltip(m_hoverItem, L"");
        return 1;
    } else {
        m_hoverItem = -1;
        if (!m_tooltip.empty()) ClearTooltip();
        // The first visible tab under the pointer becomes the hovered one.
        for (int i = 0; i < GetItemCount(); ++i)
            if (m_items[size_t(i)]->visible && m_items[size_t(i)]->rect.PtInRect(point)) {
                m_hoverItem = i;
                break;
            }
    }
    // Repaints only when the hovered tab changed.
    if (old != m_hoverItem) UpdateControl(Look::Same);
    return m_rect.PtInRect(point);
}

int MTabCtrl::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_rect.PtInRect(point)) return 0;
    m_pressed = 1;
    return 1;
}

int MTabCtrl::OnControlLButtonUp(UINT, CPoint point) {
    m_pressed = 0;
    // A release selects a tab only when it lands on the hovered tab at positive coordinates;
    // m_pressed is cleared but not consulted.
    if (point.x > 0 && point.y > 0 && m_hoverItem >= 0 &&
        m_items[size_t(m_hoverItem)]->rect.PtInRect(point)) {
        SetSelectItem(m_hoverItem);
    }
    UpdateControl(Look::Same);
    return m_rect.PtInRect(point);
}

int MTabCtrl::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
    // With no selection there is no page to forward to, and keys are not handled.
    if (m_selected < 0) return 0;
    if (m_focused && modifiers == 0) {
        // Arrows along the strip pick the neighbouring tab; Home and End the first and last.
        const bool vertical = m_type == TAB_VERTICAL;
        // -2 marks a key that is not for the strip. NeighbourTab returns -1 when no visible tab
        // lies that way; the key is still consumed.
        int to = -2;
        if (key == (vertical ? VK_DOWN : VK_RIGHT)) to = NeighbourTab(1);
        if (key == (vertical ? VK_UP : VK_LEFT)) to = NeighbourTab(-1);
        if (key == VK_HOME || key == VK_END) {
            for (int i = 0; i < GetItemCount(); ++i) {
                const int at = key == VK_HOME ? i : GetItemCount() - 1 - i;
                if (m_items[size_t(at)]->visible) {
                    to = at;
                    break;
                }
            }
        }
        if (to != -2) {
            if (to >= 0 && to != m_selected) {
                SetSelectItem(to);
                // Called after the selection, so the focus ring follows the new tab.
                FocusPartMoved();
            }
            return 1;
        }
    }
    // Any other key, or any key with modifiers, goes to the selected page.
    MControl* page = m_items[size_t(m_selected)]->page;
    return page ? page->OnKeyDown(key, repeat, modifiers) : 0;
}

int MTabCtrl::OnControlScroll(int bar, UINT direction, CPoint point) {
    if (m_selected < 0) return 0;
    TabItemInfo* item = m_items[size_t(m_selected)];
    // Scrolling reaches the page only when the point lies on the selected tab's own rectangle.
    if (!item->page || !item->rect.PtInRect(point)) return 0;
    return item->page->OnScroll(bar, direction, point);
}

LONG MTabCtrl::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    // Nothing is handled here: every message goes on to the parent, and 0 is returned without one.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// --- drawing ---------------------------------------------------------------------------------

void MTabCtrl::Render(cairo_t* cr, int slice) {
    TextStyle style = GetTextStyle();
    // Tab text always uses 13 px, whatever the style says.
    style.sizePx = 13;
    for (TabItemInfo* item : m_items) {
        if (!item->visible || item->rect.IsRectEmpty()) continue;
        // Control-relative, since DrawControl translates the canvas to the paint rectangle's
        // origin.
        int tabTop = item->rect.top - m_rect.top;
        if (m_type == TAB_VERTICAL) {
            int tabW = item->rect.Width(), tabH = item->rect.Height();
            if (item->image) {
                // An icon with fewer frames than slices shows its last frame for the higher
                // slices.
                int frame = std::min(slice, item->frameCount - 1);
                int x = m_padLeft + (tabW - item->frameWidth) / 2;
                // 25 px are kept below the icon for the text. Example: tab height 100 and icon 40
                // put the icon at tabTop + 17 and the 20 px text line at tabTop + 83.
                int y = tabTop + (tabH - item->frameHeight - 25) / 2;
                MRender::DrawImage(cr, item->image,
                                   CRect(x, y, x + item->frameWidth, y + item->frameHeight),
                                   CRect(frame * item->frameWidth, 0,
                                         (frame + 1) * item->frameWidth, item->frameHeight));
            }
            if (!item->text.empty()) {
                int y = tabTop + item->frameHeight + (tabH - item->frameHeight - 20) / 2 + 3;
                MRender::DrawTextW(cr, CRect(m_padLeft, y, m_padLeft + tabW, y + 20), item->text,
                                   slice == 0 ? 0xFFFFFFFF : 0xFF11A9FD, style,
                                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        } else if (item->image) {
            // Horizontal tabs draw only their icon: the second frame for slice 1 when there is
            // one, else the first.
            int frame = item->frameCount > 1 && slice == 1 ? 1 : 0;
            int x = item->rect.left - m_rect.left + (item->rect.Width() - item->frameWidth) / 2;
            int y = 10 + m_padTop;
            MRender::DrawImage(cr, item->image,
                               CRect(x, y, x + item->frameWidth, y + item->frameHeight),
                               CRect(frame * item->frameWidth, 0, (frame + 1) * item->frameWidth,
                                     item->frameHeight));
        }
    }
}

void MTabCtrl::DrawControl(cairo_t* canvas, const CRect& clip) {
    const CRect paint = GetPaintRect();
    // Only the part inside both the clip and the paint rectangle is drawn.
    const CRect area = CRect::Intersection(clip, paint);
    if (area.IsRectEmpty()) return;
    // A tab's rectangle in the window: the strip's window offset is the paint rectangle's.
    auto inWindow = [&](CRect rect) {
        rect.OffsetRect(paint.left - m_rect.left, paint.top - m_rect.top);
        return CRect::Intersection(area, rect);
    };
    // The hovered and the selected tab show their own state (the selected one's when both);
    // every other part of the strip the plain one. Each part is drawn once, over what lies below.
    std::vector<std::pair<int, CRect>> states;
    // The selected tab shares the hover slice on a horizontal strip but has its own slice 2 on a
    // vertical one.
    const int hoverSlice = 1, selectedSlice = m_type == TAB_VERTICAL ? 2 : 1;
    const bool hovered = m_hoverItem >= 0 && m_hoverItem < GetItemCount();
    if (m_selected >= 0 && m_selected < GetItemCount())
        states.emplace_back(selectedSlice, inWindow(m_items[size_t(m_selected)]->rect));
    // A tab that is both hovered and selected is listed once, with the selected slice.
    if (hovered && m_hoverItem != m_selected)
        states.emplace_back(hoverSlice, inWindow(m_items[size_t(m_hoverItem)]->rect));
    cairo_rectangle_int_t whole{area.left, area.top, area.Width(), area.Height()};
    // The plain region is the whole area minus the state rectangles, so slice 0 never paints under
    // them.
    cairo_region_t* plain = cairo_region_create_rectangle(&whole);
    for (const auto& [slice, rect] : states) {
        cairo_rectangle_int_t part{rect.left, rect.top, rect.Width(), rect.Height()};
        if (!rect.IsRectEmpty()) cairo_region_subtract_rectangle(plain, &part);
    }
    auto draw = [&](int slice, auto addClip) {
        cairo_save(canvas);
        addClip();
        cairo_clip(canvas);
        // The clip is set in window coordinates before the translation, and Render then draws in
        // control coordinates.
        cairo_translate(canvas, paint.left, paint.top);
        Render(canvas, slice);
        cairo_restore(canvas);
    };
    draw(0, [&] {
        for (int i = 0; i < cairo_region_num_rectangles(plain); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(plain, i, &r);
            cairo_rectangle(canvas, r.x, r.y, r.width, r.height);
        }
    });
    // The plain pass is done, so the region can go before the state passes.
    cairo_region_destroy(plain);
    for (const auto& [slice, rect] : states) {
        if (rect.IsRectEmpty()) continue;
        // Each pass clips to one tab rectangle; the rectangle is copied into the lambda.
        draw(slice,
             [&, r = rect] { cairo_rectangle(canvas, r.left, r.top, r.Width(), r.Height()); });
    }
}

// --- page ------------------------------------------------------------------------------------

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
    m_frameCount = 1;
    m_response = 1;
}

int MTabLayout::PtInRect(CPoint point) {
    if (!m_visible || !m_rect.PtInRect(point)) return 0;
    CPoint inner = point;
    // The raw and the adjusted point are both handed to ChildPoint for each child.
    OnMousePointChange(inner);
    // A page takes the pointer only where a visible child does; its empty parts fall through.
    for (MControl* child : m_children)
        if (child->IsVisible() && child->PtInRect(ChildPoint(child, point, inner))) return 1;
    return 0;
}

}  // namespace VornUI

// --- keyboard and assistive technologies -----------------------------------------------------

namespace VornUI {

int MTabCtrl::NeighbourTab(int step) const {
    const int n = GetItemCount();
    // Steps from the selection over hidden tabs. Example: 4 tabs, tab 1 selected and tab 2 hidden:
    // step +1 gives 3. Running off either end gives -1.
    for (int at = m_selected + step; at >= 0 && at < n; at += step)
        if (m_items[size_t(at)]->visible) return at;
    return -1;
}

std::vector<access::Accessible*> MTabCtrl::AccessChildren() const {
    std::vector<access::Accessible*> children;
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[size_t(i)]->visible) children.push_back(m_accessTabs.At(i));
    for (access::Accessible* page : PresentableAmong(m_children)) children.push_back(page);
    return children;
}

access::Accessible* MTabCtrl::AccessFocusTarget() {
    return m_accessTabs.FocusTarget(m_selected);
}

CRect MTabCtrl::FocusRingRect() const {
    // With no selection the ring goes around the whole control.
    if (m_selected < 0 || m_selected >= GetItemCount()) return GetPaintRect();
    return m_items[size_t(m_selected)]->rect;
}

access::ItemInfo MTabCtrl::DescribeAccessItem(int index) const {
    access::ItemInfo info;
    info.role = access::Role::PageTab;
    // The index is not checked here, so callers must pass a valid one.
    const TabItemInfo& item = *m_items[size_t(index)];
    info.name = item.text;
    info.bounds = item.rect;
    info.states = access::kSelectable | access::kFocusable;
    if (m_enabled) info.states |= access::kEnabled;
    if (item.visible && IsShowing()) info.states |= access::kVisible | access::kShowing;
    if (index == m_selected) {
        info.states |= access::kSelected;
        // Only the selected tab reports focus, and only while the strip has it.
        if (m_focused) info.states |= access::kFocused;
    }
    return info;
}

std::vector<access::Action> MTabCtrl::AccessItemActions(int) const {
    // A single action at index 0, which is the only index DoAccessItemAction accepts.
    return {access::MakeAction(access::Verb::Select)};
}

bool MTabCtrl::DoAccessItemAction(int index, int action) {
    // Disabled strips, out-of-range indices and hidden tabs are refused; the selected tab is
    // accepted, and SetSelectItem then changes nothing.
    if (action != 0 || !m_enabled || index < 0 || index >= GetItemCount() ||
        !m_items[size_t(index)]->visible)
        return false;
    SetSelectItem(index);
    return true;
}

}  // namespace VornUI
