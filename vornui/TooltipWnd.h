// TooltipWnd.h — the tooltip popup the toolkit draws itself: a small top-most window without
// frame that shows one text near the mouse. UI thread.
#pragma once

#include <cairo.h>

#include "base/WideString.h"
#include "vornui/MWindow.h"

namespace VornUI {

class TooltipWnd : public MWindow {
public:
    TooltipWnd() = default;
    ~TooltipWnd() override;

    /// Shows `text` with its top-left corner near the screen point `at`, above windows of `owner`.
    void ShowAt(HWND owner, const WideString& text, CPoint at);
    void Hide();
    bool IsShown() const { return IsWindowVisible() != 0; }
    const WideString& Text() const { return m_text; }

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    WideString m_text;
    cairo_surface_t* m_canvas = nullptr;
};

}  // namespace VornUI
