// KeyPage.h — the key page: the loaded keyboard's picture with the current profile's assignments
// (marks and tips), the profile column, and the keys whose actions run on this computer. The main
// window builds it from the page table and forwards its notifications and messages. UI thread.
#pragma once

#include <memory>

#include "app/Page.h"
#include "keys/KeyAssignments.h"
#include "keys/KeyPageDialogs.h"
#include "keys/ProfilePanel.h"
#include "storage/ProfileTexts.h"

class PageHost;
namespace VornUI {
class KeyboardCtrl;
class MPanel;
}  // namespace VornUI

class KeyPage final : public Page {
public:
    /// Control ids of the page (the window routes 60 to 69 and 1100 to 1199 here).
    enum ControlId : VornUI::UINT { kKeyboardView = 67 };
    /// Window messages the page takes.
    enum Message : VornUI::UINT { kMsgKeyAction = 1092, kMsgProfileMenu = 1826 };

    /// A page that talks to the user through `dialogs` and shows `texts`.
    KeyPage(PageHost& host, std::unique_ptr<KeyPageDialogs> dialogs, ProfileTexts texts);
    ~KeyPage() override;

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;
    VornUI::LRESULT OnPageMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                  VornUI::LPARAM lParam) override;
    void ApplyLanguage() override;
    void OnKeyboardLoaded(const LayoutInfo& layout) override;
    void Reload() override;
    void OnPageEvent(PageEvent event) override;
    void ClearKeyboardView() override;
    void PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                           int height) override;
    void AddKeyToView(const LayoutKey& key) override;

    /// Shows the current profile's assignments: marks on the assigned keys and their tips.
    void LoadKeyPage();

    // For tests and the benchmark.
    VornUI::KeyboardCtrl* View() const { return view_; }
    ProfilePanel& Profiles() { return profiles_; }

private:
    /// Whether the loaded layout has a key with `keyCode` (every code while none is loaded).
    bool KeyOnLayout(int keyCode) const;
    void PlaceView();

    PageHost& host_;
    std::unique_ptr<KeyPageDialogs> dialogs_;
    ProfileTexts texts_;
    KeyAssignments assignments_;
    ProfilePanel profiles_;
    VornUI::MPanel* panel_ = nullptr;
    VornUI::KeyboardCtrl* view_ = nullptr;
    VornUI::CRect panelRect_;
    LayoutRect place_;  // the picture's rectangle as the layout gives it
};

/// Makes the key page for the page table.
std::unique_ptr<Page> MakeKeyPage(PageHost& host);
