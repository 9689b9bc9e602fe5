// MRender.h — the static drawing helpers every control paints with: images and nine-grid frames,
// fills, gradients and alpha ramps, rounded rectangles, text drawing and measuring (pango, with
// font fallback for CJK and Cyrillic), and box alignment. Any thread on its own surfaces.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

/// Text format flags (the values of the Windows text-drawing flags, so alignments combine).
enum : UINT {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_TOP = 0x0,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_END_ELLIPSIS = 0x8000,
};

/// Font style bits.
enum : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

struct TextStyle {
    WideString face;  // empty: the default face of Manager
    int sizePx = 14;
    int style = FontStyleRegular;
};

class MRender {
public:
    /// An ARGB32 image of `w` × `h` toolkit pixels at the screen's pixel scale
    /// (native::PixelScale() device pixels each way per toolkit pixel): drawn on in toolkit
    /// pixels, sharp on a HiDPI screen. Window canvases and control caches. Caller destroys.
    static cairo_surface_t* CreateScaledImage(int w, int h);
    /// `image` is a scaled image of `w` × `h` toolkit pixels at the current scale.
    static bool IsScaledImageOf(cairo_surface_t* image, int w, int h);
    /// Keeps `image` when it is a scaled image of `w` × `h`, else replaces it (destroying the old
    /// one) with a new, cleared one. True when it was kept.
    static bool FitScaledImage(cairo_surface_t*& image, int w, int h);
    /// A PNG file (or another format gdk-pixbuf reads) as an ARGB32 surface, or null. The
    /// surface is shared with everyone else who loaded the same file (DecodedImages): the caller
    /// destroys its reference and never draws on it.
    static cairo_surface_t* LoadImageFromFile(const std::string& path);
    static cairo_surface_t* LoadImageFromFile(const WideString& path);
    /// Every frame of a GIF (or any image gdk-pixbuf reads) with its delay in ms; empty on failure.
    static std::vector<cairo_surface_t*> LoadAnimationFrames(const std::string& path,
                                                             std::vector<int>* delaysMs);

    /// Draws `src` of `image` scaled into `dst`.
    static void DrawImage(cairo_t* cr, cairo_surface_t* image, const CRect& dst, const CRect& src);
    /// Nine-grid: corners of `corner` pixels unscaled, edges stretched one way, the middle both.
    static void DrawImageFrame(cairo_t* cr, cairo_surface_t* image, const CRect& dst, int srcX,
                               int srcY, int srcW, int srcH, int corner);
    /// Nine-grid with four separate margins.
    static void DrawImageFrameMID(cairo_t* cr, cairo_surface_t* image, const CRect& dst, int srcX,
                                  int srcY, int srcW, int srcH, int left, int top, int right,
                                  int bottom);

    static void FillSolidRect(cairo_t* cr, const CRect& rect, Color argb);
    static void DrawColor(cairo_t* cr, const CRect& rect, Color argb) {
        FillSolidRect(cr, rect, argb);
    }
    static void DrawGradient(cairo_t* cr, const CRect& rect, Color from, Color to, bool vertical);
    /// `colour` (0x00BBGGRR) laid over what is there with alpha going from `startAlpha` to
    /// `endAlpha` (0…255) row by row (vertical) or column by column (horizontal), constant per
    /// line.
    static void DrawVerticalTransition(cairo_t* cr, const CRect& rect, DWORD colour, int startAlpha,
                                       int endAlpha);
    static void DrawHorizontalTransition(cairo_t* cr, const CRect& rect, DWORD colour,
                                         int startAlpha, int endAlpha);
    static void DrawRightBottomTransition(cairo_t* cr, const CRect& rect, DWORD colour,
                                          int startAlpha, int endAlpha);
    static void DrawRoundRectangle(cairo_t* cr, const CRect& rect, int radius, Color argb,
                                   bool fill, double lineWidth = 1.0);
    static void DrawRectangle(cairo_t* cr, const CRect& rect, Color argb, double lineWidth = 1.0);

    /// Draws `text` in `rect` with `format` (DT_*). Single-line text does not wrap; DT_WORDBREAK
    /// wraps at `rect`'s width. Characters the face lacks come from a fallback face.
    static void DrawTextW(cairo_t* cr, const CRect& rect, const WideString& text, Color argb,
                          const TextStyle& style, UINT format);
    /// Size of `text` laid out as DrawTextW would (wrapped at `maxWidth` with DT_WORDBREAK).
    static CSize GetTextBounds(const WideString& text, const TextStyle& style,
                               UINT format = DT_SINGLELINE, int maxWidth = -1);
    /// Characters of `text` no installed face can draw (shown as boxes); 0 when all render.
    static int CountMissingGlyphs(const WideString& text, const TextStyle& style);
    /// Top-left of a box of `size` aligned in `rect` (horizontal 0/1/2, vertical 0/4/8).
    static CPoint GetOriginPoint(const CRect& rect, CSize size, UINT hAlign, UINT vAlign);
    /// A colour whose low 24 bits are 0 becomes 1, so black survives colour-key transparency.
    static void CheckAlphaColor(DWORD& colour);
    static bool SaveBitmapToFile(cairo_surface_t* surface, const std::string& path);

    static void SetSourceArgb(cairo_t* cr, Color argb);
};

}  // namespace VornUI
