// CatalogueFiles.cpp — config.xml and layout file readers.
#include "app/CatalogueFiles.h"

#include <algorithm>
#include <climits>

#include "base/NumberText.h"
#include "markup/MarkupDocument.h"

namespace {

// Reads one attribute of the element the last FindElement stopped on as a decimal int; the
// document's position does not change.
int Decimal(const MarkupDocument& document, const wchar_t* name) {
    return ParseDecimal(document.GetAttribute(name));
}

// The parsed hexadecimal value is narrowed to int before it is stored.
int Hexadecimal(const MarkupDocument& document, const wchar_t* name) {
    return static_cast<int>(ParseHexadecimal(document.GetAttribute(name)));
}

// Each keyboard element adds one entry to keyboards, then each of its mode children adds one entry
// to interfaces. The mode entries reuse the same entry object, so they carry the keyboard's
// device_type and device_info, while name is replaced by the mode's product_name.
void ReadKeyboards(MarkupDocument& document, Catalogue& catalogue) {
    while (document.FindElement(L"keyboard")) {
        KeyboardEntry entry;
        entry.name = document.GetAttribute(L"name");
        entry.device_type = Decimal(document, L"device_type");
        entry.device_info = document.GetAttribute(L"device_info");
        // The copy pushed here is taken before the mode loop changes entry, so a keyboard's entry
        // holds only name, device_type and device_info as read here, with every other field as a
        // fresh KeyboardEntry has it.
        catalogue.keyboards.push_back(entry);
        // A keyboard without children has no element to leave, so the loop goes straight to the
        // next keyboard search and skips LeaveElement.
        if (!document.EnterElement()) continue;
        while (document.FindElement(L"mode")) {
            entry.mode = Decimal(document, L"value");
            entry.desc = document.GetAttribute(L"desc");
            entry.vid = Hexadecimal(document, L"vid");
            entry.pid = Hexadecimal(document, L"pid");
            entry.rev = Hexadecimal(document, L"rev");
            entry.name = document.GetAttribute(L"product_name");
            entry.hid_interface = document.GetAttribute(L"hid_interface");
            catalogue.interfaces.push_back(entry);
        }
        document.LeaveElement();
    }
}

// Expects the document on the software element. Its children are searched forward in the listed
// order, so a website placed after store is not found once store has been passed.
void ReadSoftware(MarkupDocument& document, SoftwareInfo& software) {
    software.version = document.GetAttribute(L"version");
    if (!document.EnterElement()) return;
    if (document.FindElement(L"website")) software.website_url = document.GetAttribute(L"url");
    if (document.FindElement(L"store")) software.store_url = document.GetAttribute(L"url");
    if (document.FindElement(L"upgrade")) {
        software.upgrade_url = document.GetAttribute(L"url");
        software.signature_key = document.GetAttribute(L"signature_key");
    }
    if (document.FindElement(L"copyright")) software.copyright = document.GetAttribute(L"info");
    document.LeaveElement();
}

// Each key element adds a LayoutKey and sets both code-indexed maps. When its row and column fall
// inside the matrix, it also fills one matrix cell. A later key with the same code replaces the
// map values of an earlier one, while keys keeps both.
void ReadKeys(MarkupDocument& document, LayoutInfo& layout) {
    while (document.FindElement(L"key")) {
        LayoutKey key;
        key.code = Hexadecimal(document, L"code");
        key.name = document.GetAttribute(L"name");
        key.desc = document.GetAttribute(L"desc");
        key.key_index = Decimal(document, L"key_index");
        key.light_index = Decimal(document, L"light_index");
        key.icon = document.GetAttribute(L"icon");
        // A row_col of "1#3" gives row 1 and column 3 (see ParseRowCol).
        ParseRowCol(document.GetAttribute(L"row_col"), key.row, key.column);
        key.rect = ParseRect(document.GetAttribute(L"rect"));
        layout.key_map[key.code] = key.key_index;
        layout.light_map[key.code] = key.key_index;
        // Cells outside the matrix (and texts that give no digit there) are left out of it; the
        // key itself still belongs to the layout.
        if (key.row >= 0 && key.row < LayoutInfo::kMatrixRows && key.column >= 0 &&
            key.column < LayoutInfo::kMatrixColumns) {
            // The matrix is row-major: row r, column c sits at r * kMatrixColumns + c. Only the
            // low byte of the code fits the cell, so a code of 0x1A4 is stored as 0xA4.
            layout.key_matrix[static_cast<size_t>(key.row * LayoutInfo::kMatrixColumns +
                                                  key.column)] =
                static_cast<uint8_t>(key.code & 0xFF);
        }
        // Moved last, after every field above has been read from key.
        layout.keys.push_back(std::move(key));
    }
}

}  // namespace

// Returns nothing unless the file loads and has a config element that can be entered. Because the
// search only moves forward, device.info must come before software for both to be read.
std::optional<Catalogue> ReadCatalogueFile(const WideString& path) {
    MarkupDocument document;
    if (!document.LoadFile(path) || !document.FindElement(L"config") || !document.EnterElement())
        return std::nullopt;
    Catalogue catalogue;
    // The device.info block is entered and left around the keyboard reader, so the software search
    // resumes at the config level.
    if (document.FindElement(L"device.info") && document.EnterElement()) {
        ReadKeyboards(document, catalogue);
        document.LeaveElement();
    }
    if (document.FindElement(L"software")) ReadSoftware(document, catalogue.software);
    return catalogue;
}

