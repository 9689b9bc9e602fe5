// Fuzz target: config.xml and the layout files. Any file must read without fault; a layout that
// does not read leaves the model as it was; a layout that reads gives a key matrix that holds
// only its own keys, each in the cell its row_col names, and key rectangles whose far sides are
// never left of or above their near sides when the sizes are not negative.
#include <algorithm>
#include <climits>

#include "FuzzSupport.h"
#include "app/CatalogueFiles.h"
#include "base/NumberText.h"
#include "base/TextConvert.h"

namespace {

// A model with every field set, so a refused file can be seen to leave it alone.
LayoutInfo FilledLayout() {
    LayoutInfo layout;
    layout.page_flags = 7;
    layout.firmware_version = L"1.0";
    layout.default_mode = 3;
    layout.light_modes.push_back({L"wave", 1, 2});
    layout.picture.width = 640;
    layout.row_count = 6;
    layout.keys.push_back({});
    layout.key_map[4] = 1;
    layout.key_matrix.fill(4);
    return layout;
}

bool SameLayout(const LayoutInfo& a, const LayoutInfo& b) {
    return a.page_flags == b.page_flags && a.firmware_version == b.firmware_version &&
           a.default_mode == b.default_mode && a.light_modes.size() == b.light_modes.size() &&
           a.picture.width == b.picture.width && a.row_count == b.row_count &&
           a.keys.size() == b.keys.size() && a.key_map == b.key_map && a.key_matrix == b.key_matrix;
}

void CheckRect(std::string_view bytes) {
    const WideString text = FromUtf8(bytes);
    const LayoutRect rect = ParseRect(text);
    // With four "#"-separated numbers the sizes are the last two.
    size_t hashes = 0;
    for (wchar_t c : text) hashes += c == L'#';
    if (hashes != 3) return;
    const size_t third = text.rfind(L'#');
    const size_t second = text.rfind(L'#', third - 1);
    const long long width = ParseDecimal(text.substr(second + 1, third - second - 1));
    const long long height = ParseDecimal(text.substr(third + 1));
    const auto expected = [](long long start, long long size) {
        return static_cast<int>(std::clamp<long long>(start + size, INT_MIN, INT_MAX));
    };
    FUZZ_CHECK(rect.right == expected(rect.left, width), text);
    FUZZ_CHECK(rect.bottom == expected(rect.top, height), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size < 256) CheckRect(bytes);
    const WideString path = FromUtf8(WriteScratchFile("read.xml", bytes));

    if (const std::optional<Catalogue> catalogue = ReadCatalogueFile(path)) {
        for (const KeyboardEntry& entry : catalogue->interfaces) FUZZ_CHECK(entry.connected == 0);
    }

    LayoutInfo layout = FilledLayout();
    LayoutSections sections;
    if (!ReadLayoutFile(path, layout, sections)) {
        FUZZ_CHECK(SameLayout(layout, FilledLayout()), "a refused layout changed the model");
        return 0;
    }
    for (size_t cell = 0; cell < layout.key_matrix.size(); ++cell) {
        const uint8_t code = layout.key_matrix[cell];
        if (code == LayoutInfo::kNoKey) continue;
        const int row = static_cast<int>(cell) / LayoutInfo::kMatrixColumns;
        const int column = static_cast<int>(cell) % LayoutInfo::kMatrixColumns;
        bool found = false;
        for (const LayoutKey& key : layout.keys)
            found |= key.row == row && key.column == column && (key.code & 0xFF) == code;
        FUZZ_CHECK(found, "matrix cell " + std::to_string(cell) + " holds no key of the file");
    }
    for (const LayoutKey& key : layout.keys) {
        FUZZ_CHECK(layout.key_map.count(key.code) == 1);
        FUZZ_CHECK(layout.light_map.count(key.code) == 1);
    }
    return 0;
}
