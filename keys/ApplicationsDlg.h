// ApplicationsDlg.h — "Use for application…" of the profile list: which applications bring a
// profile when their window gets the focus. Two lists: the applications with open windows (not
// yet chosen) and the ones chosen; a free entry for an application without an open window (a
// game not running now, a Wayland app id). Confirming hands back the chosen ids; the caller stores
// them. UI thread.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "vornui/MDialog.h"

namespace VornUI {
class DListBox;
class MEdit;
}  // namespace VornUI

class ApplicationsDlg : public VornUI::MDialog {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 450;
    enum ControlId : VornUI::UINT {
        kTitle = 30,
        kHint = 31,
        kOpenCaption = 32,
        kOpenList = 33,
        kUsedCaption = 34,
        kUsedList = 35,
        kAddButton = 36,
        kRemoveButton = 37,
        kOtherCaption = 38,
        kOtherEdit = 39,
        kOtherAddButton = 40,
        kConfirmButton = 41,
        kCancelButton = 42,
        kOpenCard = 43,
        kUsedCard = 44,
    };

    /// `open`: the applications with windows now; `chosen`: the profile's applications.
    ApplicationsDlg(WideString profileName, std::vector<WideString> open,
                    std::vector<WideString> chosen);

    /// Runs the dialog over `parent`. True when the user confirmed; Chosen() holds the choice.
    bool Run(VornUI::HWND parent);
    const std::vector<WideString>& Chosen() const { return chosen_; }

    // The buttons' work, also for tests.
    /// Moves the selected open application to the chosen ones.
    void AddSelected();
    /// Takes the selected chosen application away.
    void RemoveSelected();
    /// Adds the typed id (when it can be one).
    void AddTyped();

    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override;

    VornUI::DListBox* OpenList() const { return openList_; }
    VornUI::DListBox* UsedList() const { return usedList_; }
    VornUI::MEdit* OtherEdit() const { return otherEdit_; }

private:
    /// Shows both lists again: open applications not chosen, then the chosen ones.
    void Fill();
    void Add(const WideString& id);

    WideString profileName_;
    std::vector<WideString> open_;
    std::vector<WideString> chosen_;
    bool confirmed_ = false;
    VornUI::DListBox* openList_ = nullptr;
    VornUI::DListBox* usedList_ = nullptr;
    VornUI::MEdit* otherEdit_ = nullptr;
};
