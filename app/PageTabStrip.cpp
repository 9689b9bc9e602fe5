// PageTabStrip.cpp — the tab items, their placement and selection.
#include "app/PageTabStrip.h"

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "vornui/controls/MTabCtrl.h"

using namespace VornUI;

namespace {
constexpr Color kTextColour = 0xFFADADAD;
constexpr int kSettingsPosition = 4;
}  // namespace

const std::array<PageTabStrip::Item, PageTabStrip::kItemCount>& PageTabStrip::Items() {
    static const std::array<Item, kItemCount> items = {{
        {0, text::kHomeTitle, L"icon\\tab_home.png"},
        {1, text::kKeysTitle, L"icon\\tab_customkey.png"},
        {2, text::kMacrosTitle, L"icon\\tab_macro.png"},
        {3, text::kLightTitle, L"icon\\tab_light.png"},
        {5, text::kSettingsTitle, L"icon\\tab_config.png"},
    }};
    return items;
}

void PageTabStrip::Create(MDialog& dialog, UINT id) {
    strip_ = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", id, CRect(), L"", 0));
    if (!strip_) return;
    strip_->SetTextColor(kTextColour);
    strip_->SetTabType(TAB_VERTICAL);
    strip_->SetTabCtrlWidth(kItemSize);
    strip_->SetTabCtrlHeight(kItemSize);
    strip_->SetLeftRightPading(0, kItemSize);
    strip_->SetTopBottomPading(0, 400);
    strip_->SetItemHeight(kItemSize, kItemSize, 0);
    for (const Item& item : Items()) {
        const WideString caption = LoadText(item.textNumber);
        strip_->InsertItem(UINT(item.itemId), caption.c_str(), item.icon, nullptr, 4, kItemSize);
    }
    Select(0);
}

void PageTabStrip::Place(const CRect& rect, int height) {
    rect_ = rect;
    height_ = height;
    if (!strip_) return;
    strip_->SetRect(rect);
    PlaceSettingsItem();
}

void PageTabStrip::PlaceSettingsItem() {
    // The settings tab sits at the foot of the strip, apart from the page tabs.
    TabItemInfo* settings = strip_ ? strip_->GetItemInfo(kSettingsPosition) : nullptr;
    if (!settings || !settings->visible || height_ == 0) return;
    settings->rect = CRect(rect_.left, height_ - 106, rect_.left + kItemSize - 2, height_ - 36);
    strip_->UpdateControl(1);
}

void PageTabStrip::SetVisible(bool visible) {
    if (strip_) strip_->SetVisible(visible ? 1 : 0);
}

bool PageTabStrip::IsVisible() const {
    return strip_ && strip_->IsVisible();
}

void PageTabStrip::ShowItem(int position, bool visible) {
    if (!strip_ || position < 0 || position >= kItemCount) return;
    strip_->SetItemVisible(position, visible ? 1 : 0);
    PlaceSettingsItem();
}

bool PageTabStrip::IsItemVisible(int position) const {
    return strip_ && strip_->GetItemVisible(position) != 0;
}

void PageTabStrip::Select(int position) {
    if (position < 0 || position >= kItemCount) return;
    selected_ = position;
    if (!strip_) return;
    selecting_ = true;
    strip_->SetSelectItem(position);
    selecting_ = false;
}

int PageTabStrip::ItemId(int position) const {
    return position >= 0 && position < kItemCount ? Items()[position].itemId : -1;
}

void PageTabStrip::ApplyTexts() {
    if (!strip_) return;
    for (int position = 0; position < kItemCount; ++position) {
        strip_->SetItemText(position, LoadText(Items()[position].textNumber));
    }
}

WideString PageTabStrip::ItemText(int position) const {
    if (!strip_) return {};
    TabItemInfo* item = strip_->GetItemInfo(position);
    return item ? item->text : WideString();
}
