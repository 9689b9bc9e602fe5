// PageTabStrip.cpp — the tab items, their placement and selection.
#include "app/PageTabStrip.h"

#include "app/Language.h"
#include "app/PageTable.h"
#include "app/TextNumbers.h"
#include "vornui/controls/MTabCtrl.h"

using namespace VornUI;

namespace {
// The colour of every item's text, set once in Create.
constexpr Color kTextColour = 0xFFADADAD;
}  // namespace

// One item per page-table row, so a tab position is also that row's index in PageTable().
int PageTabStrip::ItemCount() const {
    return int(PageTable().size());
}

// If the control cannot be made, strip_ stays null and every later method does nothing or returns
// an empty value; selected_ then keeps its default 0.
void PageTabStrip::Create(MDialog& dialog, UINT id) {
    strip_ = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", id, CRect(), L"", 0));
    if (!strip_) return;
    strip_->SetTextColor(kTextColour);
    strip_->SetTabType(TAB_VERTICAL);
    strip_->SetAccessName(LoadText(text::kAccessPageTabs));
    strip_->SetTabCtrlWidth(kItemSize);
    strip_->SetTabCtrlHeight(kItemSize);
    strip_->SetLeftRightPadding(0, kItemSize);
    strip_->SetTopBottomPadding(0, 400);
    strip_->SetItemHeight(kItemSize, kItemSize, 0);
    for (const PageRow& row : PageTable()) {
        const WideString caption = LoadText(row.textNumber);
        // Items are inserted in table order, so the toolkit's item positions match the table's row
        // indexes; each item carries its row's itemId.
        strip_->InsertItem(UINT(row.itemId), caption.c_str(), row.tabIcon, nullptr, 4, kItemSize);
    }
    // Through Select, so selecting_ is set while the control takes the first selection.
    Select(0);
}

// The rect and height are kept even without a control, because PlaceFootItems reads them later,
// and ShowItem calls it.
void PageTabStrip::Place(const CRect& rect, int height) {
    rect_ = rect;
    height_ = height;
    if (!strip_) return;
    strip_->SetRect(rect);
    PlaceFootItems();
}

void PageTabStrip::PlaceFootItems() {
    // The settings tab sits at the foot of the strip, apart from the page tabs.
    if (!strip_ || height_ == 0) return;
    const auto& table = PageTable();
    for (int position = 0; position < ItemCount(); ++position) {
        TabItemInfo* item = table[position].atFoot ? strip_->GetItemInfo(position) : nullptr;
        // Hidden foot items are skipped, so a foot item shown later gets its place only when
        // ShowItem calls this again.
        if (!item || !item->visible) continue;
        // With a client height of 700, the item runs from y 594 to 664 (70 tall) and is kItemSize
        // - 2 = 78 wide from the strip's left edge.
        item->rect = CRect(rect_.left, height_ - 106, rect_.left + kItemSize - 2, height_ - 36);
        strip_->UpdateControl(Look::Changed);
    }
}

void PageTabStrip::SetVisible(bool visible) {
    if (strip_) strip_->SetVisible(visible ? 1 : 0);
}

bool PageTabStrip::IsVisible() const {
    return strip_ && strip_->IsVisible();
}

void PageTabStrip::ShowItem(int position, bool visible) {
    if (!strip_ || position < 0 || position >= ItemCount()) return;
    strip_->SetItemVisible(position, visible ? 1 : 0);
    // Showing a foot item again needs its foot rectangle set, which PlaceFootItems skips while the
    // item is hidden.
    PlaceFootItems();
}

bool PageTabStrip::IsItemVisible(int position) const {
    return strip_ && strip_->GetItemVisible(position) != 0;
}

void PageTabStrip::Select(int position) {
    if (position < 0 || position >= ItemCount()) return;
    // The position is recorded even before the control exists, so Selected() still answers.
    selected_ = position;
    if (!strip_) return;
    // The flag is up only during SetSelectItem, so the click handler, which the control calls from
    // it, can tell this change from the user's.
    selecting_ = true;
    strip_->SetSelectItem(position);
    selecting_ = false;
}

int PageTabStrip::ItemId(int position) const {
    // Out of range gives -1; position 4 gives 5, the settings id.
    return position >= 0 && position < ItemCount() ? PageTable()[position].itemId : -1;
}

void PageTabStrip::ApplyTexts() {
    if (!strip_) return;
    for (int position = 0; position < ItemCount(); ++position) {
        strip_->SetItemText(position, LoadText(PageTable()[position].textNumber));
    }
}

WideString PageTabStrip::ItemText(int position) const {
    if (!strip_) return {};
    TabItemInfo* item = strip_->GetItemInfo(position);
    return item ? item->text : WideString();
}