bool ReadLayoutFile(const WideString& path, LayoutInfo& layout, LayoutSections& sections) {
    // sections is reset even when the file then fails to load, so a failing call reports no parts.
    sections = {};
    MarkupDocument document;
    if (!document.LoadFile(path) || !document.FindElement(L"device.info") ||
        !document.EnterElement())
        return false;

    // page_flags is rebuilt only here. Keys and the settings view are offered whenever a menu
    // exists; macros and light are offered only when their attribute reads exactly 1. A layout
    // without a menu keeps the previous page_flags.
    if (document.FindElement(L"menu")) {
        sections.menu = true;
        layout.page_flags = kPageKeys | kPageSettingsView;
        if (Decimal(document, L"macro") == 1) layout.page_flags |= kPageMacros;
        if (Decimal(document, L"light_mode") == 1) layout.page_flags |= kPageLight;
    }
    if (document.FindElement(L"function")) {
        sections.function = true;
        layout.sleep_time_supported = Decimal(document, L"sleep_time") == 1;
    }
    if (document.FindElement(L"firmware")) {
        sections.firmware = true;
        layout.firmware_version = document.GetAttribute(L"version");
        layout.firmware_file = document.GetAttribute(L"file");
        layout.firmware_url = document.GetAttribute(L"url");
    }
    if (document.FindElement(L"light")) {
        sections.light = true;
        layout.rgb_keyboard = Decimal(document, L"rgb_keyboard") == 1;
        layout.default_mode = Decimal(document, L"default_mode");
        layout.default_brightness = Decimal(document, L"default_brightness");
        layout.default_speed = Decimal(document, L"default_speed");
        layout.brightness_max = Decimal(document, L"brightness_max");
        layout.speed_max = Decimal(document, L"speed_max");
        // The light modes are cleared only when a light part exists; each info child then adds one
        // mode with its name, mode and attribute.
        layout.light_modes.clear();
        if (document.EnterElement()) {
            while (document.FindElement(L"info")) {
                layout.light_modes.push_back({document.GetAttribute(L"name"),
                                              Decimal(document, L"mode"),
                                              Decimal(document, L"attribute")});
            }
            document.LeaveElement();
        }
    }

    // Key data is reset before the Keyboard search, so a layout without a Keyboard part ends with
    // no keys and a matrix full of kNoKey, not the previous keyboard's.
    layout.key_map.clear();
    layout.light_map.clear();
    layout.keys.clear();
    layout.row_count = 0;
    layout.col_count = 0;
    layout.key_matrix.fill(LayoutInfo::kNoKey);
    if (document.FindElement(L"Keyboard")) {
        sections.keyboard = true;
        layout.picture.xpos = Decimal(document, L"xpos");
        layout.picture.ypos = Decimal(document, L"ypos");
        layout.picture.width = Decimal(document, L"width");
        layout.picture.height = Decimal(document, L"height");
        layout.picture.image = document.GetAttribute(L"image");
        layout.row_count = Decimal(document, L"row_count");
        layout.col_count = Decimal(document, L"col_count");
        if (document.EnterElement()) {
            // Keys are read only from a KeyItems child. Each Enter is paired with a Leave, so the
            // document ends back at the device.info level.
            if (document.FindElement(L"KeyItems") && document.EnterElement()) {
                ReadKeys(document, layout);
                document.LeaveElement();
            }
            document.LeaveElement();
        }
    }
    // True once the root was found, whether or not any part was present.
    return true;
}

// Works by position, not by a separator. "2,7" gives row 2 and column 7, and "2,11" gives column
// 11. A single "5" gives row 5 and column 5, because the column text then starts at 0.
void ParseRowCol(const WideString& text, int& row, int& column) {
    row = ParseDecimal(text.substr(0, 1));
    if (text.size() == 3) {
        column = ParseDecimal(text.substr(2));
    } else {
        column = ParseDecimal(text.substr(text.size() >= 2 ? text.size() - 2 : 0));
    }
}

LayoutRect ParseRect(const WideString& text) {
    int values[4] = {0, 0, 0, 0};
    WideString rest = text;
    // Each of the first three values ends at the next '#'. A missing '#' leaves that value 0 and
    // the text untouched, so "5#6" reads as x 5, y 0, width 0, height 6.
    for (int i = 0; i < 3; ++i) {
        const size_t hash = rest.find(L'#');
        if (hash == WideString::npos) continue;  // 0 for this one; the text is left for the next
        values[i] = ParseDecimal(rest.substr(0, hash));
        rest = rest.substr(hash + 1);
    }
    values[3] = ParseDecimal(rest);
    // Each value may be anything an int holds, so the far sides are added in a wider type and
    // stop at the ends of the int range.
    const auto side = [](int start, int length) {
        return static_cast<int>(
            std::clamp<long long>(static_cast<long long>(start) + length, INT_MIN, INT_MAX));
    };
    // For example, "10#20#30#40" gives left 10, top 20, right 40 and bottom 60.
    return {values[0], values[1], side(values[0], values[2]), side(values[1], values[3])};
}
