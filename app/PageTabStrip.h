// PageTabStrip.h — the vertical strip of page tabs at the main window's left: home, keys,
// macros, light and settings, each with its text and icon, one of them selected. Built from
// push buttons (one per item) inside a panel with the strip's id. UI thread only.
#pragma once

#include <array>

#include "base/WideString.h"
#include "vornui/MDialog.h"

namespace VornUI {
class MButton;
class MPanel;
}  // namespace VornUI

class PageTabStrip {
public:
    static constexpr int kItemCount = 5;
    static constexpr int kItemSize = 80;
    /// The buttons' control ids: kFirstButtonId + position.
    static constexpr VornUI::UINT kFirstButtonId = 491;

    struct Item {
        int itemId;        // 0 home, 1 keys, 2 macros, 3 light, 5 settings
        int textNumber;
        const wchar_t* icon;
    };
    static const std::array<Item, kItemCount>& Items();

    /// Creates the strip (hidden, position 0 selected) as control `id` of `dialog`.
    void Create(VornUI::MDialog& dialog, VornUI::UINT id);
    /// Places the strip at `rect`; the settings item goes to the foot of the window (client height `height`).
    void Place(const VornUI::CRect& rect, int height);

    void SetVisible(bool visible);
    bool IsVisible() const;
    /// Shows or hides the item at `position` (a hidden selected item stays selected).
    void ShowItem(int position, bool visible);
    bool IsItemVisible(int position) const;
    void Select(int position);
    int Selected() const { return selected_; }
    int ItemId(int position) const;
    /// The position a button id stands for, or -1.
    static int PositionOfButton(VornUI::UINT controlId);
    /// Sets every item's text again (after a language change).
    void ApplyTexts();
    /// The text an item shows now.
    WideString ItemText(int position) const;

private:
    void Restyle();

    VornUI::MPanel* panel_ = nullptr;
    std::array<VornUI::MButton*, kItemCount> buttons_{};
    std::array<bool, kItemCount> itemVisible_{true, true, true, true, true};
    int selected_ = 0;
    VornUI::CRect rect_;
    int height_ = 0;
};
