// LayoutInfo.h — a keyboard's layout file as the program holds it: which pages the keyboard
// has, its firmware, its lighting defaults and light modes, its picture, and every key with its
// code, LED position, matrix cell and rectangle in the picture.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/WideString.h"

/// Bits of `LayoutInfo::page_flags`.
enum PageFlags : int {
    kPageKeys = 0x01,
    kPageMacros = 0x02,
    kPageLight = 0x04,
    kPageSettingsView = 0x40,  // the keyboard view of the settings page (it has no tab)
};

/// Bits of `LayoutLightMode::attribute` (stored as a light row's `config_func`): which settings
/// a light mode has and where its colours come from.
enum LightFeature : int {
    LF_BRIGHTNESS = 0x001,    // brightness slider
    LF_SPEED = 0x002,         // speed slider; the preview animates at the stored speed
    LF_DIRECTION_LR = 0x004,  // left and right buttons
    LF_DIRECTION_UD = 0x008,  // up and down buttons (only without left and right)
    LF_RGB = 0x010,           // red, green, blue sliders and numbers, wheel and presets
    LF_COLOR = 0x020,         // the single colour and the multicolour check box
    LF_PALETTE = 0x040,       // the eight palette buttons
    LF_GRADIENT = 0x080,      // the eight gradient buttons
    LF_CUSTOM = 0x100,        // per-key colours painted on the view
    LF_MUSIC = 0x200,         // the keys follow the music
    LF_SCREEN = 0x400,        // the keys follow the screen
};

/// One `info` element of `light`: a light mode as the layout offers it.
struct LayoutLightMode {
    WideString name;    // number of the mode's display text in the language file, as text
    int mode = 0;       // mode number from 1; the keyboard receives mode − 1
    int attribute = 0;  // LightFeature bits
};

/// A rectangle in picture pixels: left, top, right, bottom.
struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const LayoutRect&) const = default;
};

/// One `key` element as the pages receive it.
struct LayoutKey {
    int code = 0;         // device key code
    WideString name;      // label
    WideString desc;      // description
    int key_index = 0;    // LED position in the keyboard's key table
    int light_index = 0;  // read and kept; the light map uses key_index
    WideString icon;      // icon drawn on the key
    int row = 0;
    int column = 0;
    LayoutRect rect;
};

/// The picture of the keyboard inside its page (`Keyboard` element).
struct LayoutPicture {
    int xpos = 0;
    int ypos = 0;
    int width = 0;
    int height = 0;
    WideString image;  // file name in the program's "keyboard" folder
};

struct LayoutInfo {
    static constexpr int kMatrixRows = 8;
    static constexpr int kMatrixColumns = 32;
    static constexpr uint8_t kNoKey = 0xFF;

    int page_flags = 0;
    bool sleep_time_supported = false;
    WideString firmware_version;
    WideString firmware_file;
    WideString firmware_url;
    bool rgb_keyboard = false;  // per-key colour lighting
    int default_mode = 0;
    int default_brightness = 0;
    int default_speed = 0;
    int brightness_max = 0;
    int speed_max = 0;
    std::vector<LayoutLightMode> light_modes;
    LayoutPicture picture;
    int row_count = 0;
    int col_count = 0;
    std::map<int, int> key_map;    // key code → key_index
    std::map<int, int> light_map;  // key code → LED position (the key_index)
    std::array<uint8_t, kMatrixRows * kMatrixColumns> key_matrix{};  // row × 32 + column → code
    std::vector<LayoutKey> keys;                                     // in file order

    LayoutInfo() { key_matrix.fill(kNoKey); }
};
