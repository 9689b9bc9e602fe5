// KeyMasks.h — how the keyboard view marks a key: a ring around it and a light wash over it, so
// that the key reads as lit while its legend on the picture stays readable. The coverage is made
// once per key size; each key then costs one masked fill. UI thread, like the view that owns it.
#pragma once

#include <cairo.h>

#include <map>
#include <utility>

#include "vornui/Types.h"

namespace VornUI {

class KeyMasks {
public:
    KeyMasks() = default;
    ~KeyMasks() { Clear(); }
    KeyMasks(const KeyMasks&) = delete;
    KeyMasks& operator=(const KeyMasks&) = delete;

    /// Fills the ring and wash of a key at `rect` (the target's coordinates) with `argb`.
    void Draw(cairo_t* cr, const CRect& rect, Color argb);
    /// Forgets every mask (the key sizes changed).
    void Clear();

private:
    cairo_surface_t* Mask(int width, int height);

    std::map<std::pair<int, int>, cairo_surface_t*> masks_;
};

}  // namespace VornUI
