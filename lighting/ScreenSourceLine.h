// ScreenSourceLine.h — the light page's lines under the screen mode's hint: how the screen is read
// (the X display, or the desktop portal in a Wayland session) and how the focused application is
// followed, then where the screen capture stands — waiting for the desktop, paused because the
// user did not share the screen (with a button to ask again), or starting an ended stream anew.
// Shown only while a screen mode is selected. UI thread.
#pragma once

#include "lighting/ScreenLight.h"
#include "platform/DesktopSession.h"
#include "vornui/Types.h"

namespace VornUI {
class MButton;
class MPanel;
class MText;
}  // namespace VornUI

namespace light_ids {
inline constexpr VornUI::UINT kSourcesText = 1230;
inline constexpr VornUI::UINT kScreenNotice = 1231;
inline constexpr VornUI::UINT kAskAgain = 1232;
}  // namespace light_ids

class ScreenSourceLine {
public:
    /// Creates the lines and the button on `panel` (hidden until Place and Show).
    void Build(VornUI::MPanel& panel);
    /// Puts them into `area` (window coordinates), top down.
    void Place(const VornUI::CRect& area);
    /// Shows them in a screen mode, hides them in every other mode.
    void Show(bool screenMode);
    /// Says what is in use and where the capture stands.
    void Update(Tessarin::ScreenSource screen, const ScreenLight::Status& status,
                Tessarin::FocusSource focus);
    /// Sets the texts again in the current language.
    void ApplyLanguage();

private:
    VornUI::MText* sources_ = nullptr;
    VornUI::MText* notice_ = nullptr;
    VornUI::MButton* askAgain_ = nullptr;
    bool shown_ = false;
    Tessarin::ScreenSource screen_ = Tessarin::ScreenSource::None;
    Tessarin::FocusSource focus_ = Tessarin::FocusSource::External;
    ScreenLight::Status status_;
};
