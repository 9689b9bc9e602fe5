// LightPage.h — the light page: the light modes with their settings, per-key colours and the
// live modes that follow the music and the screen. UI thread.
#pragma once

#include <memory>

#include "app/Page.h"

class PageHost;

class LightPage final : public Page {
public:
    explicit LightPage(PageHost& host);

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;

private:
    PageHost& host_;
    VornUI::MPanel* panel_ = nullptr;
};

/// Makes the light page for the page table.
std::unique_ptr<Page> MakeLightPage(PageHost& host);
