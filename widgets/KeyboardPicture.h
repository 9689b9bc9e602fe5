// KeyboardPicture.h — the keyboard picture the keyboard view draws its keys over: the image, its
// size, the scale it is drawn at, where it sits in the view (centred horizontally at the top),
// and the cached layer of the view's background with the picture over it, which the view reuses
// while only keys change. The picture is decoded only to make the layer (which shows all of it)
// and let go again. UI thread, like the view that owns it.
#pragma once

#include <cairo.h>

#include <string>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

class KeyboardPicture {
public:
    KeyboardPicture() = default;
    ~KeyboardPicture();
    KeyboardPicture(const KeyboardPicture&) = delete;
    KeyboardPicture& operator=(const KeyboardPicture&) = delete;

    /// Takes the image (skin-relative path), decoded when the layer is first made; false when
    /// the file cannot be read (then there is none, as there is none once it fails to decode).
    bool Load(const WideString& path);
    bool HasImage() const { return hasImage_; }
    /// The width of the picture the keys' rectangles are given in, which the view centres (its
    /// top lies at the view's top); sets the scale back to 1.
    void SetWidth(int width);
    /// False (and nothing changes) unless 0 < scale ≤ 1.
    bool SetScale(double scale);
    double Scale() const { return scale_; }
    /// The view moved or changed size: the picture is centred again in it.
    void Place(const CRect& view);
    /// A rectangle of the picture scaled and moved to the view's own coordinates.
    CRect ToView(const CRect& pictureRect) const;

    /// What lies under the view may have changed: the cached layer is made again before its next
    /// use.
    void MarkStale() { stale_ = true; }
    /// Frees the cached layer (made again when next drawn).
    void ReleaseLayer();
    /// Fills the view's `width` × `height` pixels of `cr` (the view's own coordinates) with the
    /// cached layer, making it first from what `cr` already shows under the view when it is
    /// stale.
    void DrawLayer(cairo_t* cr, int width, int height);
    /// The cached layer, for repainting parts of the view from it; null before DrawLayer.
    cairo_surface_t* Layer() const { return layer_; }

private:
    void MakeLayer(cairo_t* cr, int width, int height);

    std::string path_;       // the picture's file, loaded again for a new layer
    bool hasImage_ = false;  // readable, and it decoded when last tried
    int width_ = 0;
    int offsetX_ = 6;
    int offsetY_ = 6;
    double scale_ = 1.0;
    cairo_surface_t* layer_ = nullptr;
    bool stale_ = true;
};

}  // namespace VornUI
