// PageTabStrip.h — the vertical strip of page tabs at the main window's left, one item per row of
// the page table (home, keys, macros, light, settings) with its text and icon, one of them
// selected. A toolkit tab control with the strip's id; the main window shows the pages itself,
// because the home page stays visible while the strip is hidden. UI thread only.
#pragma once

#include "base/WideString.h"
#include "vornui/MDialog.h"

namespace VornUI {
class MTabCtrl;
}  // namespace VornUI

class PageTabStrip {
public:
    static constexpr int kItemSize = 80;

    /// Creates the strip (hidden, position 0 selected) as control `id` of `dialog`.
    void Create(VornUI::MDialog& dialog, VornUI::UINT id);
    /// Places the strip at `rect`; the settings item goes to the foot of the window (client height
    /// `height`).
    void Place(const VornUI::CRect& rect, int height);

    void SetVisible(bool visible);
    bool IsVisible() const;
    /// Shows or hides the item at `position` (a hidden selected item stays selected).
    void ShowItem(int position, bool visible);
    bool IsItemVisible(int position) const;
    void Select(int position);
    int Selected() const { return selected_; }
    int ItemId(int position) const;
    /// True while Select is changing the selection (the control then reports it as clicked).
    bool IsSelecting() const { return selecting_; }
    /// Sets every item's text again (after a language change).
    void ApplyTexts();
    /// The text an item shows now.
    WideString ItemText(int position) const;

private:
    void PlaceFootItems();
    int ItemCount() const;

    VornUI::MTabCtrl* strip_ = nullptr;
    bool selecting_ = false;
    int selected_ = 0;
    VornUI::CRect rect_;
    int height_ = 0;
};
