// PngFile.h — how the skin painter writes its pictures: PNG rows stored unfiltered. The program
// decodes its skin at every start, and a row filter (cairo's writer lets libpng choose Paeth for
// most rows) costs the decoder more than twice the work of the plain rows, for files only a few
// kilobytes smaller.
#pragma once

#include <cairo.h>

#include <string>

namespace skinpaint {

/// Writes an ARGB32 surface to `path`: RGB when every pixel is opaque, RGBA otherwise (straight,
/// not premultiplied, alpha), 8 bits a channel, no row filter. False when the file cannot be
/// written.
bool SavePng(cairo_surface_t* surface, const std::string& path);

}  // namespace skinpaint
