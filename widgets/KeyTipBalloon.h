// KeyTipBalloon.h — the keyboard view's tip for the hovered key: a balloon window (CKeyboardTips)
// made the first time a tip shows, with the key's own tip texts or, without them, "Keyboard" and
// its description. UI thread, like the view that owns it.
#pragma once

#include <memory>

#include "vornui/Types.h"

namespace VornUI {

class CKeyboardTips;
struct KeyInfo;

class KeyTipBalloon {
public:
    KeyTipBalloon();
    ~KeyTipBalloon();
    KeyTipBalloon(const KeyTipBalloon&) = delete;
    KeyTipBalloon& operator=(const KeyTipBalloon&) = delete;

    /// Shows `key`'s tip above `anchor` (screen coordinates), the balloon owned by `owner`.
    void Show(HWND owner, const KeyInfo& key, CPoint anchor);
    void Hide();
    bool IsShown() const;
    /// The balloon window; null before the first tip.
    CKeyboardTips* Window() const { return window_.get(); }

private:
    std::unique_ptr<CKeyboardTips> window_;
};

}  // namespace VornUI
