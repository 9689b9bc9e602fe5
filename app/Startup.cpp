// Startup.cpp — the start-up order before the main window.
#include "app/Startup.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/SoftwareIdentity.h"
#include "base/FilePath.h"
#include "base/SafeFile.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"
#include "platform/UserLocale.h"
#include "vornui/Manager.h"

int ChooseStartLanguage() {
    int store = 0;
    SetCurrentLanguage(ChooseLanguage(ReadLanguageSetting(), GetUserDefaultUILanguage(), store));
    return store;
}

void PrepareUserFolders() {
    const WideString data = GetDataFolder(GetSoftwareName());
    CreateFolderPath(data + L"db");
    // Installs from before the folders were made private are tightened: another user must not
    // read the paste texts, program paths and addresses kept there.
    MakePrivate(ToFileSystemPath(data));
    const std::string settings = SettingsStore::PathFor(GetSoftwareName());
    MakePrivate(settings.substr(0, settings.rfind('/')));
}

StartupResult RunStartup() {
    StartupResult result;
    if (std::optional<WideString> name = ReadSoftwareName(GetProgramFolder())) {
        SetSoftwareName(*name);
        VornUI::Manager::SetDeviceName(*name);  // the toolkit names the window property after it
    }

    auto guard = std::make_unique<SingleInstance>(GetSoftwareName());
    switch (guard->Acquire()) {
        case SingleInstance::Role::Second:
            result.proceed = false;
            return result;
        case SingleInstance::Role::First:
            result.guard = std::move(guard);
            break;
        case SingleInstance::Role::Failed:
            break;
    }

    if (const int store = ChooseStartLanguage()) WriteLanguageSetting(store);
    PrepareUserFolders();
    return result;
}
