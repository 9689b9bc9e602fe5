// KeyMasks.cpp — the ring and wash of a marked key, one coverage mask per key size.
#include "widgets/KeyMasks.h"

#include <algorithm>

#include "vornui/MRender.h"

namespace VornUI {
namespace {
constexpr int kKeyCorner = 6;
constexpr Color kWashAlpha = 96;
}  // namespace

void KeyMasks::Draw(cairo_t* cr, const CRect& rect, Color argb) {
    MRender::SetSourceArgb(cr, argb);
    // The mask supplies only coverage; the source colour, with its own alpha, fills through it.
    cairo_mask_surface(cr, Mask(rect.Width(), rect.Height()), rect.left, rect.top);
}

void KeyMasks::Clear() {
    // Each cached mask surface is owned here and destroyed.
    for (auto& [size, mask] : masks_) cairo_surface_destroy(mask);
    masks_.clear();
}

// Cached per exact size, so a new scale builds new masks. The wash at alpha 96 goes down first,
// then a 2-pixel opaque ring over it. In A8 only the alpha byte counts, and width or height is at
// least 1.
cairo_surface_t* KeyMasks::Mask(int width, int height) {
    auto found = masks_.find({width, height});
    if (found != masks_.end()) return found->second;
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(1, width), std::max(1, height));
    cairo_t* cr = cairo_create(mask);
    CRect all(0, 0, width, height);
    MRender::DrawRoundRectangle(cr, all, kKeyCorner, kWashAlpha << 24, true);
    MRender::DrawRoundRectangle(cr, all, kKeyCorner, 0xFF000000, false, 2.0);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    masks_[{width, height}] = mask;
    return mask;
}

}  // namespace VornUI
