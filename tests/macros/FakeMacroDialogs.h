// FakeMacroDialogs.h — the macro page's conversations answered by the test: messages and
// questions are recorded (questions get `confirm`), menus are recorded, and the file dialogs
// return the paths set beforehand.
#pragma once

#include <string>
#include <vector>

#include "macros/MacroPageDialogs.h"

class FakeMacroDialogs : public MacroPageDialogs {
public:
    struct Shown {
        WideString message;
        WideString caption;
    };
    struct Menu {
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
    WideString openPath;  // what the open dialog returns (empty: cancelled)
    WideString savePath;
    std::vector<WideString> defaultNames;

    void ShowMessage(const WideString& message, const WideString& caption) override {
        messages.push_back({message, caption});
    }
    bool Confirm(const WideString& message, const WideString& caption) override {
        questions.push_back({message, caption});
        return confirm;
    }
    void ShowMenu(VornUI::CPoint, VornUI::UINT message, const std::vector<MenuRow>& rows) override {
        menus.push_back({message, rows});
    }
    WideString ChooseFileToOpen(const WideString&, const std::vector<VornUI::FileFilter>&,
                                const std::string&) override {
        return openPath;
    }
    WideString ChooseFileToSave(const WideString&, const std::vector<VornUI::FileFilter>&,
                                const std::string&, const WideString& defaultName) override {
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
