// KeyCodes.cpp — virtual-key to keyboard code table and the keyboard code names.
#include "keys/KeyCodes.h"

#include <utility>

namespace Tessarin {
namespace {

// Keys whose keyboard code is not a simple offset from their virtual key.
constexpr std::pair<uint32_t, uint32_t> kVirtualToDevice[] = {
    {13, 40},
    {27, 41},
    {8, 42},
    {9, 43},
    {32, 44},  // Enter .. Space
    {189, 45},
    {187, 46},
    {219, 47},
    {221, 48},
    {220, 49},
    {186, 51},  // punctuation
    {222, 52},
    {192, 53},
    {188, 54},
    {190, 55},
    {191, 56},
    {20, 57},
    {44, 70},
    {145, 71},
    {19, 72},
    {45, 73},
    {36, 74},  // locks, navigation
    {33, 75},
    {46, 76},
    {35, 77},
    {34, 78},
    {39, 79},
    {37, 80},
    {40, 81},
    {38, 82},
    {144, 83},
    {111, 84},
    {106, 85},
    {109, 86},
    {107, 87},
    {108, 88},  // keypad operators
    {96, 98},
    {110, 99},
    {226, 100},
    {93, 101},
    {162, 224},
    {160, 225},
    {164, 226},
    {91, 227},  // modifiers
    {163, 228},
    {161, 229},
    {165, 230},
    {92, 231},
    {kVirtualKeyNonUsHash, 50},
    {kVirtualKeyFn, kDeviceCodeFn},  // our own codes
    {136, 136},
    {137, 137},
    {138, 138},
    {139, 139},
    {173, 235},
    {174, 233},
    {175, 234},
    {176, 239},
    {177, 237},
    {178, 236},  // media
    {179, 238},
    {180, 240},
    {181, 232},
    {182, 249},
    {183, 242},
    {166, 243},
    {167, 244},
    {168, 246},
    {169, 245},
    {170, 247},
    {171, 248},  // browser
    {172, 241},
};

}  // namespace

// The ranges are tried before the table. The table is then searched in order, and the first
// matching entry wins. Example: 'C' (67) gives 67 - 65 + 4 = 6, and F5 (116) gives 116 - 112 + 58
// = 62. Keypad 0 (96) lies outside the 97..105 range, so it comes from the table as 98. Any code
// matched nowhere gives 0.
uint32_t VirtualKeyToDeviceCode(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 4;
    // Digits 1..9 map to 30..38, and '0' is handled separately as 39 because on the keyboard its
    // code follows 9, not precedes 1.
    if (virtualKey >= '1' && virtualKey <= '9') return virtualKey - '1' + 30;
    if (virtualKey == '0') return 39;
    if (virtualKey >= 112 && virtualKey <= 123) return virtualKey - 112 + 58;   // F1..F12
    // F13..F24 do not continue after F12's 69; they start again at 104, so 124 gives 104 and 135
    // gives 115.
    if (virtualKey >= 124 && virtualKey <= 135) return virtualKey - 124 + 104;  // F13..F24
    if (virtualKey >= 97 && virtualKey <= 105) return virtualKey - 97 + 89;     // keypad 1..9
    for (const auto& [from, to] : kVirtualToDevice) {
        if (from == virtualKey) return to;
    }
    return 0;
}

// Reverses the codes VirtualKeyToDeviceCode gives for letters, digits and F1..F12: 6 gives "C",
// and 62 gives "F" + (62 - 57) = "F5".
WideString DeviceCodeName(uint32_t code) {
    if (code >= 4 && code <= 29) return WideString(1, static_cast<wchar_t>(L'A' + code - 4));
    if (code >= 30 && code <= 38) return WideString(1, static_cast<wchar_t>(L'1' + code - 30));
    // Keypad digits 89..97 and keypad 0 (98) get the same names as the top-row digits, so the name
    // alone does not tell them apart.
    if (code >= 89 && code <= 97) return WideString(1, static_cast<wchar_t>(L'1' + code - 89));
    if (code == 39 || code == 98) return L"0";
    // Only F1..F12 are named this way. F13..F24 (104..115) and the media codes 232..249 reach the
    // default below and get an empty name.
    if (code >= 58 && code <= 69) return L"F" + std::to_wstring(code - 57);
    switch (code) {
        case 40:
            return L"ENTER";
        case 41:
            return L"ESC";
        case 42:
            return L"backspace";
        case 43:
            return L"TAB";
        case 44:
            return L"SPACE";
        case 45:
            return L"-_";
        case 46:
            return L"+=";
        case 47:
            return L"[{";
        case 48:
            return L"]}";
        case 49:
            return L"\\";
        case 51:
            return L";:";
        case 52:
            return L"'";
        case 53:
            return L"~`";
        case 54:
            return L"<,";
        case 55:
            return L">.";
        case 56:
            return L"/?";
        case 57:
            return L"CAPS";
        case 70:
            return L"PRTSC";
        case 71:
            return L"SCRLK";
        case 72:
            return L"PASE";
        case 73:
            return L"INS";
        case 74:
            return L"HOME";
        case 75:
            return L"PG UP";
        case 76:
            return L"DEL";
        case 77:
            return L"END";
        case 78:
            return L"PG DN";
        case 79:
            return L"RIGHT";
        case 80:
            return L"LEFT";
        case 81:
            return L"DOWN";
        case 82:
            return L"UP";
        case 83:
            return L"NumLock";
        case 84:
            return L"/";
        case 85:
            return L"*";
        case 86:
            return L"-";
        case 87:
            return L"+";
        case 88:
            return L"Enter";
        case 99:
            return L".";
        case 101:
            return L"MENU";
        // The Fn code lies outside the HID usage range, so it needs its own case to get a name.
        case kDeviceCodeFn:
            return L"FN";
        case 224:
            return L"CTRL";
        case 225:
            return L"SHIFT";
        case 226:
            return L"ALT";
        case 227:
            return L"WIN";
        case 228:
            return L"RCTRL";
        case 229:
            return L"RSHIFT";
        case 230:
            return L"RALT";
        // Any code not listed gets an empty name, for example 50, the code the non-US hash key
        // maps to, and 100.
        default:
            return L"";
    }
}

}  // namespace Tessarin
