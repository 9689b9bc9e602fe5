// KeyTipBalloon.cpp — making, filling and placing the keyboard view's tip balloon.
#include "widgets/KeyTipBalloon.h"

#include "widgets/CKeyboardTips.h"
#include "widgets/KeyList.h"

namespace VornUI {

KeyTipBalloon::KeyTipBalloon() = default;
KeyTipBalloon::~KeyTipBalloon() = default;

void KeyTipBalloon::Show(HWND owner, const KeyInfo& key, CPoint anchor) {
    const bool ownTip = !key.tip_title.empty() || !key.tip_text.empty();
    const WideString& first = ownTip ? key.tip_title : WideString(L"Keyboard");
    const WideString& second = ownTip ? key.tip_text : key.desc;
    if (!window_) {
        window_ = std::make_unique<CKeyboardTips>();
        window_->Create(owner, L"KeyboardTip Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        // A tooltip window stays off the taskbar by itself; SDL refuses it as a
                        // utility window too.
                        WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_VORN_TOOLTIP,
                        CRect(0, 0, CKeyboardTips::kWidth, CKeyboardTips::kHeight));
        window_->LoadBKImage(L"img_tip_bk.png");
    }
    if (!window_->GetSafeHwnd()) return;
    window_->SetAirBladderMsg(key.desc, first, second, anchor);
    if (window_->IsShown()) return;
    // A balloon without a title has nothing to say and no place of its own yet.
    if (key.desc.empty()) return;
    // Placed on every showing, not only when the texts change: a hidden balloon shown again for
    // the same key was sometimes left where the window was first made, the screen's corner.
    window_->PlaceAtAnchor();
    window_->ShowWindow(SW_SHOWNOACTIVATE);
}

void KeyTipBalloon::Hide() {
    if (IsShown()) window_->ShowWindow(SW_HIDE);
}

bool KeyTipBalloon::IsShown() const {
    return window_ && window_->IsShown();
}

}  // namespace VornUI
