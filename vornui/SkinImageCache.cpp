// SkinImageCache.cpp — skin images loaded once per window.
#include "vornui/SkinImageCache.h"

#include <algorithm>

#include "vornui/DecodedImages.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {

ImgResInfo* SkinImageCache::Get(const wchar_t* file, int frames) {
    if (!file || !*file) return nullptr;
    auto it = m_images.find(file);
    if (it != m_images.end()) return &it->second;
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!image) return nullptr;
    // A count below 1 is treated as 1; frameWidth is rounded down, so a 100-pixel-wide image in 3
    // frames gives 33.
    frames = std::max(1, frames);
    ImgResInfo info;
    info.image = image;
    info.frames = frames;
    info.frameWidth = cairo_image_surface_get_width(image) / frames;
    info.height = cairo_image_surface_get_height(image);
    info.file = file;
    // The returned pointer is into the map's node, which stays put as other files are added.
    return &(m_images[file] = info);
}

void SkinImageCache::Clear() {
    // Images are handed back through DecodedImages, not destroyed here.
    for (auto& [name, info] : m_images) DecodedImages::Release(info.image);
    m_images.clear();
}

}  // namespace VornUI
