// KeyPage.cpp — the key page: building, laying out, loading a profile's keys, and routing.
#include "keys/KeyPage.h"

#include <algorithm>

#include "app/PageHost.h"
#include "keys/KeyFunctions.h"
#include "keys/ShellTexts.h"
#include "storage/DeviceDatabase.h"
#include "vornui/controls/KeyboardCtrl.h"
#include "vornui/controls/MPanel.h"

using namespace VornUI;

namespace {

constexpr int kViewTop = 12;  // the keyboard picture's distance from the page's top
constexpr int kCardGap = 8;
constexpr int kProfileCardWidth = 262;

}  // namespace

KeyPage::KeyPage(PageHost& host, std::unique_ptr<KeyPageDialogs> dialogs, ProfileTexts texts)
    : host_(host),
      dialogs_(std::move(dialogs)),
      texts_(std::move(texts)),
      assignments_(DeviceDatabase::Instance()),
      profiles_(
          host, *dialogs_, texts_, *this, [this] { LoadKeyPage(); },
          [this](int keyCode) { return KeyOnLayout(keyCode); }) {}

KeyPage::~KeyPage() = default;

std::unique_ptr<Page> MakeKeyPage(PageHost& host) {
    return std::make_unique<KeyPage>(host, MakeWindowDialogs(host.Window()), ShellTexts());
}

void KeyPage::Build(MPanel& panel) {
    panel_ = &panel;
    view_ =
        static_cast<KeyboardCtrl*>(panel.CreateControl(L"KeyboardCtrl", kKeyboardView, CRect()));
    if (view_) {
        view_->SetKeyboardCtrlMode(KeyboardCtrl::ModeSelect);
        view_->EnableKBTips(1);
    }
    profiles_.Build(panel);
}

void KeyPage::Layout(const CRect& panel) {
    panelRect_ = panel;
    PlaceView();
    const int viewBottom =
        panel.top + kViewTop + std::max(place_.bottom - place_.top, 0) + kCardGap + 2;
    const CRect profileCard(panel.left + kCardGap, viewBottom,
                            panel.left + kCardGap + kProfileCardWidth, panel.bottom - kCardGap);
    profiles_.Layout(profileCard);
}

void KeyPage::PlaceView() {
    if (!view_) return;
    const CRect& panel = panelRect_;
    const int height = std::max(place_.bottom - place_.top, 0);
    view_->SetRect(
        CRect(panel.left, panel.top + kViewTop, panel.right, panel.top + kViewTop + height));
    view_->SetWidthAndHeight(place_.right - place_.left, height);
}

void KeyPage::OnNotify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    profiles_.OnNotify(id, code, wParam, lParam);
}

LRESULT KeyPage::OnPageMessage(UINT msg, WPARAM, LPARAM lParam) {
    if (msg == kMsgProfileMenu) profiles_.OnMenu(UINT(lParam));
    return 1;
}

void KeyPage::ApplyLanguage() {
    profiles_.ApplyLanguage();
    LoadKeyPage();  // the tips' titles are language texts
}

void KeyPage::OnKeyboardLoaded(const LayoutInfo&) {
    profiles_.Refill();
    LoadKeyPage();
}

void KeyPage::Reload() {
    profiles_.Refill();
    LoadKeyPage();
}

void KeyPage::OnPageEvent(PageEvent event) {
    switch (event) {
        case PageEvent::ProfileChanged:
        case PageEvent::ProfilesChanged:
        case PageEvent::KeysChanged:
        case PageEvent::MacrosChanged:  // tips show macro names
            profiles_.Refill();
            LoadKeyPage();
            break;
        default:
            break;
    }
}

void KeyPage::ClearKeyboardView() {
    if (view_) view_->ClearItem();
}

void KeyPage::PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                                int height) {
    place_ = {0, 0, width, height};
    (void)place;
    if (!view_) return;
    view_->SetKeyboardImage(image);
    if (panel_) Layout(panelRect_);
}

void KeyPage::AddKeyToView(const LayoutKey& key) {
    if (!view_) return;
    const LayoutRect& r = key.rect;
    view_->AddKeyItem(key.name, key.desc, DWORD(key.code), CRect(r.left, r.top, r.right, r.bottom),
                      key.icon);
}

bool KeyPage::KeyOnLayout(int keyCode) const {
    const std::vector<LayoutKey>& keys = host_.Layout().keys;
    if (keys.empty()) return true;
    return std::any_of(keys.begin(), keys.end(),
                       [keyCode](const LayoutKey& key) { return key.code == keyCode; });
}

void KeyPage::LoadKeyPage() {
    if (!view_) return;
    const ProfileList& profiles = host_.Profiles();
    const bool selected = profiles.SelectedIndex() >= 0;
    view_->SetEnabled(selected ? 1 : 0);
    view_->ResetAllItemCheck();
    view_->ResetTipKey();
    for (const KeyMacroData& row : assignments_.Load(profiles.CurrentProfile())) {
        view_->SetKeyCheck(DWORD(row.key_code), 1);
        const keyfn::KeyDescription tip = keyfn::DescribeKey(row, texts_);
        if (tip.shown) view_->SetTipKey(DWORD(row.key_code), tip.title, tip.text);
    }
    view_->RepaintKeys();
}
