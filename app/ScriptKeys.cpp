// ScriptKeys.cpp — finding keys by code, name or description.
#include "app/ScriptKeys.h"

#include <cstdio>
#include <cwctype>

#include "base/TextConvert.h"

namespace script {
namespace {

// Lowers each character with towlower so that FindKey matches names and descriptions without
// regard to letter case; both sides of each comparison go through it.
WideString Lower(const WideString& text) {
    WideString lower = text;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
    return lower;
}

/// A code written as "0x" and one or two hex digits.
bool ParseCode(const std::string& id, int& code) {
    // Only "0x" plus one or two hex digits counts as a code, so "0x4" and "0x04" both parse, while
    // "0x", "0x123" or "0xZZ" are not codes and FindKey then looks them up as names.
    if (id.size() < 3 || id.size() > 4 || id[0] != '0' || (id[1] != 'x' && id[1] != 'X'))
        return false;
    code = 0;
    for (size_t i = 2; i < id.size(); ++i) {
        const char c = id[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        // Builds the value digit by digit; "0x1F" gives 0*16+1 = 1, then 1*16+15 = 31.
        code = code * 16 + digit;
    }
    return true;
}

}  // namespace

std::string KeyCodeText(int keyCode) {
    char text[8];
    // Masks to the low byte so the text always has exactly two digits; 0x104 prints "0x04", and
    // the result fits the 8-byte buffer.
    std::snprintf(text, sizeof text, "0x%02X", keyCode & 0xFF);
    return text;
}

std::string Quoted(const std::string& text, size_t most) {
    if (text.size() <= most) return "'" + text + "'";
    size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "'" + text.substr(0, cut) + "…'";
}

bool FindKey(const LayoutInfo& layout, const std::string& id, int& keyCode, std::string& error) {
    int code = 0;
    // A text that parses as a code is only ever compared with key codes, never with names.
    if (ParseCode(id, code)) {
        for (const LayoutKey& key : layout.keys) {
            if (key.code == code) {
                keyCode = code;
                return true;
            }
        }
        error = "the keyboard has no key " + KeyCodeText(code);
        return false;
    }
    const WideString wanted = Lower(FromUtf8(id));
    std::vector<const LayoutKey*> found;
    for (const LayoutKey& key : layout.keys) {
        // Each key is tested once against both its name and its description, so a key matching
        // both is still counted once; two distinct matching keys make the name ambiguous.
        if (Lower(key.name) == wanted || Lower(key.desc) == wanted) found.push_back(&key);
    }
    if (found.size() == 1) {
        keyCode = found[0]->code;
        return true;
    }
    if (found.empty()) {
        error = "the keyboard has no key named " + Quoted(id) + " (ListKeys lists them)";
        return false;
    }
    error = "several keys are named " + Quoted(id) + "; give one of their codes:";
    for (const LayoutKey* key : found)
        error += " " + KeyCodeText(key->code) + " (" + ToUtf8(key->desc) + ")";
    return false;
}

bool ReadKeyColours(const LayoutInfo& layout,
                    const std::vector<std::pair<std::string, uint32_t>>& map,
                    std::vector<std::pair<int, uint32_t>>& colours, std::string& error) {
    // Cleared first; after a failure `colours` holds the entries read before the bad one.
    colours.clear();
    for (const auto& [id, rgb] : map) {
        int code = 0;
        if (!FindKey(layout, id, code, error)) return false;
        // The key is looked up before its colour is checked, so an unknown key is reported even
        // when its colour is also out of range.
        if (rgb > 0xFFFFFF) {
            char text[80];
            std::snprintf(text, sizeof text, "colour 0x%X of key '%s' is not 0xRRGGBB", rgb,
                          id.size() < 20 ? id.c_str() : "…");
            error = text;
            return false;
        }
        bool replaced = false;
        // A key given twice, even under two forms such as "A" and "0x04", keeps the colour of its
        // last entry.
        for (auto& entry : colours) {
            if (entry.first == code) {
                entry.second = RgbToStored(rgb);
                replaced = true;
            }
        }
        if (!replaced) colours.emplace_back(code, RgbToStored(rgb));
    }
    return true;
}

uint32_t RgbToStored(uint32_t rgb) {
    // Swaps the low and high bytes: 0x123456 becomes 0x563412.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

uint32_t StoredToRgb(uint32_t bgr) {
    return RgbToStored(bgr);  // swapping red and blue is its own inverse
}

}  // namespace script
