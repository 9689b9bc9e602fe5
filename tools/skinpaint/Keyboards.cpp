// Keyboards.cpp — keyboard pictures: a dark body with one key cap per key rectangle.
#include "Keyboards.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Canvas.h"
#include "app/CatalogueFiles.h"
#include "base/TextConvert.h"

namespace skinpaint {

int PaintKeyboards(const std::string& layoutFolder, const std::string& outputFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A missing or unreadable folder returns 0. The error_code overloads here report failure
    // through `error` instead of throwing.
    if (!fs::is_directory(layoutFolder, error)) return 0;
    int drawn = 0;
    for (const auto& entry : fs::directory_iterator(layoutFolder, error)) {
        // Non-XML files, files the layout reader rejects, and layouts without a keyboard section
        // are skipped without a message.
        if (entry.path().extension() != ".xml") continue;
        // The program's own layout reader: the picture shows the rectangles the program uses.
        LayoutInfo layout;
        LayoutSections sections;
        if (!ReadLayoutFile(FromUtf8(entry.path().string()), layout, sections) ||
            !sections.keyboard)
            continue;
        const std::string image = ToUtf8(layout.picture.image);
        const int width = layout.picture.width, height = layout.picture.height;
        // A picture entry is refused when its name is empty, contains "..", or either side is
        // outside 1…4096. These are reported and skipped.
        if (image.empty() || image.find("..") != std::string::npos || width <= 0 || height <= 0 ||
            width > 4096 || height > 4096) {
            std::fprintf(stderr, "skinpaint: %s: no usable keyboard picture entry\n",
                         entry.path().c_str());
            continue;
        }
        bool ok = WritePng(outputFolder + "/" + image, width, height, [&](cairo_t* cr) {
            using namespace theme;
            // The body: a brushed dark shell with a lit rim.
            FillVertical(cr, 1, 1, width - 2, height - 2, 14, Hex(0x1C2535), Hex(0x0E131C));
            StrokeRound(cr, 1, 1, width - 2, height - 2, 14, Hex(0x2E3D55), 1.5);
            FillRound(cr, 5, 5, width - 10, height - 10, 10, Hex(0x0A0E15));
            for (const LayoutKey& key : layout.keys) {
                const LayoutRect& k = key.rect;
                // Keys with zero or negative width or height are skipped.
                if (k.right <= k.left || k.bottom <= k.top) continue;
                const std::string name = ToUtf8(key.name);
                double w = k.right - k.left, h = k.bottom - k.top;
                // The shadow is the cap's shape moved 1.5 down and drawn first, so only a strip
                // below the cap stays visible.
                FillRound(cr, k.left, k.top + 1.5, w, h, 5, Hex(0x05070B));  // shadow
                FillVertical(cr, k.left, k.top, w, h, 5, Hex(0x2B3648), Hex(0x1B2230));
                FillVertical(cr, k.left + 3, k.top + 2, w - 6, h - 8, 4, Hex(0x2F3B4F),
                             Hex(0x242E3F));
                StrokeRound(cr, k.left, k.top, w, h, 5, Hex(0x3A4A62, 0.8), 1.0);
                if (!name.empty()) {
                    // The font is 26% of the key's shorter side, clamped to 7…12. A 40×40 key gets
                    // 10.4 and a 60×30 key gets 7.8. A name longer than 6 characters then gets
                    // 0.85 of that, which can drop below 7; for example, 7 becomes 5.95.
                    double px = std::clamp(std::min(w, h) * 0.26, 7.0, 12.0);
                    if (name.size() > 6) px *= 0.85;
                    Text(cr, name, k.left + 3, k.top + 2, w - 6, h - 8, px, Hex(0xC9D4E2), 600);
                }
            }
        });
        // Only pictures that were actually written count toward the returned total.
        drawn += ok ? 1 : 0;
    }
    return drawn;
}

}  // namespace skinpaint
