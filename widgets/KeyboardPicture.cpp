// KeyboardPicture.cpp — the keyboard view's picture and its cached layer.
#include "widgets/KeyboardPicture.h"

#include <unistd.h>

#include "vornui/DecodedImages.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {

KeyboardPicture::~KeyboardPicture() {
    ReleaseLayer();
}

bool KeyboardPicture::Load(const WideString& path) {
    // Decoded when the layer is first made: a view on a page that is built but not shown holds
    // no picture.
    path_ = Manager::SkinPath(path);
    hasImage_ = access(path_.c_str(), R_OK) == 0;
    stale_ = true;
    return hasImage_;
}

void KeyboardPicture::SetWidth(int width) {
    width_ = width;
    scale_ = 1.0;
    stale_ = true;
}

bool KeyboardPicture::SetScale(double scale) {
    if (!(scale > 0.0 && scale <= 1.0)) return false;
    scale_ = scale;
    stale_ = true;
    return true;
}

void KeyboardPicture::Place(const CRect& view) {
    stale_ = true;
    if (width_ <= 0 || view.IsRectEmpty()) return;
    offsetY_ = 0;
    offsetX_ = (view.Width() - int(width_ * scale_ + 0.5)) / 2;
}

CRect KeyboardPicture::ToView(const CRect& pictureRect) const {
    auto scaled = [this](int value) { return int(value * scale_ + (value < 0 ? -0.5 : 0.5)); };
    CRect r(scaled(pictureRect.left), scaled(pictureRect.top), scaled(pictureRect.right),
            scaled(pictureRect.bottom));
    r.OffsetRect(offsetX_, offsetY_);
    return r;
}

void KeyboardPicture::ReleaseLayer() {
    if (layer_) cairo_surface_destroy(layer_);
    layer_ = nullptr;
    stale_ = true;
}

void KeyboardPicture::DrawLayer(cairo_t* cr, int width, int height) {
    if (layer_ && !MRender::IsScaledImageOf(layer_, width, height)) stale_ = true;
    if (stale_ || !layer_) MakeLayer(cr, width, height);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, layer_, 0, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void KeyboardPicture::MakeLayer(cairo_t* cr, int width, int height) {
    // The background already lies in the target: keep it with the picture over it.
    MRender::FitScaledImage(layer_, width, height);
    // Where the view's (0, 0) lies in the target, in the target's toolkit pixels.
    double dx = 0, dy = 0;
    cairo_user_to_device(cr, &dx, &dy);
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
    dx /= scaleX;
    dy /= scaleY;
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    cairo_t* layer = cairo_create(layer_);
    cairo_set_operator(layer, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(layer, target, -dx, -dy);
    cairo_paint(layer);
    cairo_set_operator(layer, CAIRO_OPERATOR_OVER);
    // Decoded for the layer only (shared with any view making its layer at the same time) and let
    // go again: the layer shows all of it.
    cairo_surface_t* picture = hasImage_ ? MRender::LoadImageFromFile(path_) : nullptr;
    hasImage_ = picture != nullptr;  // a file that is not a picture after all shows none
    if (picture) {
        const int pw = cairo_image_surface_get_width(picture),
                  ph = cairo_image_surface_get_height(picture);
        MRender::DrawImage(layer, picture, ToView(CRect(0, 0, pw, ph)), CRect(0, 0, pw, ph));
        DecodedImages::Release(picture);
    }
    cairo_destroy(layer);
    cairo_surface_flush(layer_);
    stale_ = false;
}

}  // namespace VornUI
