// Canvas.h — small drawing helpers of the skin painter: colours of the theme, rounded shapes,
// glows, text, and writing PNG files (folders made on the way).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace skinpaint {

/// 0xRRGGBB with an alpha 0…1.
struct Rgba {
    double r, g, b, a;
};
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);

/// The theme: a dark navy ground and the azure accent.
namespace theme {
inline const Rgba Ground = Hex(0x090D13);
inline const Rgba Panel = Hex(0x111824);
inline const Rgba Raised = Hex(0x18212F);
inline const Rgba Border = Hex(0x26344A);
inline const Rgba BorderHot = Hex(0x3E5878);
inline const Rgba Ink = Hex(0xE8EEF6);
inline const Rgba Muted = Hex(0x8A97A8);
inline const Rgba Accent = Hex(0x10A8FD);
inline const Rgba AccentLight = Hex(0x4CC4FF);
inline const Rgba AccentDark = Hex(0x0A7CC4);
inline const Rgba Disabled = Hex(0x2A313C);
inline const Rgba DisabledInk = Hex(0x5C6573);
}  // namespace theme

void Source(cairo_t* cr, Rgba c);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void FillRound(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c);
void StrokeRound(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c,
                 double width = 1.0);
void FillVertical(cairo_t* cr, double x, double y, double w, double h, double r, Rgba top,
                  Rgba bottom);
/// A soft halo around a rounded rectangle (drawn outside it).
void Glow(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c, int spread);
void Circle(cairo_t* cr, double cx, double cy, double radius, Rgba c);
void Ring(cairo_t* cr, double cx, double cy, double radius, Rgba c, double width);
/// Text centred in the box (pango; `weight` 400 regular, 600 semibold, 700 bold).
void Text(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double px,
          Rgba c, int weight = 600, const char* family = "Open Sans");

/// Makes a `width`×`height` ARGB image, lets `paint` draw it and writes it to `path`.
bool WritePng(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& paint);
/// Lets `paint` draw a `width`×`height` picture and writes it to `path` as SVG (vector shapes).
bool WriteSvg(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& paint);
/// `frames` frames side by side, each `fw`×`fh`, frame i painted by paint(cr, i) at (0,0).
bool WriteFrames(const std::string& path, int fw, int fh, int frames,
                 const std::function<void(cairo_t*, int)>& paint);

}  // namespace skinpaint
