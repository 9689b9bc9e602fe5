// FakeKeyPageDialogs.h — the key page's conversations answered by the test: messages and questions
// are recorded (questions get `confirm`), menus are recorded for the test to choose from, the file
// dialogs return the paths set beforehand, and the custom-key dialog runs `editKey`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keys/KeyPageDialogs.h"

class FakeKeyPageDialogs : public KeyPageDialogs {
public:
    struct Shown {
        WideString message;
        WideString caption;
    };
    struct Menu {
        VornUI::CPoint at;
        VornUI::UINT message = 0;
        std::vector<MenuRow> rows;
        std::vector<VornUI::UINT> Ids() const {
            std::vector<VornUI::UINT> ids;
            for (const MenuRow& row : rows) ids.push_back(row.id);
            return ids;
        }
    };

    std::vector<Shown> messages;
    std::vector<Shown> questions;
    bool confirm = true;
    std::vector<Menu> menus;
    std::function<void()> whileMenuOpen;  // run once inside the next menu
    WideString openPath;  // what the open dialog returns (empty: cancelled)
    WideString savePath;
    std::vector<WideString> fileTitles;
    std::vector<std::vector<VornUI::FileFilter>> fileFilters;
    std::vector<std::string> openFolders;
    std::vector<WideString> defaultNames;
    std::vector<CustomKeyRequest> edits;
    std::function<bool(const CustomKeyRequest&)> editKey;

    void ShowMessage(const WideString& message, const WideString& caption) override {
        messages.push_back({message, caption});
    }
    bool Confirm(const WideString& message, const WideString& caption) override {
        questions.push_back({message, caption});
        return confirm;
    }
    void ShowMenu(VornUI::CPoint at, VornUI::UINT message,
                  const std::vector<MenuRow>& rows) override {
        menus.push_back({at, message, rows});
        // The real menu runs a loop of its own, which may deliver the posted choice before the
        // menu call returns.
        if (auto choose = std::exchange(whileMenuOpen, nullptr)) choose();
    }
    WideString ChooseFileToOpen(const WideString& title,
                                const std::vector<VornUI::FileFilter>& filters,
                                const std::string& folder) override {
        fileTitles.push_back(title);
        fileFilters.push_back(filters);
        openFolders.push_back(folder);
        return openPath;
    }
    WideString ChooseFileToSave(const WideString& title,
                                const std::vector<VornUI::FileFilter>& filters,
                                const WideString& defaultName) override {
        fileTitles.push_back(title);
        fileFilters.push_back(filters);
        defaultNames.push_back(defaultName);
        return savePath;
    }
    bool EditKey(const CustomKeyRequest& request) override {
        edits.push_back(request);
        return editKey ? editKey(request) : false;
    }
    /// The applications the user chooses (nothing: the dialog is cancelled).
    std::optional<std::vector<WideString>> chosenApplications;
    std::vector<WideString> applicationDialogs;  // the profile names asked about
    bool ChooseApplications(const WideString& profileName,
                            std::vector<WideString>& applications) override {
        applicationDialogs.push_back(profileName);
        if (!chosenApplications) return false;
        applications = *chosenApplications;
        return true;
    }
};
