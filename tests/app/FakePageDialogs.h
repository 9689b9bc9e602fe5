// FakePageDialogs.h — every page's conversations answered by the test: messages and questions are
// recorded (questions get `confirm`), menus are recorded for the test to choose from, and the file
// dialogs record what they were asked and return the paths set beforehand. A page's own fake
// derives from FakePageDialogs<ItsInterface> and answers the rest.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/PageDialogs.h"

template <class Dialogs = PageDialogs>
class FakePageDialogs : public Dialogs {
public:
    using MenuRow = PageDialogs::MenuRow;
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
    std::vector<std::string> saveFolders;
    std::vector<WideString> defaultNames;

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
                                const std::string& folder, const WideString& defaultName) override {
        fileTitles.push_back(title);
        fileFilters.push_back(filters);
        saveFolders.push_back(folder);
        defaultNames.push_back(defaultName);
        return savePath;
    }
    /// The texts of the messages shown, in order.
    std::vector<WideString> Messages() const {
        std::vector<WideString> texts;
        for (const Shown& shown : messages) texts.push_back(shown.message);
        return texts;
    }
};
