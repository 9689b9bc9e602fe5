// Canvas.cpp — drawing helpers of the skin painter.
#include "Canvas.h"

#include "PngFile.h"

#include <cairo-svg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace skinpaint {

// Each 8-bit channel is scaled to 0…1, and bits above the low 24 are dropped. For example,
// 0x10A8FD gives r = 16/255 ≈ 0.063, g = 168/255 ≈ 0.659 and b = 253/255 ≈ 0.992.
Rgba Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// This is linear interpolation of all four channels, alpha included. t = 0 gives a, t = 1 gives b
// and 0.5 gives the midpoint; t is not clamped.
Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void Source(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the width and half the height so the corners never overlap. For
    // example, w = 20, h = 6, r = 5 becomes r = 3 and the short ends turn into semicircles.
    r = std::min({r, w / 2, h / 2});
    // A new sub-path keeps cairo from drawing a line from any current point to the first arc. The
    // four quarter arcs then run clockwise from the top-right corner, and cairo joins them with
    // the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillRound(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c) {
    RoundRect(cr, x, y, w, h, r);
    Source(cr, c);
    cairo_fill(cr);
}

void StrokeRound(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c,
                 double width) {
    // Cairo centres a stroke on its path, so moving the outline in by half the line width keeps
    // the whole stroke inside the box. Shrinking the radius by the same amount keeps the curve
    // concentric. With width 1.5, for example, the inset is 0.75.
    double inset = width / 2;
    RoundRect(cr, x + inset, y + inset, w - width, h - width, std::max(0.0, r - inset));
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void FillVertical(cairo_t* cr, double x, double y, double w, double h, double r, Rgba top,
                  Rgba bottom) {
    // The gradient runs only along y, from the box's top edge to its bottom edge in user space, so
    // x plays no part.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    RoundRect(cr, x, y, w, h, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The pattern can be released right after the fill because cairo_set_source keeps its own
    // reference for the context.
    cairo_pattern_destroy(p);
}

void Glow(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c, int spread) {
    // The halo is made of `spread` 1-unit rings, each one unit further out, drawn from the
    // outermost in. Alpha fades outward: with spread 3, ring 1 gets a·0.75·0.35 and ring 3 gets
    // a·0.25·0.35.
    for (int i = spread; i >= 1; --i) {
        Rgba layer = c;
        layer.a = c.a * (1.0 - double(i) / (spread + 1)) * 0.35;
        StrokeRound(cr, x - i, y - i, w + 2 * i, h + 2 * i, r + i, layer, 1.0);
    }
}

void Circle(cairo_t* cr, double cx, double cy, double radius, Rgba c) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    Source(cr, c);
    cairo_fill(cr);
}

void Ring(cairo_t* cr, double cx, double cy, double radius, Rgba c, double width) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Text(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double px,
          Rgba c, int weight, const char* family) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family);
    pango_font_description_set_weight(desc, PangoWeight(weight));
    // Pango sizes are in Pango units, so the pixel size is multiplied by PANGO_SCALE, and an
    // absolute size ignores the output resolution.
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centre the ink, not the line box: labels on small key caps sit in the visual middle.
    double tx = x + (w - ink.width) / 2 - ink.x;
    // Example: a box at y = 10 with h = 20, and ink 8 high starting 3 below the layout origin,
    // gives ty = 10 + 6 − 3 = 13.
    double ty = y + (h - ink.height) / 2 - ink.y;
    Source(cr, c);
    // The origin is rounded to whole pixels so glyph edges fall on the pixel grid.
    cairo_move_to(cr, std::round(tx), std::round(ty));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

bool WritePng(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& paint) {
    // The folders of `path` are made first. This overload throws on failure instead of returning
    // an error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    // The drawing context is released before the surface is saved. The surface is destroyed
    // whether or not SavePng succeeded.
    cairo_destroy(cr);
    bool ok = SavePng(surface, path);
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "skinpaint: cannot write %s\n", path.c_str());
    return ok;
}

bool WriteSvg(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& paint) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The SVG surface writes to `path` itself, and nothing is complete until cairo_surface_finish.
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), width, height);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    // Write errors show up in the surface status only after finishing, which is why the status is
    // read here and not earlier.
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "skinpaint: cannot write %s\n", path.c_str());
    return ok;
}

bool WriteFrames(const std::string& path, int fw, int fh, int frames,
                 const std::function<void(cairo_t*, int)>& paint) {
    // The strip is frames·fw wide. For example, fw = 32 with 4 frames gives 128 pixels, and frame
    // 2 is clipped to x 64…96 and shifted so that paint draws at (0, 0). save/restore drops the
    // clip and the shift before the next frame.
    return WritePng(path, fw * frames, fh, [&](cairo_t* cr) {
        for (int i = 0; i < frames; ++i) {
            cairo_save(cr);
            cairo_rectangle(cr, i * fw, 0, fw, fh);
            cairo_clip(cr);
            cairo_translate(cr, i * fw, 0);
            paint(cr, i);
            cairo_restore(cr);
        }
    });
}

}  // namespace skinpaint
