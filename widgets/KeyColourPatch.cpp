// KeyColourPatch.cpp — redrawing only the keys whose colour changed.
#include "widgets/KeyColourPatch.h"

#include "widgets/KeyList.h"
#include "widgets/KeyMasks.h"
#include "widgets/KeyboardPicture.h"

namespace VornUI {

bool KeyColourPatch::Changed(const KeyList& keys, size_t index) const {
    return index >= shown_.size() || shown_[index] != keys[index].color;
}

CRect KeyColourPatch::ChangedArea(const KeyList& keys, const KeyboardPicture& picture) const {
    CRect area;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!Changed(keys, i)) continue;
        const CRect r = picture.ToView(keys[i].rect);
        area = area.IsRectEmpty() ? r : CRect::Union(area, r);
    }
    return area;
}

void KeyColourPatch::Patch(cairo_surface_t* image, const KeyList& keys,
                           const KeyboardPicture& picture, KeyMasks& masks) {
    std::vector<CRect> changed;
    for (size_t i = 0; i < keys.size(); ++i)
        if (Changed(keys, i)) changed.push_back(picture.ToView(keys[i].rect));
    if (changed.empty()) return;
    shown_.resize(keys.size(), kNone);
    cairo_t* cr = cairo_create(image);
    // The layer goes back under every changed key in one paint, clipped to all their rectangles
    // at once (live colours change most keys of a frame: one paint per key cost more).
    cairo_save(cr);
    for (const CRect& r : changed) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, picture.Layer(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyInfo& key = keys[i];
        const CRect r = picture.ToView(key.rect);
        // Clipped to the restored areas it meets, so a neighbour is not drawn twice over itself.
        bool meets = false;
        cairo_save(cr);
        for (const CRect& c : changed) {
            if (!c.Intersects(r)) continue;
            const CRect part = CRect::Intersection(c, r);
            cairo_rectangle(cr, part.left, part.top, part.Width(), part.Height());
            meets = true;
        }
        if (meets) {
            cairo_clip(cr);
            masks.Draw(cr, r, ArgbFromColorRef(key.color));
            shown_[i] = key.color;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
}

}  // namespace VornUI
