// Settings.cpp — settings values over the settings file of the software name.
#include "app/Settings.h"

#include "app/SoftwareIdentity.h"
#include "base/NumberText.h"
#include "base/WideFormat.h"
#include "platform/SettingsStore.h"

namespace {

SettingsStore Store() {
    return SettingsStore(SettingsStore::PathFor(GetSoftwareName()));
}

}  // namespace

int ReadSettingInt(const WideString& valueName) {
    const SettingsStore store = Store();
    // Open reports Created for a file it has just made, so only an Existing file is looked up; a
    // fresh or unopenable one reads as 0.
    if (store.Open() != SettingsStore::OpenResult::Existing) return 0;
    return ParseDecimal(store.ReadString(valueName).value_or(WideString()));
}

WideString ReadSettingText(const WideString& valueName) {
    const SettingsStore store = Store();
    if (store.Open() != SettingsStore::OpenResult::Existing) return {};
    return store.ReadString(valueName).value_or(WideString());
}

void WriteSettingString(const WideString& valueName, const WideString& text) {
    Store().WriteString(valueName, text);
}

int ReadLanguageSetting() {
    const SettingsStore store = Store();
    switch (store.Open()) {
        case SettingsStore::OpenResult::Failed:
            return 2052;
        case SettingsStore::OpenResult::Created:
            return 0;
        case SettingsStore::OpenResult::Existing:
            break;
    }
    // Only Existing reaches this read, since the two other results return from inside the switch.
    return ParseDecimal(store.ReadString(L"LCID").value_or(WideString()));
}

void WriteLanguageSetting(int language) {
    WriteSettingString(L"LCID", FormatWide(L"%d", language));
}

int ChooseLanguage(int stored, int userLanguage, int& store) {
    // Cleared first, so a stored language that is already set asks for nothing to be written.
    store = 0;
    if (stored != 0) return stored;
    // For example, stored 0 with user 1031 returns 1031 and stores 1033, while user 2052 returns
    // and stores 2052.
    store = userLanguage == 2052 ? 2052 : 1033;
    return userLanguage;
}
