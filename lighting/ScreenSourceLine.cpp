// ScreenSourceLine.cpp — the texts for each source and state, and their places.
#include "lighting/ScreenSourceLine.h"

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {

constexpr Color kSourcesColour = 0xFF8A97A8;  // as the page's captions
constexpr Color kNoticeColour = 0xFFFFB347;   // stands out from the blue hint above
constexpr Color kButtonTextColour = 0xFFE8EEF6;

// Portal and X11Root have texts of their own; None, and any value the switch does not list, leaves
// it and ends at the no-display text below.
int ScreenText(Tessarin::ScreenSource screen) {
    switch (screen) {
        case Tessarin::ScreenSource::Portal:
            return text::kScreenFromPortal;
        case Tessarin::ScreenSource::X11Root:
            return text::kScreenFromX11;
        case Tessarin::ScreenSource::None:
            break;
    }
    return text::kScreenNoDisplay;
}

// External, like any value not listed, falls through to the text saying the desktop reports the
// focused application.
int FocusText(Tessarin::FocusSource focus) {
    switch (focus) {
        case Tessarin::FocusSource::X11ActiveWindow:
            return text::kFocusFromX11;
        case Tessarin::FocusSource::WlrToplevels:
            return text::kFocusFromToplevels;
        case Tessarin::FocusSource::External:
            break;
    }
    return text::kFocusFromDesktop;
}

/// The notice for where the capture stands; 0 when all is well.
int NoticeText(const ScreenLight::Status& status) {
    // A default Status is inactive with state Starting, so without this check an idle sampler
    // would show the asking notice.
    if (!status.active) return 0;
    switch (status.state) {
        case Tessarin::GrabberState::Starting:
            return text::kScreenAsking;
        case Tessarin::GrabberState::Refused:
            return text::kScreenPaused;
        case Tessarin::GrabberState::Lost:
            return text::kScreenRetrying;
        // Ready gives 0, which ApplyLanguage takes as no notice and hides the line.
        case Tessarin::GrabberState::Ready:
            break;
    }
    return 0;
}

void ShowControl(MControl* control, bool shown) {
    // A control CreateControl could not make stays null and is skipped; SetVisible takes 1 or 0
    // rather than a bool.
    if (control) control->SetVisible(shown ? 1 : 0);
}

}  // namespace

// Each control is made with an empty rectangle and every later use checks its pointer; the closing
// ApplyLanguage runs with shown_ still false, so all three stay hidden until Show.
void ScreenSourceLine::Build(MPanel& panel) {
    sources_ = static_cast<MText*>(
        panel.CreateControl(L"MText", light_ids::kSourcesText, CRect(), L"", 0));
    if (sources_) {
        sources_->SetTextColor(kSourcesColour);
        sources_->SetFontWidth(13);
        sources_->EnableMultiLine(1);
    }
    notice_ = static_cast<MText*>(
        panel.CreateControl(L"MText", light_ids::kScreenNotice, CRect(), L"", 0));
    if (notice_) {
        notice_->SetTextColor(kNoticeColour);
        notice_->SetFontWidth(13);
        notice_->EnableMultiLine(1);
    }
    askAgain_ = static_cast<MButton*>(
        panel.CreateControl(L"MButton", light_ids::kAskAgain, CRect(), L"", 0));
    if (askAgain_) {
        askAgain_->SetImage(L"btn_apply.png", 4);
        askAgain_->SetTextColor(kButtonTextColour);
    }
    ApplyLanguage();
}

void ScreenSourceLine::Place(const CRect& area) {
    const int x = area.left, y = area.top, width = area.Width();
    // The source line is 44 high for its two lines, the notice follows 8 below and the button 6
    // below that: with area.top 200 the notice spans 252 to 292 and the button 298 to 334.
    if (sources_) sources_->SetRect(CRect(x, y, x + width, y + 44));
    if (notice_) notice_->SetRect(CRect(x, y + 52, x + width, y + 92));
    if (askAgain_) askAgain_->SetRect(CRect(x, y + 98, x + 136, y + 98 + 36));
}

// Visibility depends on shown_ together with the status, so everything is applied again rather
// than only shown or hidden.
void ScreenSourceLine::Show(bool screenMode) {
    shown_ = screenMode;
    ApplyLanguage();
}

// The values are kept so that ApplyLanguage can rebuild the texts after a language change without
// being handed them again.
void ScreenSourceLine::Update(Tessarin::ScreenSource screen, const ScreenLight::Status& status,
                              Tessarin::FocusSource focus) {
    screen_ = screen;
    status_ = status;
    focus_ = focus;
    ApplyLanguage();
}

void ScreenSourceLine::ApplyLanguage() {
    if (sources_) {
        const WideString lines =
            LoadText(ScreenText(screen_)) + L"\n" + LoadText(FocusText(focus_));
        sources_->SetTitle(lines.c_str());
    }
    const int notice = NoticeText(status_);
    // With no notice the title is emptied, so no text of an earlier state lingers.
    if (notice_) notice_->SetTitle(notice ? LoadText(notice).c_str() : L"");
    if (askAgain_) askAgain_->SetTitle(LoadText(text::kAskAgain).c_str());
    ShowControl(sources_, shown_);
    ShowControl(notice_, shown_ && notice);
    // The button appears only for an active capture in the Refused state, the one state in which
    // ScreenLight::AskAgain does anything.
    ShowControl(askAgain_,
                shown_ && status_.active && status_.state == Tessarin::GrabberState::Refused);
}
