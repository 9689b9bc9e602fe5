// KeyList.h — the keys of the keyboard view, in the order they were added: code, names, the
// rectangle in picture coordinates, icon, check mark, colour and tip texts. Operations by code
// reach the first key with that code (a layout may list a code twice). UI thread, like the view
// that owns it.
#pragma once

#include <cairo.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/WideString.h"
#include "vornui/Types.h"
#include "widgets/KeyColourFeed.h"

namespace VornUI {

/// One key of the view. Owned by its KeyList.
struct KeyInfo {
    int index = 0;
    DWORD code = 0;
    WideString name;
    WideString desc;
    WideString tip_title;
    WideString tip_text;
    CRect rect;  // in picture coordinates
    int checked = 0;
    DWORD color = 0x0000E1FF;  // 0x00BBGGRR
    cairo_surface_t* icon = nullptr;
    int icon_width = 0;
    int icon_height = 0;
};

class KeyList {
public:
    KeyList() = default;
    ~KeyList() { Clear(); }
    KeyList(const KeyList&) = delete;
    KeyList& operator=(const KeyList&) = delete;

    /// Appends a key (its icon loaded from the skin-relative path, when one is given); returns
    /// its index.
    int Add(const WideString& name, const WideString& desc, DWORD code, CRect rect,
            const WideString& iconPath);
    void Clear();
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    KeyInfo& operator[](size_t index) { return *keys_[index]; }
    const KeyInfo& operator[](size_t index) const { return *keys_[index]; }
    /// The first key with `code`, or null.
    KeyInfo* Find(DWORD code);
    /// Pointers to every key, valid until the list is cleared.
    std::vector<KeyInfo*> Items();
    /// (code, colour) of every key.
    std::vector<std::pair<DWORD, DWORD>> Colours() const;
    int CheckedCount() const;
    void CheckAll(int value);
    void ColourAll(DWORD colour);
    /// Gives the first key of each code in `frame` its colour.
    void TakeColours(const std::vector<KeyColour>& frame);
    void ClearTips();

private:
    std::vector<std::unique_ptr<KeyInfo>> keys_;
    std::unordered_map<DWORD, size_t> byCode_;  // first key of each code
};

}  // namespace VornUI
