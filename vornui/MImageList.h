// MImageList.h — a list of images (full paths, not skin-relative) cut in frames, drawn into item
// rectangles by index. UI thread, like the list controls that draw with it (animation ticks
// included: they are posted to the UI thread).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/Types.h"

namespace VornUI {

class MImageList {
public:
    struct Entry {
        cairo_surface_t* image = nullptr;
        int frameWidth = 0;
        int frameHeight = 0;
        int id = 0;
        int frames = 1;
        WideString path;
    };

    MImageList() = default;
    ~MImageList();
    MImageList(const MImageList&) = delete;
    MImageList& operator=(const MImageList&) = delete;

    /// Appends; returns the index, or -1 when the path is null or the image unreadable.
    int AddImage(const wchar_t* path, int id, int frames);
    /// Inserts before `index` (-1 appends); -1 for a null path or an index outside -1…count-1.
    int InsertImage(int index, const wchar_t* path, int id, int frames);
    void DrawItemIcon(cairo_t* cr, CRect rect, int index) { DrawItemIcon(cr, rect, index, 0); }
    /// Draws frame `frame` of image `index` centred in `rect`, at the drawing size when one is set.
    void DrawItemIcon(cairo_t* cr, CRect rect, int index, int frame);
    void SetDrawImgSize(int w, int h) { m_drawSize = {w, h}; }
    CSize GetIconSize() const;
    const Entry* GetItemImageData(int index) const;
    const Entry* GetImageDataByID(int id) const;
    WideString GetImagePath(int index) const;
    WideString GetImagePathByID(int id) const;
    int GetImageCount() const;
    void DelAllImages();

private:
    std::vector<Entry> m_entries;
    CSize m_drawSize;
};

}  // namespace VornUI
