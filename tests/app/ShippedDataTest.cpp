// The shipped files agree with the program and with each other: every text the program looks up
// exists in every language, config.xml names the keyboards whose layout files load, and the
// layouts are what the keyboards and the pages need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/CatalogueFiles.h"
#include "app/Language.h"
#include "app/ScriptNames.h"
#include "app/SoftwareIdentity.h"
#include "app/TextNumbers.h"
#include "app/upgrade/UpdateSignature.h"
#include "base/NumberText.h"
#include "base/TextConvert.h"
#include "tests/support/FileText.h"

namespace {

// The data folder in the source tree, from the build's TESSARIN_SOURCE_DIR. The trailing slash
// lets file names be appended directly, as in kDataFolder + L"config.xml".
const WideString kDataFolder = FromUtf8(TESSARIN_SOURCE_DIR "/data/");

// These are bit masks tested against each light mode's attribute. Every layout must have exactly
// one mode with each bit set.
constexpr int kLfCustom = 0x100, kLfMusic = 0x200, kLfScreen = 0x400;

}  // namespace

TEST(ShippedData, EveryUsedTextExistsInEveryLanguage) {
    for (const OfferedLanguage& language : OfferedLanguages()) {
        SCOPED_TRACE(language.id);
        // The file is opened in binary, so its bytes reach the UTF-8 check unchanged.
        std::ifstream file(LanguageFilePath(kDataFolder, language.id), std::ios::binary);
        ASSERT_TRUE(file) << "no file for an offered language";
        std::stringstream bytes;
        bytes << file.rdbuf();
        EXPECT_TRUE(IsValidUtf8(bytes.str()));
        // Each number in kUsedTextNumbers must give non-empty text in every offered language's
        // file.
        for (int number : text::kUsedTextNumbers) {
            EXPECT_FALSE(LoadTextFrom(kDataFolder, language.id, number).empty())
                << "text " << number;
        }
    }
}

TEST(ShippedData, DefaultWordsOfTheLanguageFiles) {
    // Every row: language, its word for "Profile", its word for "Macro".
    const std::tuple<int, const wchar_t*, const wchar_t*> words[] = {
        {2052, L"配置方案", L"宏"},  {1033, L"Profile", L"Macro"}, {1049, L"Профиль", L"Макрос"},
        {1051, L"Profil", L"Makro"}, {1029, L"Profil", L"Makro"},  {1045, L"Profil", L"Makro"},
    };
    // Names stored under one language are shown in another only when its word is recognised.
    const auto recognised = [](std::span<const wchar_t* const> known, const wchar_t* word) {
        // A word counts only when it matches one of the listed default words exactly.
        return std::any_of(known.begin(), known.end(),
                           [word](const wchar_t* each) { return WideString(each) == word; });
    };
    for (const auto& [language, profile, macro] : words) {
        EXPECT_EQ(LoadTextFrom(kDataFolder, language, text::kProfileWord), profile) << language;
        EXPECT_EQ(LoadTextFrom(kDataFolder, language, text::kMacroWord), macro) << language;
        // Each language's own words for profile and macro must appear in the shared lists of
        // default words.
        EXPECT_TRUE(recognised(ProfileDefaultWords(), profile)) << language;
        EXPECT_TRUE(recognised(MacroDefaultWords(), macro)) << language;
    }
}

