// KeyPage.h — the key page: the loaded keyboard's picture with the current profile's assignments
// (marks and tips), the profile column, and the keys whose actions run on this computer. The main
// window builds it from the page table and forwards its notifications and messages. UI thread.
#pragma once

#include <memory>
#include <set>

#include "app/Page.h"
#include "app/WindowMessageNumbers.h"
#include "keys/KeyActions.h"
#include "keys/KeyAssignments.h"
#include "keys/KeyPageDialogs.h"
#include "keys/ProfilePanel.h"
#include "storage/ProfileTexts.h"

class PageHost;
namespace VornUI {
class CArea;
class KeyboardCtrl;
class KeyFuncControl;
class MPanel;
class MText;
}  // namespace VornUI

class KeyPage final : public Page {
public:
    /// Control ids of the page (the window routes 60 to 69 and 1100 to 1199 here; the profile
    /// column's are in ProfilePanel).
    enum ControlId : VornUI::UINT {
        kKeyboardView = 67,
        kKeyFunctions = 69,
        kFunctionsHeading = 1101,
        kHint = 1102,
        kFunctionsBackground = 1104,
    };
    /// Rows of a key's context menu (window message kMsgKeyMenu).
    enum KeyMenuRow : VornUI::UINT {
        kMenuRestore = 606,
        kMenuDisable = 607,
        kMenuMacro = 608,
        kMenuShortcut = 609,
        kMenuCombination = 610,
        kMenuProgram = 611,
        kMenuWebPage = 612,
        kMenuText = 613,
        kMenuSwitchProfile = 614,
    };

    /// A page that talks to the user through `dialogs`, shows `texts` and carries out the keys
    /// that run on this computer with `actions`.
    KeyPage(PageHost& host, std::unique_ptr<KeyPageDialogs> dialogs, ProfileTexts texts,
            std::unique_ptr<KeyActionRunner> actions);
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
    void OnShown(bool shown) override;

    /// Shows the current profile's assignments: marks on the assigned keys and their tips.
    void LoadKeyPage();

    // For tests and the benchmark.
    VornUI::KeyboardCtrl* View() const { return view_; }
    VornUI::KeyFuncControl* Functions() const { return functions_; }
    ProfilePanel& Profiles() { return profiles_; }
    /// The key last clicked, 0 when none is.
    int SelectedKey() const { return selectedKey_; }

private:
    using NotifyHandler = void (KeyPage::*)(VornUI::UINT code, VornUI::UINT wParam,
                                            VornUI::LPARAM lParam);
    using MenuHandler = void (KeyPage::*)(VornUI::UINT row);

    // Notifications.
    void OnKeyboardView(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    void OnKeyFunctions(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    // Key menu rows.
    void OnRestore(VornUI::UINT row);
    void OnDisable(VornUI::UINT row);
    void OnCustomKey(VornUI::UINT row);
    /// Carries out the key's stored action when it is one that runs on this computer (types 8
    /// to 11 of the current profile); other keys do nothing. An imported action that waits for
    /// the user's yes, or one that cannot open, is said instead (Tell).
    void RunKeyAction(int keyCode);
    /// Says `message` on the window's notice line while the window shows, else on the desktop.
    void Tell(const WideString& message);
    /// Asks, soon and once, to confirm the current profile's imported actions that wait, while
    /// the page shows; those the user declined are asked about again when the page shows again.
    void AskToConfirmSoon();
    void ConfirmImportedActions();
    /// The key's label on the loaded layout ("0xNN" when it has none).
    WideString KeyName(int keyCode) const;

    /// A click on a key: it becomes the selected key (the Fn key is refused) and the function
    /// list marks its function. False when no key can be edited now.
    bool SelectKey(int keyCode);
    void ShowKeyMenu();
    /// Stores `function` for the selected key, shows the key as the file now has it, tells the
    /// other pages and writes the key to the keyboard.
    void StoreAssignment(const KeyFunction& function);
    /// Shows one key as stored: mark, tip and the function list's mark.
    void ShowKey(int keyCode);
    /// Writes one key (0: the whole profile) to the keyboard behind the wait dialog.
    void ApplyKey(int keyCode);
    /// Shows the message for a refusal; false when there was one.
    bool Accept(KeyRefusal refusal);
    WideString Text(int number) const;

    /// Whether the loaded layout has a key with `keyCode` (every code while none is loaded).
    bool KeyOnLayout(int keyCode) const;
    void PlaceView();

    PageHost& host_;
    std::unique_ptr<KeyPageDialogs> dialogs_;
    std::unique_ptr<KeyActionRunner> actions_;
    ProfileTexts texts_;
    bool shown_ = false;
    bool confirmPending_ = false;
    std::set<int> declined_;  // extra-data rows whose confirmation the user declined
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for tasks posted to the UI
    KeyAssignments assignments_;
    ProfilePanel profiles_;
    VornUI::MPanel* panel_ = nullptr;
    VornUI::KeyboardCtrl* view_ = nullptr;
    VornUI::KeyFuncControl* functions_ = nullptr;
    VornUI::CArea* functionsCard_ = nullptr;
    VornUI::MText* functionsHeading_ = nullptr;
    VornUI::MText* hint_ = nullptr;
    int selectedKey_ = 0;
    VornUI::CRect panelRect_;
    LayoutRect place_;  // the picture's rectangle as the layout gives it
};

/// Makes the key page for the page table.
std::unique_ptr<Page> MakeKeyPage(PageHost& host);
