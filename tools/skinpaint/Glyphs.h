// Glyphs.h — the line icons of the skin (tabs, page titles, function keys, window buttons),
// drawn with strokes in a square box so that every size stays crisp.
#pragma once

#include <cairo.h>

#include <string>

#include "Canvas.h"

namespace skinpaint {

/// Draws glyph `name` in the square (x, y, size) with colour `c`. Unknown names draw nothing and
/// return false.
bool DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, Rgba c);

}  // namespace skinpaint
