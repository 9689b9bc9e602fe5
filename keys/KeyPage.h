// KeyPage.h — the key page: the keyboard view of the loaded layout, the profile list and the key
// functions; carries out the keys whose functions run on this computer. UI thread.
#pragma once

#include <memory>

#include "app/Page.h"

class PageHost;
namespace VornUI {
class MPanel;
class MPicture;
}  // namespace VornUI

class KeyPage final : public Page {
public:
    /// Control ids of the page (the window routes 60 to 69 here).
    enum ControlId : VornUI::UINT { kKeyboardView = 67 };
    /// Window messages the page takes.
    static constexpr VornUI::UINT kMsgKeyAction = 1092;

    explicit KeyPage(PageHost& host);

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;
    VornUI::LRESULT OnPageMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                  VornUI::LPARAM lParam) override;
    void ClearKeyboardView() override;
    void PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                           int height) override;

private:
    PageHost& host_;
    VornUI::MPanel* panel_ = nullptr;
    VornUI::MPicture* picture_ = nullptr;
    LayoutRect place_;
};

/// Makes the key page for the page table.
std::unique_ptr<Page> MakeKeyPage(PageHost& host);
