// PngFile.cpp — unfiltered PNG files through libpng.
#include "PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace skinpaint {
namespace {

// True only when every pixel's alpha byte is 0xFF, which lets SavePng drop the alpha channel. Each
// pixel is read as one native 32-bit word, the way cairo stores ARGB32, so alpha is the top byte.
// Rows are addressed through `stride` because it can exceed width × 4.
bool Opaque(const unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

/// One premultiplied ARGB pixel as straight R, G, B (and A).
void Unpremultiply(std::uint32_t pixel, unsigned char* out, bool alpha) {
    const unsigned a = pixel >> 24;
    const unsigned channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    for (int i = 0; i < 3; ++i)
        out[i] = a == 0 ? 0 : static_cast<unsigned char>((channels[i] * 255 + a / 2) / a);
    if (alpha) out[3] = static_cast<unsigned char>(a);
}

}  // namespace

bool SavePng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // This is checked before the file is opened, so a surface with no data or with another format
    // leaves no file behind.
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
    const bool alpha = !Opaque(data, width, height, stride);
    const int channels = alpha ? 4 : 3;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<unsigned char> row(std::size_t(width) * channels);
    bool ok = false;
    // libpng jumps back here on any write error, leaving `ok` false. If either struct could not be
    // created, `info` is null, the block is skipped and the call fails.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Turns off libpng's per-row filter choice, so every row is stored as plain bytes.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x)
                Unpremultiply(pixels[x], &row[std::size_t(x) * channels], alpha);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // The structs are released on every path, including after an error jump.
    png_destroy_write_struct(&png, &info);
    // The close result is checked as well, so a failed final flush also counts as a failure. A
    // file cut short by an error stays on disk.
    return std::fclose(file) == 0 && ok;
}

}  // namespace skinpaint
