// CustomKeyDlg.h — the custom-key dialog: gives the selected key a macro, one of the fifteen
// shortcuts, a key combination captured from the keyboard, a program to start, a web page to
// open, a text to paste or a profile to switch to. It checks what the user chose (a macro with
// key presses, a key the keyboard can send, a program that exists, an address, a text) and stores
// the assignment; it closes with 1 when it did. UI thread.
#pragma once

#include <functional>
#include <vector>

#include "keys/KeyAssignments.h"
#include "keys/KeyPageDialogs.h"
#include "storage/ProfileList.h"
#include "storage/ProfileTexts.h"
#include "vornui/MDialog.h"

class DeviceDatabase;
namespace VornUI {
class CCheckButton;
class CKeyCapture;
class MButton;
class MComboBox;
class MEdit;
class MText;
}  // namespace VornUI

/// What the dialog needs besides the key: the language texts, the profiles a switch may go to,
/// and how it asks for a program file and shows a message (the program's windows when empty).
struct CustomKeyContext {
    ProfileTexts texts;
    std::vector<ProfileItem> profiles;
    std::function<WideString(const WideString& current)> chooseProgram;
    std::function<void(const WideString& message, const WideString& caption)> showMessage;
};

class CustomKeyDlg : public VornUI::MDialog {
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 360;
    enum ControlId : VornUI::UINT {
        kTitleBar = 30,
        kTitle = 31,
        kClose = 32,
        kKeyFrame = 33,
        kKeyName = 34,
        kCategoryLabel = 35,
        kCategory = 36,
        kValue = 37,
        kEdit = 38,
        kShift = 39,
        kCtrl = 40,
        kWin = 41,
        kAlt = 42,
        kBrowse = 43,
        kOk = 44,
        kValueLabel = 45,
        kCapture = 46,
        kNoMacrosHint = 47,
    };

    CustomKeyDlg(DeviceDatabase& database, const CustomKeyRequest& request,
                 CustomKeyContext context);
    const wchar_t* GetClassNameW() const override { return L"CustomKeyDlg"; }

    /// Shows the dialog modally, centred over `owner`. True when an assignment was stored.
    bool Run(VornUI::HWND owner);
    /// Creates the window without running it (tests drive it themselves).
    bool CreateOver(VornUI::HWND owner);

    void InitUI(VornUI::CRect client) override;
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override;

    /// The macros changed elsewhere: the macro list is filled again (macro mode).
    void ReloadMacros();
    /// What OK does: checks the choice, stores it and closes with IDOK; stays open with a message
    /// when the choice cannot be used. True when it stored.
    bool Accept();
    /// Whether the last Accept stored an assignment.
    bool Saved() const { return saved_; }

    /// The key captured in combination mode (a virtual key, 0 before one was pressed).
    unsigned CapturedKey() const { return capturedKey_; }

private:
    VornUI::MText* MakeText(VornUI::UINT id, VornUI::CRect rect, const WideString& text);
    void FillValues();
    void ShowModeControls();
    /// A key pressed in the capture box (its virtual key and key message lParam).
    void Capture(unsigned virtualKey, VornUI::LPARAM keyData);
    int ModifierBits() const;
    void ShowCombination();
    void Browse();
    /// The function the dialog's fields describe, or false (and a message) when they cannot be
    /// used.
    bool ReadFunction(KeyFunction& function);
    void Say(int message, int caption);
    WideString Text(int number) const;
    int TitleText() const;

    KeyAssignments assignments_;
    DeviceDatabase& database_;
    CustomKeyRequest request_;
    CustomKeyContext context_;
    unsigned capturedKey_ = 0;
    bool saved_ = false;

    VornUI::MComboBox* category_ = nullptr;
    VornUI::MComboBox* value_ = nullptr;
    VornUI::MEdit* edit_ = nullptr;
    VornUI::CKeyCapture* capture_ = nullptr;
    VornUI::CCheckButton* modifiers_[4] = {};  // Shift, Ctrl, Win, Alt
    VornUI::MButton* browse_ = nullptr;
    VornUI::MText* valueLabel_ = nullptr;
    VornUI::MText* noMacrosHint_ = nullptr;  // macro mode while there is no macro to choose
};
