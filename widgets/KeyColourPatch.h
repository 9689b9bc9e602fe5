// KeyColourPatch.h — the colour each key has in the keyboard view's cached image, so that when
// key colours change (live lighting does so many times a second) only the keys whose colour
// differs are drawn again into the image, over the picture layer, and only their area of the
// window is repainted. UI thread, like the view that owns it.
#pragma once

#include <cairo.h>

#include <vector>

#include "vornui/Types.h"

namespace VornUI {

class KeyList;
class KeyMasks;
class KeyboardPicture;

class KeyColourPatch {
public:
    /// The cached image is drawn anew for `count` keys: none shows a colour yet.
    void Restart(size_t count) { shown_.assign(count, kNone); }
    /// Key `index` was drawn into the image in `colour`.
    void Shown(size_t index, DWORD colour) { shown_[index] = colour; }
    /// Whether key `index`'s colour differs from the one drawn in the image.
    bool Changed(const KeyList& keys, size_t index) const;
    /// The keys whose colour changed, as one rectangle in the view's own coordinates; empty when
    /// none did.
    CRect ChangedArea(const KeyList& keys, const KeyboardPicture& picture) const;
    /// Draws the keys whose colour changed into `image` (the view's cached image, which lies
    /// over the picture's layer): each is laid again over the layer, with every key whose
    /// rectangle meets it (their rings may overlap).
    void Patch(cairo_surface_t* image, const KeyList& keys, const KeyboardPicture& picture,
               KeyMasks& masks);

private:
    static constexpr DWORD kNone = 0xFFFFFFFFu;  // no key colour (they are 0x00BBGGRR)
    std::vector<DWORD> shown_;                   // by key index
};

}  // namespace VornUI
