// UIMessageBox.h — the program's message box: a title, a message and one confirm button, a
// confirm and a cancel button, or no button at all. Every page that asks or informs uses
// ShowMessageBox. UI thread only.
#pragma once

#include "base/WideString.h"
#include "vornui/MDialog.h"

/// Button kinds of the box.
enum MessageBoxKind : int {
    kMessageBoxOk = 0,        // one confirm button
    kMessageBoxOkCancel = 4,  // confirm and cancel
};

/// Results of the box: 1 confirmed, 2 cancelled (also when it was closed from outside).
enum MessageBoxResult : int { kMessageBoxConfirmed = 1, kMessageBoxCancelled = 2 };

class CUIMessageBox : public VornUI::MDialog {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 200;
    enum ControlId : VornUI::UINT {
        kTitleText = 31,
        kMessageText = 32,
        kConfirmButton = 33,
        kCancelButton = 34
    };

    CUIMessageBox(WideString title, WideString message, int kind);
    /// A box whose message is a list: left-aligned from the top, in a box of `width` × `height`
    /// (ShowListQuestion sizes it to the list).
    void SetListLayout(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override;

private:
    WideString title_;
    WideString message_;
    int kind_;
    bool list_ = false;
    int width_ = kWidth;
    int height_ = kHeight;
};

/// The window title of the usual message box, which a new connection view closes.
inline constexpr const wchar_t* kMessageBoxWindow = L"MessageBox";
/// The window title of a question that outlives a new connection view (an update's prompt).
inline constexpr const wchar_t* kLastingQuestionWindow = L"LastingQuestion";

/// Shows a modal message box over `parent` with the window title `windowTitle` and returns 1
/// (confirm) or 2 (cancel, or closed from outside). Any other result of the modal loop counts as
/// cancel.
int ShowMessageBox(VornUI::HWND parent, const WideString& message, const WideString& title,
                   int kind, const wchar_t* windowTitle = kMessageBoxWindow);

/// A confirm-and-cancel question whose message holds a list of long lines (each line wrapped):
/// the box is wider and as tall as the lines need, up to `maxHeight`. Returns as ShowMessageBox.
int ShowListQuestion(VornUI::HWND parent, const WideString& message, const WideString& title,
                     int maxHeight);