TEST(ShippedData, ConfigNamesKeyboardsWhoseLayoutsServeThePages) {
    EXPECT_EQ(ReadSoftwareName(kDataFolder), WideString(L"Tessarin"));
    const std::optional<Catalogue> catalogue = ReadCatalogueFile(kDataFolder + L"config.xml");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->software.version, L"1.0.0");
    // The URL must end in a slash because the version's address is appended to it.
    EXPECT_TRUE(catalogue->software.upgrade_url.ends_with(L"/")) << "the version's address follows";
    std::array<unsigned char, kPublicKeyBytes> key{};
    // DecodePublicKey must accept the shipped signature_key into a buffer of kPublicKeyBytes.
    EXPECT_TRUE(DecodePublicKey(catalogue->software.signature_key, key))
        << "updates can only be checked against a shipped key";
    ASSERT_GE(catalogue->keyboards.size(), 2u);
    EXPECT_EQ(catalogue->keyboards[0].device_type, 301);

    // Every interface entry needs a device type from 300 to 399, a nonzero vid and a non-empty
    // hid_interface.
    for (const KeyboardEntry& entry : catalogue->interfaces) {
        EXPECT_GE(entry.device_type, 300);
        EXPECT_LE(entry.device_type, 399);
        EXPECT_NE(entry.vid, 0);
        EXPECT_FALSE(entry.hid_interface.empty());
        // Only the lowercase letters a to z fail this check; digits and other characters pass.
        for (wchar_t c : entry.hid_interface)
            EXPECT_FALSE(c >= L'a' && c <= L'z') << "interface texts match upper case";
    }

    // Key counts of all keyboards are collected in a set. With 104 and 87 keys the set is {87,
    // 104}, size 2; two keyboards with 104 keys would give size 1 and fail the check at the end.
    std::set<size_t> keyCounts;
    for (const KeyboardEntry& keyboard : catalogue->keyboards) {
        SCOPED_TRACE(ToUtf8(keyboard.name));
        LayoutInfo layout;
        LayoutSections sections;
        ASSERT_TRUE(ReadLayoutFile(kDataFolder + L"layouts/" + keyboard.device_info + L".xml",
                                   layout, sections));
        EXPECT_TRUE(sections.menu && sections.function && sections.firmware && sections.light &&
                    sections.keyboard);
        EXPECT_EQ(layout.page_flags, 0x47);
        EXPECT_TRUE(layout.firmware_url.ends_with(L"/")) << "the version's address follows";
        EXPECT_FALSE(layout.picture.image.empty());
        keyCounts.insert(layout.keys.size());

        std::set<int> codes, indexes;
        for (const LayoutKey& key : layout.keys) {
            // insert returns false in .second when the code is already in the set, which catches
            // duplicates.
            EXPECT_TRUE(codes.insert(key.code).second) << "code " << key.code << " twice";
            EXPECT_TRUE(indexes.insert(key.key_index).second)
                << "LED " << key.key_index << " twice";
            EXPECT_LT(key.key_index, 108) << "only LED positions 0 to 107 reach the keyboard";
            EXPECT_FALSE(key.name.empty());
            EXPECT_LT(key.row, layout.row_count);
            EXPECT_LT(key.column, layout.col_count);
            // key_matrix holds 32 entries per row. Row 2, column 5 is entry 69, and it must hold
            // the key's own code.
            EXPECT_EQ(layout.key_matrix[key.row * 32 + key.column], key.code);
            EXPECT_GE(key.rect.left, 0);
            EXPECT_GE(key.rect.top, 0);
            EXPECT_LE(key.rect.right, layout.picture.width);
            EXPECT_LE(key.rect.bottom, layout.picture.height);
            EXPECT_LT(key.rect.left, key.rect.right);
        }
        EXPECT_TRUE(codes.count(175)) << "the Fn key";
        // Every pair is checked once, so 104 keys give 104*103/2 = 5356 comparisons.
        for (size_t a = 0; a < layout.keys.size(); ++a) {
            for (size_t b = a + 1; b < layout.keys.size(); ++b) {
                const LayoutRect& r = layout.keys[a].rect;
                const LayoutRect& s = layout.keys[b].rect;
                // Rectangles are treated as half-open, so keys may share an edge. With r from 0 to
                // 40 and s from 40 to 80, s.left < r.right is 40 < 40, which is false, so there is
                // no overlap.
                EXPECT_FALSE(r.left < s.right && s.left < r.right && r.top < s.bottom &&
                             s.top < r.bottom)
                    << ToUtf8(layout.keys[a].desc) << " overlaps " << ToUtf8(layout.keys[b].desc);
            }
        }

        int custom = 0, music = 0, screen = 0;
        bool hasDefault = false;
        for (const LayoutLightMode& mode : layout.light_modes) {
            // A mode's name is a text number written in decimal. It must be at least
            // kLightModeNameFirst and exist in the 1033 file.
            const int name = ParseDecimal(mode.name);
            EXPECT_GE(name, text::kLightModeNameFirst);
            EXPECT_FALSE(LoadTextFrom(kDataFolder, 1033, name).empty())
                << "light mode name " << name;
            custom += (mode.attribute & kLfCustom) != 0;
            music += (mode.attribute & kLfMusic) != 0;
            screen += (mode.attribute & kLfScreen) != 0;
            if (mode.attribute & kLfCustom) {
                // The one custom mode must use mode number 24.
                EXPECT_EQ(mode.mode, 24);
            }
            // default_mode must be the mode number of at least one listed mode.
            hasDefault |= mode.mode == layout.default_mode;
        }
        EXPECT_EQ(custom, 1);
        EXPECT_EQ(music, 1);
        EXPECT_EQ(screen, 1);
        EXPECT_TRUE(hasDefault);
        // Default brightness must lie between 1 and brightness_max; default speed only has an
        // upper bound.
        EXPECT_GE(layout.default_brightness, 1);
        EXPECT_LE(layout.default_brightness, layout.brightness_max);
        EXPECT_LE(layout.default_speed, layout.speed_max);
    }
    // At least one layout must have exactly 104 keys.
    EXPECT_TRUE(keyCounts.count(104)) << "a full-size keyboard";
    EXPECT_EQ(keyCounts.size(), catalogue->keyboards.size()) << "each keyboard has its own layout";
}

