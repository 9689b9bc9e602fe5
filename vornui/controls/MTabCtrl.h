// MTabCtrl.h — a strip of tabs (icon, text, identifier, optional page) that shows the selected
// tab's page and hides the others, horizontal or vertical, and MTabLayout, the page panel it
// switches. The main window's five-tab vertical strip is the main user. UI thread only.
#pragma once

#include <cairo.h>

#include <vector>

#include "vornui/MControlFont.h"
#include "vornui/access/AccessItems.h"
#include "vornui/controls/MPanel.h"

namespace VornUI {

/// One tab. The program reads and writes fields through GetItemInfo, so their order is kept.
struct TabItemInfo {
    int visible = 1;
    cairo_surface_t* image = nullptr;  // owned by the strip
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 3;
    CRect rect;  // window coordinates
    WideString text;
    UINT id = 0;
    CRect buttonRect;
    int buttonState = 0;
    int tooltip = 0;
    MControl* page = nullptr;  // not owned unless made by CreatePanel
};

enum TAB_TYPE { TAB_HORIZONTAL = 0, TAB_VERTICAL = 1 };

class MTabCtrl : public MControlFont, public access::ItemOwner {
public:
    MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MTabCtrl() override;
    const wchar_t* GetClassNameW() const override { return L"MTabCtrl"; }

    /// Appends a tab; `frames` -1 means 3, `width` 0 takes the icon's frame width. Returns 1.
    int InsertItem(UINT id, const wchar_t* text, const wchar_t* iconFile, MControl* page,
                   int frames, int width);
    /// Removes a tab (and its page when the strip made it). Out of range does nothing.
    void DeleteItem(int index);
    int GetItemCount() const { return int(m_items.size()); }
    /// The tab's record, null out of range.
    TabItemInfo* GetItemInfo(int index);
    /// The tab's identifier, 0 out of range.
    int GetItemID(int index) const;
    int SetItemText(int index, WideString text);
    void SetItemVisible(int index, int visible);
    int GetItemVisible(int index) const;
    /// Selects a tab: VN_CLICKED (wParam the index) goes to the parent before the pages switch.
    /// Returns the previous selection; the same index or one out of range changes nothing and
    /// returns the current selection.
    int SetSelectItem(int index);
    int GetSelectItem() const { return m_selected; }
    int GetHoverItem() const { return m_hoverItem; }
    void SetTabType(TAB_TYPE type) { m_type = type; }
    TAB_TYPE GetTabType() const { return m_type; }
    void SetTabCtrlWidth(int width) { m_vWidth = width; }
    void SetTabCtrlHeight(int height) { m_tabHeight = height; }
    int GetCtrlWidth() const { return m_vWidth; }
    int GetCtrlHeight() const { return m_tabHeight; }
    void SetItemWidth(int preferred, int minimum, int refresh);
    void SetItemHeight(int preferred, int minimum, int refresh);
    void SetLeftRightPadding(int left, int right) {
        m_padLeft = left;
        m_padRight = right;
    }
    void SetTopBottomPadding(int top, int bottom) {
        m_padTop = top;
        m_padBottom = bottom;
    }
    void RefreshItems();
    void EnableAnimateChangeTab(int on) { m_animate = on; }
    void SetUpdataRect(CRect rect) { m_animRect = rect; }
    void SetTabTooltip(int index, WideString text);
    void ClearTabTooltip() {}
    /// A page (class "MTabLayout" only) owned by the strip; null for any other class.
    MControl* CreatePanel(const wchar_t* className, UINT id, CRect rect);
    int PtInTabButton(CPoint point, TabItemInfo& item) const;
    /// The current tab width of the horizontal type.
    int GetItemWidth() const { return m_hWidth; }
    int GetDerivedItemHeight() const { return m_vHeight; }

    void SetControlRect(CRect rect) override;
    void SetControlVisible(int visible) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int OnControlScroll(int bar, UINT direction, CPoint point) override;
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    int OnCheckMouseResponse(UINT flags, CPoint point) override;
    int PtInRect(CPoint point) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlWindowTimer(UINT key) override;
    int GetSliceCount() const override { return m_type == TAB_VERTICAL ? 4 : 3; }
    void Render(cairo_t* cr, int slice) override;
    void DrawControl(cairo_t* canvas, const CRect& clip) override;
    /// Drawn straight into the window: an image of the strip in each of its tabs' states would
    /// be the strip's size four times over, kept for a few icons and words.
    bool KeepsImage() const override { return false; }

    // --- keyboard and assistive technologies: a page tab list ---
    access::Role AccessRole() const override { return access::Role::PageTabList; }
    /// The tabs that show, then the strip's own pages.
    std::vector<access::Accessible*> AccessChildren() const override;
    access::Accessible* AccessFocusTarget() override;
    /// The selected tab.
    CRect FocusRingRect() const override;
    int AccessItemCount() const override { return GetItemCount(); }
    access::ItemInfo DescribeAccessItem(int index) const override;
    std::vector<access::Action> AccessItemActions(int index) const override;
    bool DoAccessItemAction(int index, int action) override;

private:
    /// The next shown tab after (step 1) or before (step -1) the selected one; -1 when none.
    int NeighbourTab(int step) const;
    void ComputeSize(bool vertical, int preferred, int minimum, int refresh);
    void ShowPages();
    void Repaint();
    CRect TabBand() const;

    std::vector<TabItemInfo*> m_items;
    std::vector<MControl*> m_ownedPages;
    int m_defaultWidth = 0;
    TAB_TYPE m_type = TAB_HORIZONTAL;
    int m_hWidth = 0;
    int m_hPreferred = 0;
    int m_hMinimum = 0;
    int m_tabHeight = 0;
    int m_vPreferred = 0;
    int m_vMinimum = 0;
    int m_vHeight = 0;
    int m_vWidth = 0;
    int m_hoverItem = -1;
    int m_selected = -1;
    int m_previous = -1;
    int m_animate = 0;
    int m_animating = 0;
    int m_animSteps = 10;
    int m_animOffsetX = 0;
    int m_animOffsetY = 0;
    CRect m_animRect;
    int m_padLeft = 0;
    int m_padRight = 0;
    int m_padTop = 0;
    int m_padBottom = 0;
    int m_pressed = 0;
    int m_tooltipItem = -1;
    mutable access::AccessItems m_accessTabs{*this, *this};
};

/// A page of a tab strip: no face of its own; takes the mouse only over a visible child.
class MTabLayout : public MPanel {
public:
    MTabLayout(MObject* parent, UINT id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"MTabLayout"; }
    int PtInRect(CPoint point) override;
    void Render(cairo_t*, int) override {}
    bool KeepsImage() const override { return false; }  // nothing to keep
};

}  // namespace VornUI
