// MRender.cpp — cairo and pango drawing helpers.
#include "vornui/MRender.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "base/FilePath.h"
#include "base/LoadedLibrary.h"
#include "base/TextConvert.h"
#include "vornui/DecodedImages.h"
#include "vornui/Fonts.h"
#include "vornui/Manager.h"
#include "vornui/PangoLibrary.h"
#include "vornui/native/PixelScale.h"

namespace VornUI {
namespace {

/// gdk-pixbuf, mapped when a picture that is not a PNG is first read (the skins are PNGs, cairo
/// reads them; an animation or a JPEG is rare), so a start does not load it and its libraries.
struct PixbufLibrary {
    // Each pointer is looked up by name in the mapped library and stays null when it is not found.
    decltype(&gdk_pixbuf_new_from_file) newFromFile = nullptr;
    decltype(&gdk_pixbuf_get_width) width = nullptr;
    decltype(&gdk_pixbuf_get_height) height = nullptr;
    decltype(&gdk_pixbuf_get_n_channels) channels = nullptr;
    decltype(&gdk_pixbuf_get_rowstride) rowstride = nullptr;
    decltype(&gdk_pixbuf_read_pixels) pixels = nullptr;
    decltype(&gdk_pixbuf_animation_new_from_file) animationFromFile = nullptr;
    decltype(&gdk_pixbuf_animation_get_iter) iterator = nullptr;
    decltype(&gdk_pixbuf_animation_iter_get_pixbuf) iteratorPixbuf = nullptr;
    decltype(&gdk_pixbuf_animation_iter_get_delay_time) iteratorDelay = nullptr;
    decltype(&gdk_pixbuf_animation_iter_advance) iteratorAdvance = nullptr;
    decltype(&gdk_pixbuf_animation_is_static_image) isStatic = nullptr;
    // This is true only when every entry was found. Callers test it before using any pointer.
    bool loaded = false;
};

/// The library with every entry found, or one whose `loaded` is false. Any thread.
const PixbufLibrary& Pixbuf() {
    // A function-local static is initialised once, even when first reached from several threads.
    static const PixbufLibrary library = [] {
        PixbufLibrary l;
        const LoadedLibrary library("libgdk_pixbuf-2.0.so.0");
        // When the library is absent, every pointer stays null and `loaded` stays false, so only
        // PNG files can be read.
        if (!library.IsOpen()) return l;
        bool all = true;
        // Find runs before the `&&`, so every name is still looked up after a miss, and `all`
        // turns false on any miss.
        auto find = [&](auto& entry, const char* name) { all = library.Find(entry, name) && all; };
        find(l.newFromFile, "gdk_pixbuf_new_from_file");
        find(l.width, "gdk_pixbuf_get_width");
        find(l.height, "gdk_pixbuf_get_height");
        find(l.channels, "gdk_pixbuf_get_n_channels");
        find(l.rowstride, "gdk_pixbuf_get_rowstride");
        find(l.pixels, "gdk_pixbuf_read_pixels");
        find(l.animationFromFile, "gdk_pixbuf_animation_new_from_file");
        find(l.iterator, "gdk_pixbuf_animation_get_iter");
        find(l.iteratorPixbuf, "gdk_pixbuf_animation_iter_get_pixbuf");
        find(l.iteratorDelay, "gdk_pixbuf_animation_iter_get_delay_time");
        find(l.iteratorAdvance, "gdk_pixbuf_animation_iter_advance");
        find(l.isStatic, "gdk_pixbuf_animation_is_static_image");
        l.loaded = all;  // the library stays mapped for the pictures read later
        return l;
    }();
    return library;
}

/// Premultiplied cairo surface of a gdk-pixbuf image.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
    const PixbufLibrary& gdk = Pixbuf();
    // This is reached only when `loaded` is true, so all the pointers are set.
    int w = gdk.width(pixbuf), h = gdk.height(pixbuf);
    int channels = gdk.channels(pixbuf);
    int srcStride = gdk.rowstride(pixbuf);
    const guchar* src = gdk.pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The surface is flushed before its bytes are written directly.
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    // The two strides can differ, because cairo pads its rows. Each row is therefore addressed by
    // its own stride.
    int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) {
            const guchar* p = src + y * srcStride + x * channels;
            // An image with three channels has no alpha and counts as opaque.
            unsigned a = channels == 4 ? p[3] : 255;
            // Each colour is premultiplied and packed as one 32-bit ARGB word. Example: red 200
            // with alpha 128 is stored as 200*128/255 = 100.
            row[x] =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    // Marking the surface dirty tells cairo its pixels were written outside its own drawing calls.
    cairo_surface_mark_dirty(surface);
    return surface;
}

/// One pango context for all text: making a context per string costs more than laying it out.
/// UI thread (the toolkit draws only there).
PangoContext* SharedContext() {
    static PangoContext* context = [] {
        // The context is made once, on first use, and kept for the process.
        PangoContext* c = Pango().font_map_create_context(Pango().cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        // Pango keeps its own copy of the options, so they can be destroyed right away.
        Pango().cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        return c;
    }();
    return context;
}

PangoLayout* MakeLayout(cairo_t*, const WideString& text, const TextStyle& style, UINT format,
                        int width) {
    // The layout comes from the shared context; the cairo argument is not used. The caller owns
    // the one reference that is returned.
    PangoLayout* layout = Pango().layout_new(SharedContext());

    PangoFontDescription* desc = Pango().font_description_new();
    // Text is always drawn with the default face; a face set on a control is only remembered.
    Pango().font_description_set_family(
        desc,
        Fonts::ResolveFamily(style.face.empty() ? Manager::GetFontName() : style.face).c_str());
    // The size is in pixels and is at least 1. Example: 12 px becomes 12 * PANGO_SCALE.
    Pango().font_description_set_absolute_size(desc, std::max(1, style.sizePx) * PANGO_SCALE);
    if (style.style & FontStyleBold) Pango().font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
    if (style.style & FontStyleItalic) Pango().font_description_set_style(desc, PANGO_STYLE_ITALIC);
    Pango().layout_set_font_description(layout, desc);
    Pango().font_description_free(desc);

    // An attribute list is built only for underline or strikeout. The layout keeps its own
    // reference, so this one is dropped after setting it.
    if (style.style & (FontStyleUnderline | FontStyleStrikeout)) {
        PangoAttrList* attrs = Pango().attr_list_new();
        if (style.style & FontStyleUnderline)
            Pango().attr_list_insert(attrs, Pango().attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (style.style & FontStyleStrikeout)
            Pango().attr_list_insert(attrs, Pango().attr_strikethrough_new(TRUE));
        Pango().layout_set_attributes(layout, attrs);
        Pango().attr_list_unref(attrs);
    }
    std::string utf8 = ToUtf8(text);
    // The UTF-8 bytes are passed with an explicit length.
    Pango().layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    // Single-line text never wraps, even when word break is also set.
    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // Wrapping and the ellipsis both need a positive width. Without one, the text is laid out
    // unbounded. The ellipsis applies only when the text does not wrap.
    if (wrap && width > 0) {
        Pango().layout_set_width(layout, width * PANGO_SCALE);
        Pango().layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if ((format & DT_END_ELLIPSIS) && width > 0) {
        Pango().layout_set_width(layout, width * PANGO_SCALE);
        Pango().layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // In single-paragraph mode, line breaks in the text no longer start new lines.
    if (format & DT_SINGLELINE) Pango().layout_set_single_paragraph_mode(layout, TRUE);
    // Centre takes precedence over right when both flags are set.
    PangoAlignment align = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                 : PANGO_ALIGN_LEFT;
    Pango().layout_set_alignment(layout, align);
    return layout;
}

/// Laid-out texts by content and style: a control re-rendered over a new background draws the
/// same strings again, and shaping them is the dearest part of text. UI thread.
class LayoutCache {
public:
    // The key holds every input of MakeLayout, so two requests that match in all of them share one
    // layout. The cache owns that layout, and callers must not unref it.
    PangoLayout* Get(const WideString& text, const TextStyle& style, UINT format, int width) {
        Key key{text, style.face, style.sizePx, style.style, format, width};
        auto it = entries_.find(key);
        if (it != entries_.end()) return it->second;
        // At 1024 entries the whole cache is emptied rather than one entry evicted. A layout
        // obtained before that point must not be used after a later Get.
        if (entries_.size() >= 1024) Clear();
        PangoLayout* layout = MakeLayout(nullptr, text, style, format, width);
        entries_.emplace(std::move(key), layout);
        return layout;
    }
    void Clear() {
        for (auto& [key, layout] : entries_) g_object_unref(layout);
        entries_.clear();
    }

private:
    struct Key {
        WideString text;
        WideString face;
        int size, style;
        UINT format;
        int width;
        // std::tie compares the fields in order, giving std::map a strict ordering.
        bool operator<(const Key& o) const {
            return std::tie(text, face, size, style, format, width) <
                   std::tie(o.text, o.face, o.size, o.style, o.format, o.width);
        }
    };
    std::map<Key, PangoLayout*> entries_;
};

LayoutCache& Layouts() {
    static LayoutCache* cache = new LayoutCache;  // layouts live as long as the process
    return *cache;
}

cairo_t* MeasureContext() {
    // A 1×1 surface and its context are made once and never freed. Its only use is the first
    // argument of MakeLayout in CountMissingGlyphs.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

}  // namespace

cairo_surface_t* MRender::CreateScaledImage(int w, int h) {
    // The pixel size is the logical size times the scale. The device scale lets callers keep
    // drawing in logical units. Example: 100×40 at scale 2 gives a 200×80-pixel surface.
    int s = native::PixelScale();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * s, h * s);
    cairo_surface_set_device_scale(image, s, s);
    return image;
}

bool MRender::IsScaledImageOf(cairo_surface_t* image, int w, int h) {
    // A null image never matches. An image made before the scale changed stops matching once it
    // does.
    int s = native::PixelScale();
    return image && cairo_image_surface_get_width(image) == w * s &&
           cairo_image_surface_get_height(image) == h * s;
}

bool MRender::FitScaledImage(cairo_surface_t*& image, int w, int h) {
    // A fitting image is kept with its pixels. Otherwise the old one is destroyed and a blank one
    // made, and false tells the caller to redraw it.
    if (IsScaledImageOf(image, w, h)) return true;
    if (image) cairo_surface_destroy(image);
    image = CreateScaledImage(w, h);
    return false;
}

namespace {

void Transition(cairo_t* cr, const CRect& rect, DWORD colour, int startAlpha, int endAlpha,
                bool vertical) {
    // One 1-pixel line is drawn per row (vertical) or per column.
    int lines = vertical ? rect.Height() : rect.Width();
    if (lines <= 0) return;
    for (int i = 0; i < lines; ++i) {
        // The alpha runs linearly from the start value on the first line to the end value on the
        // last. Example: 5 lines from 0 to 255 give 0, 63, 127, 191 and 255. A single line takes
        // the start value and avoids dividing by zero.
        int alpha =
            lines == 1 ? startAlpha : startAlpha + (endAlpha - startAlpha) * i / (lines - 1);
        // Inputs outside 0…255 are clamped.
        alpha = std::clamp(alpha, 0, 255);
        CRect line = vertical ? CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1)
                              : CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom);
        MRender::FillSolidRect(cr, line, ArgbFromColorRef(colour, BYTE(alpha)));
    }
}

}  // namespace

void MRender::SetSourceArgb(cairo_t* cr, Color argb) {
    // The colour is read as 0xAARRGGBB and not premultiplied. Example: 0x80FF0000 gives red 1.0 at
    // alpha about 0.5.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

cairo_surface_t* MRender::LoadImageFromFile(const std::string& path) {
    // The lambda runs only when DecodedImages::Get calls it with the file. MImageList gives these
    // surfaces back through DecodedImages::Release.
    return DecodedImages::Get(path, [](const std::string& file) -> cairo_surface_t* {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
        // Cairo returns an error surface rather than null, so a failed read must still be
        // destroyed.
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
        cairo_surface_destroy(surface);
        // Not a PNG: let gdk-pixbuf try (GIF, JPEG, BMP …).
        if (!Pixbuf().loaded) return nullptr;
        GdkPixbuf* pixbuf = Pixbuf().newFromFile(file.c_str(), nullptr);
        if (!pixbuf) return nullptr;
        surface = SurfaceFromPixbuf(pixbuf);
        g_object_unref(pixbuf);
        return surface;
    });
}

cairo_surface_t* MRender::LoadImageFromFile(const WideString& path) {
    // The wide path is converted to a file-system path first.
    return LoadImageFromFile(ToFileSystemPath(path));
}

std::vector<cairo_surface_t*> MRender::LoadAnimationFrames(const std::string& path,
                                                           std::vector<int>* delaysMs) {
    // The result is empty when gdk-pixbuf is unavailable or the file cannot be read. The caller
    // owns and destroys every returned surface.
    std::vector<cairo_surface_t*> frames;
    const PixbufLibrary& gdk = Pixbuf();
    if (!gdk.loaded) return frames;
    GdkPixbufAnimation* animation = gdk.animationFromFile(path.c_str(), nullptr);
    if (!animation) return frames;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal clock{1, 0};
    GdkPixbufAnimationIter* iter = gdk.iterator(animation, &clock);
    // Equal width and format give equal strides, so h * stride bytes of `a` can be compared with
    // `b`.
    auto samePixels = [](cairo_surface_t* a, cairo_surface_t* b) {
        int h = cairo_image_surface_get_height(a);
        return cairo_image_surface_get_height(b) == h &&
               cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
               std::equal(cairo_image_surface_get_data(a),
                          cairo_image_surface_get_data(a) + h * cairo_image_surface_get_stride(a),
                          cairo_image_surface_get_data(b));
    };
    // The iterator loops for ever; the animation has come round when frame 0 shows again.
    while (frames.size() < 256) {
        // The frame's pixbuf is converted to a new surface.
        cairo_surface_t* frame = SurfaceFromPixbuf(gdk.iteratorPixbuf(iter));
        // Any later frame with the same pixels as the first ends the list, and its copy is
        // destroyed.
        if (!frames.empty() && samePixels(frame, frames.front())) {
            cairo_surface_destroy(frame);
            break;
        }
        frames.push_back(frame);
        int delay = gdk.iteratorDelay(iter);
        // A negative delay (a frame shown for ever) is recorded as 100 ms.
        if (delaysMs) delaysMs->push_back(delay < 0 ? 100 : delay);
        // A frame shown for ever, or a static image, ends the loop after that frame, so a still
        // picture gives one frame.
        if (delay < 0 || gdk.isStatic(animation)) break;
        // Glib time values count microseconds, so milliseconds are multiplied by 1000.
        g_time_val_add(&clock, glong(delay) * 1000);
        gdk.iteratorAdvance(iter, &clock);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_unref(iter);
    g_object_unref(animation);
    return frames;
}

void MRender::DrawImage(cairo_t* cr, cairo_surface_t* image, const CRect& dst, const CRect& src) {
    // A null image, or an empty source or destination, draws nothing.
    if (!image || dst.IsRectEmpty() || src.IsRectEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
    // The clip keeps the padded, scaled source inside `dst`.
    cairo_clip(cr);
    // Sample only inside the source part, so stretched edges never bleed in their neighbours.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(image, src.left, src.top, src.Width(), src.Height());
    cairo_translate(cr, dst.left, dst.top);
    bool scaled = dst.Width() != src.Width() || dst.Height() != src.Height();
    if (scaled)
        cairo_scale(cr, double(dst.Width()) / src.Width(), double(dst.Height()) / src.Height());
    cairo_set_source_surface(cr, part, 0, 0);
    // Padding repeats the edge pixels of the part, so filtering at the border samples the part's
    // own pixels.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             scaled ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    // The part is destroyed only after the restore, once the context has let go of it as its
    // source.
    cairo_surface_destroy(part);
}

void MRender::DrawImageFrameMID(cairo_t* cr, cairo_surface_t* image, const CRect& d, int sx, int sy,
                                int sw, int sh, int l, int t, int r, int b) {
    if (!image) return;
    // Corners never exceed half of either rectangle.
    l = std::min({l, sw / 2, d.Width() / 2});
    r = std::min({r, sw / 2, d.Width() / 2});
    t = std::min({t, sh / 2, d.Height() / 2});
    b = std::min({b, sh / 2, d.Height() / 2});
    // These are the exclusive right and bottom edges of the source part.
    int sx2 = sx + sw, sy2 = sy + sh;
    auto part = [&](int dl, int dt, int dr, int db, int ssl, int sst, int ssr, int ssb) {
        // DrawImage skips a part with zero width or height, so a destination no bigger than its
        // corners draws only the corners.
        DrawImage(cr, image, CRect(dl, dt, dr, db), CRect(ssl, sst, ssr, ssb));
    };
    // Order: top-left, left, bottom-left, top, top-right, right, bottom-right, bottom, middle.
    part(d.left, d.top, d.left + l, d.top + t, sx, sy, sx + l, sy + t);
    part(d.left, d.top + t, d.left + l, d.bottom - b, sx, sy + t, sx + l, sy2 - b);
    part(d.left, d.bottom - b, d.left + l, d.bottom, sx, sy2 - b, sx + l, sy2);
    part(d.left + l, d.top, d.right - r, d.top + t, sx + l, sy, sx2 - r, sy + t);
    part(d.right - r, d.top, d.right, d.top + t, sx2 - r, sy, sx2, sy + t);
    part(d.right - r, d.top + t, d.right, d.bottom - b, sx2 - r, sy + t, sx2, sy2 - b);
    part(d.right - r, d.bottom - b, d.right, d.bottom, sx2 - r, sy2 - b, sx2, sy2);
    part(d.left + l, d.bottom - b, d.right - r, d.bottom, sx + l, sy2 - b, sx2 - r, sy2);
    part(d.left + l, d.top + t, d.right - r, d.bottom - b, sx + l, sy + t, sx2 - r, sy2 - b);
}

void MRender::DrawImageFrame(cairo_t* cr, cairo_surface_t* image, const CRect& dst, int sx, int sy,
                             int sw, int sh, int corner) {
    // The same corner size is used on all four sides.
    DrawImageFrameMID(cr, image, dst, sx, sy, sw, sh, corner, corner, corner, corner);
}

void MRender::FillSolidRect(cairo_t* cr, const CRect& rect, Color argb) {
    // Save and restore keep the colour from staying as the caller's source.
    cairo_save(cr);
    SetSourceArgb(cr, argb);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void MRender::DrawGradient(cairo_t* cr, const CRect& rect, Color from, Color to, bool vertical) {
    cairo_save(cr);
    // The gradient spans the rectangle's own top-to-bottom (vertical) or left-to-right extent, so
    // it fits the rectangle wherever it lies.
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                        : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
    auto stop = [&](double at, Color c) {
        // The stops split the colour the same way SetSourceArgb does.
        cairo_pattern_add_color_stop_rgba(pattern, at, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                          ((c >> 24) & 0xFF) / 255.0);
    };
    stop(0, from);
    stop(1, to);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

void MRender::DrawVerticalTransition(cairo_t* cr, const CRect& rect, DWORD colour, int a0, int a1) {
    // The first alpha applies to the top row and the second to the bottom row.
    Transition(cr, rect, colour, a0, a1, true);
}

void MRender::DrawHorizontalTransition(cairo_t* cr, const CRect& rect, DWORD colour, int a0,
                                       int a1) {
    // The first alpha applies to the left column and the second to the right column.
    Transition(cr, rect, colour, a0, a1, false);
}

void MRender::DrawRightBottomTransition(cairo_t* cr, const CRect& rect, DWORD colour, int a0,
                                        int a1) {
    // Fades towards the bottom-right corner: each pixel's alpha follows its distance along the
    // diagonal.
    int span = rect.Width() + rect.Height() - 2;
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x) {
            int alpha = span <= 0 ? a0 : a0 + (a1 - a0) * (x + y) / span;
            FillSolidRect(cr,
                          CRect(rect.left + x, rect.top + y, rect.left + x + 1, rect.top + y + 1),
                          ArgbFromColorRef(colour, BYTE(std::clamp(alpha, 0, 255))));
        }
}

void MRender::DrawRoundRectangle(cairo_t* cr, const CRect& rect, int radius, Color argb, bool fill,
                                 double lineWidth) {
    cairo_save(cr);
    // A stroked outline is inset by half the line width, so the line stays inside `rect`.
    double inset = fill ? 0 : lineWidth / 2;
    double x = rect.left + inset, y = rect.top + inset, w = rect.Width() - 2 * inset,
           h = rect.Height() - 2 * inset;
    // The radius is limited to half the width and height. Example: radius 20 on a 30-pixel-high
    // filled rectangle becomes 15.
    double r = std::min<double>({double(radius), w / 2, h / 2});
    cairo_new_sub_path(cr);
    // The four quarter arcs run clockwise from the top-right corner.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    SetSourceArgb(cr, argb);
    if (fill) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void MRender::DrawRectangle(cairo_t* cr, const CRect& rect, Color argb, double lineWidth) {
    cairo_save(cr);
    SetSourceArgb(cr, argb);
    cairo_set_line_width(cr, lineWidth);
    // A half-width inset puts a 1-pixel line on pixel centres. Example: a rectangle from 0 to 10
    // is stroked at 0.5 and 9.5.
    cairo_rectangle(cr, rect.left + lineWidth / 2, rect.top + lineWidth / 2,
                    rect.Width() - lineWidth, rect.Height() - lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void MRender::DrawTextW(cairo_t* cr, const CRect& rect, const WideString& text, Color argb,
                        const TextStyle& style, UINT format) {
    if (text.empty() || rect.IsRectEmpty()) return;
    // Only wrapping or ellipsised text is laid out at the rectangle's width. Other text is laid
    // out unbounded with -1.
    bool boxedFormat = (format & (DT_WORDBREAK | DT_END_ELLIPSIS)) != 0;
    PangoLayout* layout = Layouts().Get(text, style, format, boxedFormat ? rect.Width() : -1);
    int w = 0, h = 0;
    Pango().layout_get_pixel_size(layout, &w, &h);
    // When Pango has a width, it aligns lines itself, so x stays at the left edge.
    bool boxed = Pango().layout_get_width(layout) > 0;
    int x = rect.left;
    if (!boxed) {
        // Example: text 40 pixels wide centred in a 100-pixel-wide rectangle starts 30 pixels in.
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - w;
    }
    int y = rect.top;
    // Vertical placement uses the measured height. Nothing clips the text to `rect`.
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - h) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - h;
    cairo_save(cr);
    SetSourceArgb(cr, argb);
    cairo_move_to(cr, x, y);
    Pango().cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

CSize MRender::GetTextBounds(const WideString& text, const TextStyle& style, UINT format,
                             int maxWidth) {
    // Empty text measures 0×0 without building a layout.
    if (text.empty()) return {};
    // maxWidth is used unchanged as the layout width. Text measured and then drawn with the same
    // style, flags and width reuses one cached layout.
    PangoLayout* layout = Layouts().Get(text, style, format, maxWidth);
    int w = 0, h = 0;
    Pango().layout_get_pixel_size(layout, &w, &h);
    return {w, h};
}

int MRender::CountMissingGlyphs(const WideString& text, const TextStyle& style) {
    if (text.empty()) return 0;
    // The layout is built outside the cache as one line and freed right after counting.
    PangoLayout* layout = MakeLayout(MeasureContext(), text, style, DT_SINGLELINE, -1);
    // The count is of characters that have no glyph in the resolved font.
    int missing = Pango().layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    return missing;
}

CPoint MRender::GetOriginPoint(const CRect& rect, CSize size, UINT hAlign, UINT vAlign) {
    int x = rect.left, y = rect.top;
    // hAlign 1 centres and 2 aligns right; any other value aligns left. vAlign 4 centres and 8
    // aligns to the bottom; any other value aligns to the top. Example: size 30 centred in a
    // rectangle from 0 to 100 starts at 35. A size larger than the rectangle gives a point before
    // its start.
    if (hAlign == 1)
        x = rect.left + (rect.Width() - size.cx) / 2;
    else if (hAlign == 2)
        x = rect.right - size.cx;
    if (vAlign == 4)
        y = rect.top + (rect.Height() - size.cy) / 2;
    else if (vAlign == 8)
        y = rect.bottom - size.cy;
    return {x, y};
}

void MRender::CheckAlphaColor(DWORD& colour) {
    // When all the colour bits are zero, the lowest bit is set and the alpha byte is left as it
    // was. Example: 0xFF000000 becomes 0xFF000001.
    if ((colour & 0xFFFFFF) == 0) colour |= 1;
}

bool MRender::SaveBitmapToFile(cairo_surface_t* surface, const std::string& path) {
    // The file is always written as PNG. A null surface or a failed write gives false.
    return surface && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace VornUI
