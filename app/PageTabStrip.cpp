// PageTabStrip.cpp — the tab items, their placement and selection.
#include "app/PageTabStrip.h"

#include "app/DialogLook.h"
#include "app/Language.h"
#include "app/TextNumbers.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"

using namespace VornUI;

namespace {
constexpr Color kTextColour = 0xFFADADAD;
}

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
    panel_ = static_cast<MPanel*>(dialog.CreateControl(L"MPanel", id, CRect(), L"", 0));
    if (!panel_) return;
    for (int position = 0; position < kItemCount; ++position) {
        MControl* made = panel_->CreateControl(L"MButton", kFirstButtonId + position, CRect(), L"");
        buttons_[position] = static_cast<MButton*>(made);
        if (!buttons_[position]) continue;
        buttons_[position]->SetIconImage(Items()[position].icon, 4);
        buttons_[position]->SetFontWidth(13);
    }
    ApplyTexts();
    Restyle();
}

void PageTabStrip::Place(const CRect& rect, int height) {
    rect_ = rect;
    height_ = height;
    if (!panel_) return;
    panel_->SetRect(rect);
    int y = rect.top;
    for (int position = 0; position < kItemCount; ++position) {
        MButton* button = buttons_[position];
        if (!button) continue;
        if (Items()[position].itemId == 5) {
            button->SetRect(CRect(rect.left, height - 106, rect.left + kItemSize - 2, height - 36));
            continue;
        }
        if (!itemVisible_[position]) continue;
        button->SetRect(CRect(rect.left, y, rect.left + kItemSize - 2, y + kItemSize));
        y += kItemSize;
    }
}

void PageTabStrip::SetVisible(bool visible) {
    if (panel_) panel_->SetVisible(visible ? 1 : 0);
}

bool PageTabStrip::IsVisible() const { return panel_ && panel_->IsVisible(); }

void PageTabStrip::ShowItem(int position, bool visible) {
    if (position < 0 || position >= kItemCount) return;
    itemVisible_[position] = visible;
    if (buttons_[position]) buttons_[position]->SetVisible(visible ? 1 : 0);
    Place(rect_, height_);
}

bool PageTabStrip::IsItemVisible(int position) const {
    return position >= 0 && position < kItemCount && itemVisible_[position];
}

void PageTabStrip::Select(int position) {
    if (position < 0 || position >= kItemCount) return;
    selected_ = position;
    Restyle();
}

int PageTabStrip::ItemId(int position) const {
    return position >= 0 && position < kItemCount ? Items()[position].itemId : -1;
}

int PageTabStrip::PositionOfButton(UINT controlId) {
    if (controlId < kFirstButtonId || controlId >= kFirstButtonId + kItemCount) return -1;
    return int(controlId - kFirstButtonId);
}

void PageTabStrip::ApplyTexts() {
    for (int position = 0; position < kItemCount; ++position) {
        if (buttons_[position]) buttons_[position]->SetTitle(LoadText(Items()[position].textNumber).c_str());
    }
}

WideString PageTabStrip::ItemText(int position) const {
    if (position < 0 || position >= kItemCount || !buttons_[position]) return {};
    return buttons_[position]->GetTitle();
}

void PageTabStrip::Restyle() {
    for (int position = 0; position < kItemCount; ++position) {
        MButton* button = buttons_[position];
        if (!button) continue;
        button->SetTextColor(position == selected_ ? dialog_look::kAccent : kTextColour);
        button->UpdateControl(1);
    }
}
