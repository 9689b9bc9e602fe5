// CKeyboardTips.h — the small balloon the keyboard view shows above the hovered key: a frameless
// top-most window drawing a skin image with a title and two lines of text, centred above an
// anchor point. UI thread only.
#pragma once

#include <cairo.h>

#include "base/WideString.h"
#include "vornui/MWindow.h"

namespace VornUI {

class CKeyboardTips : public MWindow {
public:
    static constexpr int kWidth = 190;
    static constexpr int kHeight = 100;
    /// A window timer with this id hides the balloon when it fires.
    static constexpr UINT kHideTimer = 10;

    CKeyboardTips() = default;
    ~CKeyboardTips() override;

    /// Loads the background (skin-relative path) drawn as a nine-grid with a 6-pixel border.
    /// False when it cannot be read; the balloon then draws a plain dark face.
    bool LoadBKImage(const WideString& path);
    void SetBackMode(int mode, int value) {
        m_backMode = mode;
        m_backValue = value;
    }

    /// Stores the three texts and the anchor (screen coordinates). When anything changed and the
    /// title is not empty, the balloon moves to (x − 95, y − 100), 190 × 100, and paints at once.
    /// Nothing happens when all four equal the stored ones. Returns 1.
    int SetAirBladderMsg(const WideString& title, const WideString& first, const WideString& second,
                         CPoint point);

    /// Moves the balloon to its place for the stored anchor, (x − 95, y − 100); a balloon about
    /// to show calls it, whatever the window system did with a hidden window's place.
    void PlaceAtAnchor();

    const WideString& Title() const { return m_title; }
    const WideString& FirstLine() const { return m_first; }
    const WideString& SecondLine() const { return m_second; }
    CPoint Anchor() const { return m_point; }
    /// How often the balloon was painted (a repeated hover with the same texts adds nothing).
    int PaintCount() const { return m_paintCount; }
    bool IsShown() const { return IsWindowVisible() != 0; }

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    WideString m_title;
    WideString m_first;
    WideString m_second;
    CPoint m_point;
    cairo_surface_t* m_background = nullptr;
    cairo_surface_t* m_canvas = nullptr;
    int m_backMode = 0;
    int m_backValue = 0;
    int m_paintCount = 0;
};

}  // namespace VornUI
