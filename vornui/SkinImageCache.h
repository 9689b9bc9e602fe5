// SkinImageCache.h — the skin images one window has loaded: each file is loaded once, cut into
// its state frames, and shared by every control of the window that names it; the images live
// until the window's data is destroyed. UI thread, like the window.
#pragma once

#include <cairo.h>

#include <map>

#include "base/WideString.h"

namespace VornUI {

/// One loaded skin image, shared by every control of the window that names the same file.
struct ImgResInfo {
    cairo_surface_t* image = nullptr;
    int frameWidth = 0;
    int height = 0;
    int frames = 1;
    WideString file;
};

class SkinImageCache {
public:
    SkinImageCache() = default;
    ~SkinImageCache() { Clear(); }
    SkinImageCache(const SkinImageCache&) = delete;
    SkinImageCache& operator=(const SkinImageCache&) = delete;

    /// The image `file` (relative to the skin folder) cut in `frames`. The key is the name alone:
    /// a later request with another frame count gets the first record. Null when the file cannot
    /// be loaded (nothing is cached then). The record stays valid until Clear.
    ImgResInfo* Get(const wchar_t* file, int frames);
    /// Frees every image.
    void Clear();

private:
    std::map<WideString, ImgResInfo> m_images;
};

}  // namespace VornUI
