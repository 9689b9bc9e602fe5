// KeyPage.cpp — the key page.
#include "keys/KeyPage.h"

#include "app/PageHost.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"

using namespace VornUI;

KeyPage::KeyPage(PageHost& host) : host_(host) {}

std::unique_ptr<Page> MakeKeyPage(PageHost& host) {
    return std::make_unique<KeyPage>(host);
}

void KeyPage::Build(MPanel& panel) {
    panel_ = &panel;
    picture_ = static_cast<MPicture*>(panel.CreateControl(L"MPicture", kKeyboardView, CRect()));
    if (picture_) picture_->SetRresponse(0);
}

void KeyPage::Layout(const CRect& panel) {
    // The picture sits inside the page at the layout's position.
    if (picture_)
        picture_->SetRect(CRect(panel.left + place_.left, panel.top + place_.top,
                                panel.left + place_.right, panel.top + place_.bottom));
}

void KeyPage::OnNotify(UINT, UINT, UINT, LPARAM) {}

LRESULT KeyPage::OnPageMessage(UINT, WPARAM, LPARAM) {
    return 1;
}

void KeyPage::ClearKeyboardView() {
    if (picture_) picture_->SetImage(L"", 1);
}

void KeyPage::PlaceKeyboardView(const LayoutRect& place, const WideString& image, int, int) {
    place_ = place;
    if (!picture_ || !panel_) return;
    Layout(panel_->GetRect());
    picture_->SetImage(image.c_str(), 1);
}
