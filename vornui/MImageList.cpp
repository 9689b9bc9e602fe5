// MImageList.cpp — image lists.
#include "vornui/MImageList.h"

#include <algorithm>

#include "vornui/DecodedImages.h"
#include "vornui/MRender.h"

namespace VornUI {

MImageList::~MImageList() {
    // The surfaces came from MRender::LoadImageFromFile, so they are given back through
    // DecodedImages::Release rather than destroyed directly.
    DelAllImages();
}

int MImageList::AddImage(const wchar_t* path, int id, int frames) {
    return InsertImage(-1, path, id, frames);
}

int MImageList::InsertImage(int index, const wchar_t* path, int id, int frames) {
    if (!path) return -1;
    // Only -1 appends. An index equal to the count is rejected, and the image is not loaded.
    if (index < -1 || index >= int(m_entries.size())) return -1;
    cairo_surface_t* image = MRender::LoadImageFromFile(WideString(path));
    if (!image) return -1;
    Entry e;
    e.image = image;
    // A frame count of zero or less is treated as one frame.
    e.frames = frames > 0 ? frames : 1;
    // Integer division drops leftover columns. Example: a 100-pixel strip with 3 frames gives
    // 33-pixel frames, and the last column is never drawn.
    e.frameWidth = cairo_image_surface_get_width(image) / e.frames;
    e.frameHeight = cairo_image_surface_get_height(image);
    e.id = id;
    e.path = path;
    if (index == -1) {
        // Any Entry pointer from GetItemImageData or GetImageDataByID may dangle after an insert,
        // because the vector can reallocate.
        m_entries.push_back(e);
        return int(m_entries.size()) - 1;
    }
    m_entries.insert(m_entries.begin() + index, e);
    return index;
}

void MImageList::DrawItemIcon(cairo_t* cr, CRect rect, int index, int frame) {
    if (index < 0 || index >= int(m_entries.size())) return;
    const Entry& e = m_entries[size_t(index)];
    // Each entry holds at least one frame, so this range is never empty.
    frame = std::clamp(frame, 0, e.frames - 1);
    // With a drawing size set, DrawImage stretches the frame's native pixels to that size.
    // Arguments 1 and 4 make GetOriginPoint centre the icon both ways.
    CSize size = m_drawSize.cx > 0 ? m_drawSize : CSize{e.frameWidth, e.frameHeight};
    CPoint at = MRender::GetOriginPoint(rect, size, 1, 4);
    MRender::DrawImage(cr, e.image, CRect(at.x, at.y, at.x + size.cx, at.y + size.cy),
                       CRect(frame * e.frameWidth, 0, (frame + 1) * e.frameWidth, e.frameHeight));
}

CSize MImageList::GetIconSize() const {
    // With no drawing size set, the first entry's frame size stands for the whole list, and an
    // empty list gives 0×0.
    if (m_drawSize.cx > 0) return m_drawSize;
    return m_entries.empty() ? CSize{} : CSize{m_entries[0].frameWidth, m_entries[0].frameHeight};
}

const MImageList::Entry* MImageList::GetItemImageData(int index) const {
    return index >= 0 && index < int(m_entries.size()) ? &m_entries[size_t(index)] : nullptr;
}

const MImageList::Entry* MImageList::GetImageDataByID(int id) const {
    // With duplicate ids, the first matching entry in list order is returned.
    for (const Entry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

WideString MImageList::GetImagePath(int index) const {
    const Entry* e = GetItemImageData(index);
    return e ? e->path : WideString();
}

WideString MImageList::GetImagePathByID(int id) const {
    const Entry* e = GetImageDataByID(id);
    return e ? e->path : WideString();
}

int MImageList::GetImageCount() const {
    return int(m_entries.size());
}

void MImageList::DelAllImages() {
    for (Entry& e : m_entries) DecodedImages::Release(e.image);
    m_entries.clear();
}

}  // namespace VornUI
