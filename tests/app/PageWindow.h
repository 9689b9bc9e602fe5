// PageWindow.h — the main window of one page under test or measure: the page built on its panel,
// and the window's forwarding of its controls' notifications and of the page's own window
// messages.
#pragma once

#include <algorithm>
#include <vector>

#include "app/Page.h"
#include "vornui/MDialog.h"
#include "vornui/controls/MPanel.h"

/// The main window of a page under test: the page's panel (control `panelId`) and the window's
/// forwarding of notifications, and of the window messages in `pageMessages`, to the page.
class PageWindow : public VornUI::MDialog {
public:
    PageWindow(VornUI::UINT panelId, std::vector<VornUI::UINT> pageMessages)
        : panelId_(panelId), pageMessages_(std::move(pageMessages)) {}

    static constexpr VornUI::CRect kPanel{80, 65, 1279, 719};
    Page* page = nullptr;
    VornUI::MPanel* panel = nullptr;

    void InitUI(VornUI::CRect) override {
        panel = static_cast<VornUI::MPanel*>(CreateControl(L"MTabLayout", panelId_, kPanel));
        page->Build(*panel);
        page->Layout(kPanel);
    }
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override {
        page->OnNotify(id, code, wParam, lParam);
        return 0;
    }
    VornUI::LRESULT OnWindowMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                    VornUI::LPARAM lParam) override {
        if (std::find(pageMessages_.begin(), pageMessages_.end(), msg) != pageMessages_.end())
            return page->OnPageMessage(msg, wParam, lParam);
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    }

private:
    VornUI::UINT panelId_;
    std::vector<VornUI::UINT> pageMessages_;
};