TEST(ShippedData, LayoutFilesAreWhatTheirGeneratorWrites) {
    // --check asks the generator to compare the shipped layout files with what it would write.
    // std::system returns 0 only when the command exits with status 0.
    const std::string command = "python3 " TESSARIN_SOURCE_DIR "/tools/make_layouts.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ShippedData, TheDesktopFocusScriptsCallTheProgramsOwnBusMethod) {
    // The KWin script and the GNOME Shell extension report focus to the bus name and object the
    // program serves for the shipped software name; a renamed program or method would leave them
    // talking to nobody.
    const std::optional<WideString> software = ReadSoftwareName(kDataFolder);
    ASSERT_TRUE(software);
    // The bus name and object path are derived from the software name read from the data folder.
    const ScriptNames names = ScriptNames::For(*software);
    const std::string data = TESSARIN_SOURCE_DIR "/data/";
    for (const char* script : {"kwin/tessarin-focus/contents/code/main.js",
                               "gnome-shell/tessarin-focus@tessarin/extension.js"}) {
        const std::string code = ReadWholeFile(data + script);
        ASSERT_FALSE(code.empty()) << script;
        // std::string::npos is the largest size_t, so the sum equals 2 * npos only when both
        // searches fail. A hit at position p gives p - 1 (mod 2^64), which can never equal 2 *
        // npos, so the check passes when either quoting style appears.
        EXPECT_NE(code.find("'" + names.bus + "'") + code.find("\"" + names.bus + "\""),
                  2 * std::string::npos)
            << script << " names " << names.bus;
        EXPECT_NE(code.find(names.path), std::string::npos) << script;
        EXPECT_NE(code.find("FocusChanged"), std::string::npos) << script;
    }
    // GNOME Shell finds an extension by its folder's name, which must be the metadata's uuid.
    const std::string metadata =
        ReadWholeFile(data + "gnome-shell/tessarin-focus@tessarin/metadata.json");
    // This is an exact text match, so the key, the colon and the single space must appear as
    // written here.
    EXPECT_NE(metadata.find("\"uuid\": \"tessarin-focus@tessarin\""), std::string::npos);
}
