// Settings values and the first-run language choice, on a settings file in a test folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/TempFolder.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "app/Startup.h"
#include "base/TextConvert.h"
#include "platform/SettingsStore.h"

namespace {

// Each test points XDG_CONFIG_HOME at its own temporary folder, so the settings file is
// <temp>/Tessarin Test/settings.ini, named after the software name set below. LC_ALL and
// LC_MESSAGES are removed because either would override the LANG each test sets.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", temp_.path().c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        SetSoftwareName(L"Tessarin Test");
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    std::string SettingsPath() const { return temp_ / "Tessarin Test/settings.ini"; }
    WideString Stored(const wchar_t* name) const {
        // An absent value reads as "<missing>", so a value never written can be told apart from
        // one stored empty.
        return SettingsStore(SettingsPath()).ReadString(name).value_or(L"<missing>");
    }
    // A zero from ChooseStartLanguage means there is nothing to store. Only a nonzero choice is
    // written, as the program does after its first paint.
    void RunWithLocale(const char* locale) {
        setenv("LANG", locale, 1);
        // The program stores a first run's choice once its window is painted.
        if (const int store = ChooseStartLanguage()) WriteLanguageSetting(store);
    }

    TempFolder temp_;
};

}  // namespace

TEST_F(SettingsTest, FirstRunUsesTheUsersLanguageButStoresChineseOrEnglish) {
    // Every row: locale of the user, language of the first run, value stored for the next runs.
    const std::tuple<const char*, int, const wchar_t*> cases[] = {
        {"ru_RU.UTF-8", 1049, L"1033"}, {"zh_CN.UTF-8", 2052, L"2052"},
        {"en_US.UTF-8", 1033, L"1033"}, {"de_DE.UTF-8", 1031, L"1033"},
        {"C", 1033, L"1033"},
    };
    for (const auto& [locale, language, stored] : cases) {
        SCOPED_TRACE(locale);
        // Deleting the settings folder makes every row a real first run.
        std::filesystem::remove_all(temp_ / "Tessarin Test");
        EXPECT_EQ(ReadLanguageSetting(), 0) << "no settings yet";
        RunWithLocale(locale);
        EXPECT_EQ(CurrentLanguage(), language);
        EXPECT_EQ(Stored(L"LCID"), stored);
        // A second run with another locale must follow the stored value. For example, ru_RU runs
        // in 1049 but stores 1033, so the pl_PL run that follows uses 1033.
        RunWithLocale("pl_PL.UTF-8");
        EXPECT_EQ(CurrentLanguage(), std::stoi(ToUtf8(stored)))
            << "the next run uses the stored language";
    }
}

TEST_F(SettingsTest, ValuesThatAreNoNumbersReadAsZero) {
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
    // Every row: stored text of "LCID", value read.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"abc", 0}, {"1049", 1049}, {" 1045x", 1045}};
    for (const auto& [text, value] : cases) {
        // Only leading digits count: " 1045x" reads as 1045, while "" and "abc" read as 0. The
        // exit_mode line checks that a bad LCID leaves the other keys readable.
        std::ofstream(SettingsPath()) << "[Settings]\nLCID=" << text << "\nexit_mode=2\n";
        EXPECT_EQ(ReadLanguageSetting(), value) << text;
        EXPECT_EQ(ReadSettingInt(L"LCID"), value) << text;
    }
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 2);

    std::ofstream(SettingsPath()) << "[Settings]\nLCID=nonsense\n";
    // An unreadable LCID is treated like a first run. cs_CZ runs in 1029 but stores 1033.
    RunWithLocale("cs_CZ.UTF-8");
    EXPECT_EQ(CurrentLanguage(), 1029) << "an unreadable value chooses again, as on a first run";
    EXPECT_EQ(Stored(L"LCID"), L"1033");

    WriteSettingString(L"exit_mode", L"1");
    WriteLanguageSetting(1051);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
    EXPECT_EQ(ReadLanguageSetting(), 1051);
}

TEST_F(SettingsTest, UnusableSettingsFolder) {
    // A plain file sits where the settings folder should be. Reads fall back (language 2052,
    // numbers 0) and writes are dropped without an error.
    std::ofstream(temp_ / "Tessarin Test") << "a file where the folder should be";
    EXPECT_EQ(ReadLanguageSetting(), 2052);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
    WriteSettingString(L"exit_mode", L"2");  // nothing is stored, nothing is reported
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
}
