// KeyList.cpp — the keyboard view's keys.
#include "widgets/KeyList.h"

#include <algorithm>

#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {

// Appends the key and returns its position in keys_ as its index. Only the first key of a code
// enters byCode_, so for codes 5, 7, 5 Find(5) reaches index 0. A failed icon load leaves the icon
// null and its sizes 0.
int KeyList::Add(const WideString& name, const WideString& desc, DWORD code, CRect rect,
                 const WideString& iconPath) {
    auto key = std::make_unique<KeyInfo>();
    key->index = int(keys_.size());
    key->code = code;
    key->name = name;
    key->desc = desc;
    key->rect = rect;
    if (!iconPath.empty()) {
        key->icon = MRender::LoadImageFromFile(Manager::SkinPath(iconPath));
        if (key->icon) {
            key->icon_width = cairo_image_surface_get_width(key->icon);
            key->icon_height = cairo_image_surface_get_height(key->icon);
        }
    }
    // Runs before push_back, so keys_.size() is still the new key's index.
    byCode_.try_emplace(code, keys_.size());
    keys_.push_back(std::move(key));
    return keys_.back()->index;
}

void KeyList::Clear() {
    // The list owns each key's cairo icon and destroys it here; the destructor comes through this
    // too. Pointers from Items() dangle afterwards.
    for (auto& key : keys_)
        if (key->icon) cairo_surface_destroy(key->icon);
    keys_.clear();
    byCode_.clear();
}

KeyInfo* KeyList::Find(DWORD code) {
    auto found = byCode_.find(code);
    // byCode_ holds an index into keys_, not a pointer.
    return found == byCode_.end() ? nullptr : keys_[found->second].get();
}

std::vector<KeyInfo*> KeyList::Items() {
    std::vector<KeyInfo*> items;
    items.reserve(keys_.size());
    for (auto& key : keys_) items.push_back(key.get());
    return items;
}

std::vector<std::pair<DWORD, DWORD>> KeyList::Colours() const {
    std::vector<std::pair<DWORD, DWORD>> colours;
    colours.reserve(keys_.size());
    for (const auto& key : keys_) colours.emplace_back(key->code, key->color);
    return colours;
}

// Any nonzero checked value counts.
int KeyList::CheckedCount() const {
    return int(std::count_if(keys_.begin(), keys_.end(),
                             [](const auto& key) { return key->checked != 0; }));
}

void KeyList::CheckAll(int value) {
    for (auto& key : keys_) key->checked = value;
}

void KeyList::ColourAll(DWORD colour) {
    for (auto& key : keys_) key->color = colour;
}

// Codes the list lacks are skipped. When a code repeats in the frame, its last colour wins.
void KeyList::TakeColours(const std::vector<KeyColour>& frame) {
    for (const KeyColour& key : frame)
        if (KeyInfo* found = Find(key.code)) found->color = key.colour;
}

void KeyList::ClearTips() {
    for (auto& key : keys_) {
        key->tip_title.clear();
        key->tip_text.clear();
    }
}

}  // namespace VornUI
