// SettingsPage.h — the settings page: the language, starting with the session, resetting the
// keyboard, restoring defaults and the software and firmware upgrades. UI thread.
#pragma once

#include <memory>

#include "app/Page.h"

class PageHost;

class SettingsPage final : public Page {
public:
    explicit SettingsPage(PageHost& host);

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;

private:
    PageHost& host_;
    VornUI::MPanel* panel_ = nullptr;
};

/// Makes the settings page for the page table.
std::unique_ptr<Page> MakeSettingsPage(PageHost& host);
