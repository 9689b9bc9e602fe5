// MacroPage.h — the macro page: the macro list, a macro's records and playback settings, and
// recording from the keyboard. UI thread.
#pragma once

#include <memory>

#include "app/Page.h"

class PageHost;

class MacroPage final : public Page {
public:
    explicit MacroPage(PageHost& host);

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;

private:
    PageHost& host_;
    VornUI::MPanel* panel_ = nullptr;
};

/// Makes the macro page for the page table.
std::unique_ptr<Page> MakeMacroPage(PageHost& host);
