// ProfilePanel.h — the key page's profile column: the profile list (200 profiles at most) with
// its buttons new, delete, rename, import and export, its context menu and in-place renaming.
// Each action runs on the page directory's profile list; when the current profile changes, the
// other pages hear it, the key page shows the profile's keys and the keyboard receives it behind
// the wait dialog. UI thread.
#pragma once

#include <functional>

#include "app/Page.h"
#include "app/WindowMessageNumbers.h"
#include "storage/ProfileList.h"
#include "storage/ProfileTexts.h"
#include "vornui/Types.h"

class PageHost;
class KeyPageDialogs;
namespace VornUI {
class CArea;
class DListBox;
class MButton;
class MPanel;
class MText;
}  // namespace VornUI

class ProfilePanel {
public:
    enum ControlId : VornUI::UINT {
        kNew = 60,
        kDelete = 61,
        kRename = 62,
        kImport = 63,
        kExport = 64,
        kList = 66,
        kHeading = 1110,
        kBackground = 1111,
    };
    /// Rows of the list's context menu (window message kMsgProfileMenu).
    enum MenuRow : VornUI::UINT {
        kMenuNew = 604,
        kMenuDelete = 605,
        kMenuRename = 606,
        kMenuImport = 607,
        kMenuExport = 608,
        kMenuApplications = 609,  // "Use for application…"
    };

    /// `page` is the key page (the sender of page events); `loadKeys` shows the current profile's
    /// keys on it; `keyOnLayout` tells which key codes the loaded keyboard has; `texts` are the
    /// language texts shown.
    ProfilePanel(PageHost& host, KeyPageDialogs& dialogs, const ProfileTexts& texts,
                 const Page& page, std::function<void()> loadKeys, KeyCodeFilter keyOnLayout);

    void Build(VornUI::MPanel& panel);
    /// Places the column in `area` (window coordinates).
    void Layout(const VornUI::CRect& area);
    /// A notification of one of the column's controls; false for other ids.
    bool OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    /// A row of the context menu was chosen.
    void OnMenu(VornUI::UINT row);
    /// Shows the profile list's items and selection again.
    void Refill();
    void ApplyLanguage();
    /// Makes the profile with `id` current as a selection in the list would (a key that switches
    /// profiles). The wait dialog shows only while the window does.
    void SwitchTo(int id);
    /// Makes the profile with `id` current for the focused application: as SwitchTo, but the
    /// keyboard receives only the keys its profile slot lacks (often SelectProfile alone), and no
    /// wait dialog shows.
    void FollowTo(int id);
    /// Replaces the selected profile's keys from the profile file at `path` as Import does once
    /// the file is chosen. Messages (file refused, keys skipped) show only when `tellUser`.
    /// False, with nothing changed, when the file cannot be used.
    bool ImportFrom(const WideString& path, bool tellUser);

    VornUI::DListBox* List() const { return list_; }

private:
    using Handler = void (ProfilePanel::*)();

    void OnList(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    void New();
    void Delete();
    void StartRename();
    void Import();
    void Export();
    /// "Use for application…": the applications that bring the selected profile.
    void UseForApplications();
    /// The context menu of row `row` (beside the rows: of the current profile).
    void OpenMenu(int row);
    /// The row the actions work on: the one whose context menu chose the action, else the
    /// selected one.
    int TargetRow() const;
    /// Imports the file at `path` into the profile of `row` (see ImportFrom).
    bool ImportInto(int row, const WideString& path, bool tellUser);
    /// Carries out what an action of the profile list asks for.
    void Follow(const ProfileAction& action, std::initializer_list<PageEvent> events,
                bool waitDialog = true);
    /// Writes the current profile to the keyboard: what its slot lacks when the worker's ledger
    /// knows the slot, else every key.
    void WriteProfile(bool waitDialog);
    WideString Text(int number) const;

    PageHost& host_;
    KeyPageDialogs& dialogs_;
    const ProfileTexts& texts_;
    const Page& page_;
    std::function<void()> loadKeys_;
    KeyCodeFilter keyOnLayout_;
    VornUI::CArea* background_ = nullptr;
    VornUI::MText* heading_ = nullptr;
    VornUI::DListBox* list_ = nullptr;
    VornUI::MButton* buttons_[5] = {};  // new, delete, rename, import, export
    int menuRow_ = -1;                  // the row whose context menu is open or just chose
};
