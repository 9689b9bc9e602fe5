// Which keyboard is configured: at start, after every scan, and how a typed name finds one.
#include "app/KeyboardChoice.h"

#include <gtest/gtest.h>

#include "app/KeyboardNames.h"

namespace {

KeyboardEntry Keyboard(const wchar_t* name, int type, const wchar_t* layout) {
    KeyboardEntry entry;
    entry.name = name;
    entry.device_type = type;
    entry.device_info = layout;
    return entry;
}

TEST(KeyboardChoice, AmongTheConnectedTheRememberedOneThen301ThenTheFirst) {
    // Every row: connected types (catalogue order), remembered, chosen.
    const std::tuple<std::vector<int>, int, int> kCases[] = {
        {{301, 302}, 302, 302},  // remembered and connected
        {{301, 302}, 0, 301},    // nothing remembered: the family's first
        {{301}, 302, 301},       // remembered but not connected
        {{303, 302}, 0, 303},    // no 301: the first connected
        {{303, 302}, 999, 303},  // remembered one no longer catalogued
        {{}, 302, 0},            // none connected
    };
    for (const auto& [connected, remembered, chosen] : kCases)
        EXPECT_EQ(ChooseKeyboard(connected, remembered), chosen) << remembered;
}

TEST(KeyboardChoice, AfterAScanTheConfiguredKeyboardStaysWhileItIsConnected) {
    // Every row: connected types, configured, remembered, configured after the scan.
    const std::tuple<std::vector<int>, int, int, int> kCases[] = {
        {{301, 302}, 302, 301, 302},  // chosen by hand, still there: stays
        {{301}, 302, 302, 301},       // unplugged: the other one
        {{302}, 301, 0, 302},         // started on 301 without it: the one connected
        {{}, 302, 302, 302},          // nothing connected: the pages keep the last one
        {{301, 302}, 301, 302, 301},  // the remembered one plugged in later changes nothing
    };
    for (const auto& [connected, configured, remembered, after] : kCases)
        EXPECT_EQ(KeyboardAfterScan(connected, configured, remembered), after) << configured;
}

TEST(KeyboardChoice, AtStartTheRememberedCataloguedKeyboardElse301) {
    const std::vector<KeyboardEntry> catalogue = {Keyboard(L"Quenla QL-65", 302, L"QL-65"),
                                                  Keyboard(L"Quenla QL-300", 301, L"QL-300"),
                                                  Keyboard(L"Mouse", 401, L"M-1")};
    EXPECT_EQ(StartKeyboard(catalogue, 302), 302);
    EXPECT_EQ(StartKeyboard(catalogue, 0), 301);
    EXPECT_EQ(StartKeyboard(catalogue, 401), 301) << "not a keyboard the program configures";
    EXPECT_EQ(StartKeyboard({catalogue[0]}, 0), 302) << "no 301 in the catalogue";
    EXPECT_EQ(StartKeyboard({}, 0), 301) << "an empty catalogue selects nothing, as before";
}

TEST(KeyboardNames, ByNameLayoutNameOrTypeLetterCaseAside) {
    const std::vector<KeyboardEntry> catalogue = {Keyboard(L"Quenla QL-300", 301, L"QL-300"),
                                                  Keyboard(L"Quenla QL-65", 302, L"QL-65")};
    const std::pair<const wchar_t*, int> kCases[] = {
        {L"Quenla QL-65", 302}, {L"quenla ql-65", 302}, {L"QL-300", 301}, {L"ql-65", 302},
        {L"302", 302},          {L"QL-6", 0},           {L"", 0},         {L"Quenla", 0},
    };
    for (const auto& [text, type] : kCases) {
        const KeyboardEntry* found = FindKeyboard(catalogue, text);
        EXPECT_EQ(found ? found->device_type : 0, type) << std::wstring(text).size();
    }
}

}  // namespace
