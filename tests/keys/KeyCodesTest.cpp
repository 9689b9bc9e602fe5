// Conversion of virtual keys to keyboard codes and the keyboard code names.
#include "keys/KeyCodes.h"

#include <gtest/gtest.h>

namespace Tessarin {
namespace {

// Each virtual key must give its keyboard code, and 0 means no code. Generic Shift, Ctrl and Alt
// (16 to 18) map to 0, as do 0, 140, 255 and 667, while their sided forms (160 to 165) have codes.
// Keypad Enter (108) gets 88 and plain Enter gets 40.
TEST(VirtualKeyToDeviceCode, ConvertsEachKindOfKey) {
    struct Case {
        uint32_t virtualKey;
        uint32_t code;
    };
    const Case cases[] = {
        {'A', 4},   {'Z', 29},  {'1', 30},  {'9', 38},  {'0', 39},  // letters, digits
        {13, 40},   {108, 88},                                      // Enter vs keypad Enter
        {189, 45},  {187, 46},  {222, 52},  {191, 56},              // punctuation
        {112, 58},  {123, 69},  {124, 104}, {135, 115},             // F keys
        {97, 89},   {105, 97},  {96, 98},   {110, 99},              // keypad
        {160, 225}, {161, 229}, {162, 224}, {163, 228}, {164, 226},
        {165, 230}, {91, 227},  {92, 231},  {93, 101},  {226, 100},
        {666, 50},  {254, 175}, {136, 136}, {139, 139},              // our own codes
        {173, 235}, {181, 232}, {182, 249}, {166, 243}, {172, 241},  // media, browser
        {16, 0},    {17, 0},    {18, 0},    {0, 0},     {140, 0},
        {255, 0},   {667, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyToDeviceCode(c.virtualKey), c.code) << "virtual key " << c.virtualKey;
    }
}

// Codes outside the name table give an empty name, including codes that VirtualKeyToDeviceCode
// produces, such as 50, 100 and 104. Keypad digits 89 and 98 share the names "1" and "0" with the
// main row.
TEST(DeviceCodeName, NamesTheFixedTable) {
    struct Case {
        uint32_t code;
        const wchar_t* name;
    };
    const Case cases[] = {
        {4, L"A"},      {29, L"Z"},         {30, L"1"},     {39, L"0"},     {89, L"1"},
        {98, L"0"},     {42, L"backspace"}, {49, L"\\"},    {58, L"F1"},    {69, L"F12"},
        {72, L"PASE"},  {75, L"PG UP"},     {88, L"Enter"}, {101, L"MENU"}, {175, L"FN"},
        {230, L"RALT"}, {50, L""},          {100, L""},     {104, L""},     {231, L""},
        {235, L""},     {0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceCodeName(c.code), c.name) << "code " << c.code;
    }
}

// The range '0' to 'Z' skips the seven characters between '9' and 'A'. Each of the 36 letters and
// digits left must come back as its own one-character name.
TEST(DeviceCodeName, EveryConvertibleLetterAndDigitRoundTrips) {
    for (uint32_t vk = '0'; vk <= 'Z'; ++vk) {
        if (vk > '9' && vk < 'A') continue;
        EXPECT_EQ(DeviceCodeName(VirtualKeyToDeviceCode(vk)),
                  WideString(1, static_cast<wchar_t>(vk)));
    }
}

}  // namespace
}  // namespace Tessarin
