// X11KeyTranslation.cpp — the position and symbol tables.
#include "platform/X11KeyTranslation.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace Tessarin {
namespace {

struct PositionKey {
    const char* name;  // XKB key name
    uint32_t virtualKey;
    uint32_t scanCode;
    bool extended;
};

// Positions on the PC keyboard, by the names every XKB keycode set gives them. Keypad digits
// are keypad keys whatever Num Lock says, as the recorder stores them.
constexpr PositionKey kPositions[] = {
    {"ESC", 27, 0x01, false},   {"TLDE", 192, 0x29, false}, {"AE01", '1', 0x02, false},
    {"AE02", '2', 0x03, false}, {"AE03", '3', 0x04, false}, {"AE04", '4', 0x05, false},
    {"AE05", '5', 0x06, false}, {"AE06", '6', 0x07, false}, {"AE07", '7', 0x08, false},
    {"AE08", '8', 0x09, false}, {"AE09", '9', 0x0A, false}, {"AE10", '0', 0x0B, false},
    {"AE11", 189, 0x0C, false}, {"AE12", 187, 0x0D, false}, {"BKSP", 8, 0x0E, false},
    {"TAB", 9, 0x0F, false},    {"AD01", 'Q', 0x10, false}, {"AD02", 'W', 0x11, false},
    {"AD03", 'E', 0x12, false}, {"AD04", 'R', 0x13, false}, {"AD05", 'T', 0x14, false},
    {"AD06", 'Y', 0x15, false}, {"AD07", 'U', 0x16, false}, {"AD08", 'I', 0x17, false},
    {"AD09", 'O', 0x18, false}, {"AD10", 'P', 0x19, false}, {"AD11", 219, 0x1A, false},
    {"AD12", 221, 0x1B, false}, {"RTRN", 13, 0x1C, false},  {"CAPS", 20, 0x3A, false},
    {"AC01", 'A', 0x1E, false}, {"AC02", 'S', 0x1F, false}, {"AC03", 'D', 0x20, false},
    {"AC04", 'F', 0x21, false}, {"AC05", 'G', 0x22, false}, {"AC06", 'H', 0x23, false},
    {"AC07", 'J', 0x24, false}, {"AC08", 'K', 0x25, false}, {"AC09", 'L', 0x26, false},
    {"AC10", 186, 0x27, false}, {"AC11", 222, 0x28, false}, {"BKSL", 220, 0x2B, false},
    {"AC12", 220, 0x2B, false}, {"LFSH", 160, 0x2A, false}, {"LSGT", 226, 0x56, false},
    {"AB01", 'Z', 0x2C, false}, {"AB02", 'X', 0x2D, false}, {"AB03", 'C', 0x2E, false},
    {"AB04", 'V', 0x2F, false}, {"AB05", 'B', 0x30, false}, {"AB06", 'N', 0x31, false},
    {"AB07", 'M', 0x32, false}, {"AB08", 188, 0x33, false}, {"AB09", 190, 0x34, false},
    {"AB10", 191, 0x35, false}, {"RTSH", 161, 0x36, false}, {"LCTL", 162, 0x1D, false},
    {"LWIN", 91, 0x5B, true},   {"LALT", 164, 0x38, false}, {"SPCE", 32, 0x39, false},
    {"RALT", 165, 0x38, true},  {"RWIN", 92, 0x5C, true},   {"COMP", 93, 0x5D, true},
    {"MENU", 93, 0x5D, true},   {"RCTL", 163, 0x1D, true},  {"FK01", 112, 0x3B, false},
    {"FK02", 113, 0x3C, false}, {"FK03", 114, 0x3D, false}, {"FK04", 115, 0x3E, false},
    {"FK05", 116, 0x3F, false}, {"FK06", 117, 0x40, false}, {"FK07", 118, 0x41, false},
    {"FK08", 119, 0x42, false}, {"FK09", 120, 0x43, false}, {"FK10", 121, 0x44, false},
    {"FK11", 122, 0x57, false}, {"FK12", 123, 0x58, false}, {"FK13", 124, 0x64, false},
    {"FK14", 125, 0x65, false}, {"FK15", 126, 0x66, false}, {"FK16", 127, 0x67, false},
    {"FK17", 128, 0x68, false}, {"FK18", 129, 0x69, false}, {"FK19", 130, 0x6A, false},
    {"FK20", 131, 0x6B, false}, {"FK21", 132, 0x6C, false}, {"FK22", 133, 0x6D, false},
    {"FK23", 134, 0x6E, false}, {"FK24", 135, 0x76, false}, {"PRSC", 44, 0x37, true},
    {"SCLK", 145, 0x46, false}, {"PAUS", 19, 0x45, false},  {"INS", 45, 0x52, true},
    {"HOME", 36, 0x47, true},   {"PGUP", 33, 0x49, true},   {"DELE", 46, 0x53, true},
    {"END", 35, 0x4F, true},    {"PGDN", 34, 0x51, true},   {"UP", 38, 0x48, true},
    {"LEFT", 37, 0x4B, true},   {"DOWN", 40, 0x50, true},   {"RGHT", 39, 0x4D, true},
    {"NMLK", 144, 0x45, true},  {"KPDV", 111, 0x35, true},  {"KPMU", 106, 0x37, false},
    {"KPSU", 109, 0x4A, false}, {"KPAD", 107, 0x4E, false}, {"KPEN", 13, 0x1C, true},
    {"KP1", 97, 0x4F, false},   {"KP2", 98, 0x50, false},   {"KP3", 99, 0x51, false},
    {"KP4", 100, 0x4B, false},  {"KP5", 101, 0x4C, false},  {"KP6", 102, 0x4D, false},
    {"KP7", 103, 0x47, false},  {"KP8", 104, 0x48, false},  {"KP9", 105, 0x49, false},
    {"KP0", 96, 0x52, false},   {"KPDL", 110, 0x53, false},
};

struct SymbolKey {
    unsigned long keysym;
    uint32_t virtualKey;
    uint32_t scanCode;
};

// Media and browser keys sit wherever the keyboard puts them; their symbols name them.
constexpr SymbolKey kMediaKeys[] = {
    {XF86XK_AudioMute, 173, 0x20},
    {XF86XK_AudioLowerVolume, 174, 0x2E},
    {XF86XK_AudioRaiseVolume, 175, 0x30},
    {XF86XK_AudioNext, 176, 0x19},
    {XF86XK_AudioPrev, 177, 0x10},
    {XF86XK_AudioStop, 178, 0x24},
    {XF86XK_AudioPlay, 179, 0x22},
    {XF86XK_AudioPause, 179, 0x22},
    {XF86XK_Mail, 180, 0x6C},
    {XF86XK_AudioMedia, 181, 0x6D},
    {XF86XK_MyComputer, 182, 0x6B},
    {XF86XK_Calculator, 183, 0x21},
    {XF86XK_Back, 166, 0x6A},
    {XF86XK_Forward, 167, 0x69},
    {XF86XK_Refresh, 168, 0x67},
    {XF86XK_Stop, 169, 0x68},
    {XF86XK_Search, 170, 0x65},
    {XF86XK_Favorites, 171, 0x66},
    {XF86XK_HomePage, 172, 0x32},
};

}  // namespace

X11Key TranslateX11Key(std::string_view keyName, unsigned long keysym) {
    for (const SymbolKey& key : kMediaKeys) {
        if (key.keysym == keysym) return {key.virtualKey, key.scanCode, true};
    }
    for (const PositionKey& key : kPositions) {
        if (keyName != key.name) continue;
        X11Key result{key.virtualKey, key.scanCode, key.extended};
        // A letter key gives the letter the layout puts there (an AZERTY keyboard's "A" sits
        // where a US keyboard has "Q").
        const bool letterKey = key.virtualKey >= 'A' && key.virtualKey <= 'Z';
        if (letterKey && keysym >= XK_a && keysym <= XK_z)
            result.virtualKey = 'A' + (keysym - XK_a);
        if (letterKey && keysym >= XK_A && keysym <= XK_Z)
            result.virtualKey = 'A' + (keysym - XK_A);
        return result;
    }
    return {};
}

}  // namespace Tessarin
