// ProfilePanel.cpp — the profile column of the key page.
#include "keys/ProfilePanel.h"

#include <algorithm>

#include "app/PageHost.h"
#include "app/PanelLook.h"
#include "app/TextNumbers.h"
#include "base/FilePath.h"
#include "base/SafeFile.h"
#include "base/WideFormat.h"
#include "device/CommandPackets.h"
#include "device/TaskCodes.h"
#include "keys/KeyPageDialogs.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileApplications.h"
#include "storage/UniqueName.h"
#include "vornui/MDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {

constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 7;

// The buttons in column order with their texts and what they do.
struct ButtonRow {
    ProfilePanel::ControlId id;
    int textNumber;
};
constexpr ButtonRow kButtons[] = {
    {ProfilePanel::kNew, text::kNewProfile},       {ProfilePanel::kDelete, text::kDeleteProfile},
    {ProfilePanel::kRename, text::kRenameProfile}, {ProfilePanel::kImport, text::kImportProfile},
    {ProfilePanel::kExport, text::kExportProfile},
};

// Filters of the profile file dialogs, as the files have always been offered.
const std::vector<FileFilter>& ImportFilters() {
    static const std::vector<FileFilter> filters = {{L"Custom Key (*.xml)", {L"*.xml"}}};
    return filters;
}
const std::vector<FileFilter>& ExportFilters() {
    static const std::vector<FileFilter> filters = {{L"Profile (*.xml)", {L"*.xml"}}};
    return filters;
}

}  // namespace

ProfilePanel::ProfilePanel(PageHost& host, KeyPageDialogs& dialogs, const ProfileTexts& texts,
                           const Page& page, std::function<void()> loadKeys,
                           KeyCodeFilter keyOnLayout)
    : host_(host),
      dialogs_(dialogs),
      texts_(texts),
      page_(page),
      loadKeys_(std::move(loadKeys)),
      keyOnLayout_(std::move(keyOnLayout)) {}

WideString ProfilePanel::Text(int number) const {
    return texts_.loadText ? texts_.loadText(number) : WideString();
}

void ProfilePanel::Build(MPanel& panel) {
    background_ = panel_look::AddCard(panel, kBackground);
    heading_ = panel_look::AddHeading(panel, kHeading);
    list_ = panel_look::AddEditableList(panel, kList);
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        buttons_[i] =
            static_cast<MButton*>(panel.CreateControl(L"MButton", kButtons[i].id, CRect()));
        if (buttons_[i]) buttons_[i]->SetImage(L"btn_apply.png", 4);
    }
    ApplyLanguage();
}

void ProfilePanel::Layout(const CRect& area) {
    if (background_) background_->SetRect(area);
    if (heading_)
        heading_->SetRect(CRect(area.left + 12, area.top + 8, area.right - 12, area.top + 32));
    const int top = area.top + 40;
    const int split = area.right - 8 - 108;  // the buttons' column is 108 wide
    if (list_) list_->SetRect(CRect(area.left + 8, top, split - 8, area.bottom - 8));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const int y = top + int(i) * (kButtonHeight + kButtonGap);
        if (buttons_[i]) buttons_[i]->SetRect(CRect(split, y, area.right - 8, y + kButtonHeight));
    }
}

void ProfilePanel::ApplyLanguage() {
    if (heading_) heading_->SetTitle(Text(text::kProfilesHeading).c_str());
    if (list_) {
        list_->SetAccessName(Text(text::kProfilesHeading));
        list_->SetLimitHint(FormatWide(Text(text::kNameLimit).c_str(), DListBox::kRenameLimit));
    }
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        if (buttons_[i]) buttons_[i]->SetTitle(Text(kButtons[i].textNumber).c_str());
    }
    Refill();  // the shown names follow the language
}

void ProfilePanel::Refill() {
    if (!list_) return;
    const ProfileList& profiles = host_.Profiles();
    list_->DeleteAllItems();
    for (const ProfileItem& item : profiles.Items())
        list_->AddString(item.shownName.c_str(), LONG(item.id), -1);
    const int selected = profiles.SelectedIndex();
    list_->SetCurSel(selected);
    // Show the selected row: about in the middle of the list when the list scrolls.
    const int rows = list_->GetItemCount(), height = list_->GetItemHeight();
    const int visible = list_->GetRect().Height();
    const int overflow = rows * height - visible;
    if (overflow <= 0 || selected < 0) {
        list_->ScrollTo(0);
    } else {
        const int offset = std::clamp(selected * height - (visible - height) / 2, 0, overflow);
        list_->ScrollTo(int(long(offset) * (rows * height) / overflow));
    }
}

bool ProfilePanel::OnNotify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (id == kList) {
        OnList(code, wParam, lParam);
        return true;
    }
    static constexpr std::pair<ControlId, Handler> kRoutes[] = {
        {kNew, &ProfilePanel::New},
        {kDelete, &ProfilePanel::Delete},
        {kRename, &ProfilePanel::StartRename},
        {kImport, &ProfilePanel::Import},
        {kExport, &ProfilePanel::Export},
    };
    for (const auto& [routeId, handler] : kRoutes) {
        if (routeId != id) continue;
        // The buttons act on the selected profile, whatever row a context menu was opened on.
        menuRow_ = -1;
        if (code == VN_CLICKED) (this->*handler)();
        return true;
    }
    return false;
}

void ProfilePanel::OnMenu(UINT row) {
    static constexpr std::pair<MenuRow, Handler> kRows[] = {
        {kMenuNew, &ProfilePanel::New},
        {kMenuDelete, &ProfilePanel::Delete},
        {kMenuRename, &ProfilePanel::StartRename},
        {kMenuImport, &ProfilePanel::Import},
        {kMenuExport, &ProfilePanel::Export},
        {kMenuApplications, &ProfilePanel::UseForApplications},
    };
    CallHandlerOf(*this, kRows, row);
    menuRow_ = -1;
}

int ProfilePanel::TargetRow() const {
    const ProfileList& profiles = host_.Profiles();
    const int rows = int(profiles.Items().size());
    return menuRow_ >= 0 && menuRow_ < rows ? menuRow_ : profiles.SelectedIndex();
}

void ProfilePanel::OnList(UINT code, UINT wParam, LPARAM lParam) {
    ProfileList& profiles = host_.Profiles();
    const int row = int(wParam);
    switch (code) {
        case VN_PRESSED:
            // The press selects the row; only a different row changes the current profile.
            if (row >= 0 && row != profiles.SelectedIndex())
                Follow(profiles.Select(row), {PageEvent::ProfileChanged});
            break;
        case VN_RCLICK:
            OpenMenu(row);
            break;
        case VN_EDITEND: {
            const int edited = int(lParam);
            if (!list_) break;
            Follow(profiles.Rename(edited, list_->GetItemText(edited)),
                   {PageEvent::ProfilesChanged});
            break;
        }
        default:
            break;
    }
}

void ProfilePanel::OpenMenu(int row) {
    if (!list_) return;
    ProfileList& profiles = host_.Profiles();
    // The menu is for the row clicked (beside the rows: the current profile), which the list
    // marks while the menu is open. Opening it changes nothing: the current profile stays, and
    // the keyboard hears only of an entry chosen.
    const int target = row >= 0 ? row : profiles.SelectedIndex();
    list_->SetCurSel(target);
    const CRect listRect = list_->GetPaintRect();
    const CRect rowRect = target >= 0 ? list_->GetItemRect(target) : CRect();
    CPoint at(listRect.left + 60, listRect.top + (target >= 0 ? rowRect.bottom : 0));
    host_.Window().ClientToScreen(&at);
    // Known before the menu shows: the chosen entry may arrive while the menu's own loop runs.
    menuRow_ = target;
    dialogs_.ShowMenu(at, kMsgProfileMenu,
                      {{kMenuNew, Text(text::kNewProfile)},
                       {kMenuDelete, Text(text::kDeleteProfile)},
                       {kMenuRename, Text(text::kRenameProfile)},
                       {kMenuImport, Text(text::kImportProfile)},
                       {kMenuExport, Text(text::kExportProfile)},
                       {kMenuApplications, Text(text::kUseForApplication)}});
    list_->SetCurSel(profiles.SelectedIndex());
}

void ProfilePanel::New() {
    ProfileList& profiles = host_.Profiles();
    // The new current profile is told first: it is the user's choice before anyone reacts to the
    // longer list (the profile follower would otherwise bring back the previous choice).
    Follow(profiles.New(), {PageEvent::ProfileChanged, PageEvent::ProfilesChanged});
}

void ProfilePanel::Delete() {
    ProfileList& profiles = host_.Profiles();
    const ProfileAction action = profiles.DeleteAt(TargetRow(), [this](int message, int caption) {
        return dialogs_.Confirm(Text(message), Text(caption));
    });
    Follow(action, {PageEvent::ProfileChanged, PageEvent::ProfilesChanged});
}

void ProfilePanel::StartRename() {
    if (!list_) return;
    list_->ShowEdit(TargetRow());
    host_.Window().SetFocusControl(list_);
}

void ProfilePanel::Import() {
    if (TargetRow() < 0) {
        dialogs_.ShowMessage(Text(text::kNoProfileSelected), Text(text::kNoProfileSelectedCaption));
        return;
    }
    const WideString path =
        dialogs_.ChooseFileToOpen(Text(text::kImportCaption), ImportFilters(), std::string());
    if (path.empty()) return;
    ImportInto(TargetRow(), path, true);
}

bool ProfilePanel::ImportFrom(const WideString& path, bool tellUser) {
    return ImportInto(host_.Profiles().SelectedIndex(), path, tellUser);
}

bool ProfilePanel::ImportInto(int row, const WideString& path, bool tellUser) {
    ProfileList& profiles = host_.Profiles();
    ProfileImportResult result;
    const ProfileAction action = profiles.ImportAt(row, path, result, keyOnLayout_);
    if (!result.imported) {
        if (tellUser) dialogs_.ShowMessage(Text(text::kImportFailed), Text(text::kImportCaption));
        return false;
    }
    // Other pages list the macros the file brought; the whole profile goes to the keyboard.
    std::vector<PageEvent> events = {PageEvent::ProfileChanged, PageEvent::ProfilesChanged};
    if (!result.newMacroIds.empty()) events.push_back(PageEvent::MacrosChanged);
    Refill();
    for (PageEvent event : events) host_.NotifyPages(&page_, event);
    if (action.loadKeyPage && loadKeys_) loadKeys_();
    host_.QueueTask(Tessarin::kTaskWriteAllKeys);
    host_.ShowWaitDialog();
    if (tellUser && result.skippedKeys > 0) {
        dialogs_.ShowMessage(FormatWide(Text(text::kImportSkipped).c_str(), result.skippedKeys),
                             Text(text::kImportCaption));
    }
    if (tellUser && !result.longNames.empty()) {
        static_assert(DListBox::kRenameLimit == kMaxNameLength, "typed and imported names differ");
        dialogs_.ShowMessage(FormatWide(Text(text::kImportedNamesShortened).c_str(),
                                        int(kMaxNameLength), JoinNames(result.longNames)),
                             Text(text::kImportCaption));
    }
    return true;
}

void ProfilePanel::Export() {
    ProfileList& profiles = host_.Profiles();
    const int selected = TargetRow();
    if (selected < 0) {
        dialogs_.ShowMessage(Text(text::kNoProfileSelected), Text(text::kNoProfileSelectedCaption));
        return;
    }
    const WideString path = dialogs_.ChooseFileToSave(Text(text::kExportCaption), ExportFilters(),
                                                      "", profiles.Items()[selected].shownName);
    if (path.empty()) return;
    bool written = false;
    const ProfileAction action = profiles.ExportAt(selected, path, written);
    if (action.message) {
        dialogs_.ShowMessage(Text(action.message), Text(action.caption));
    } else if (!written) {
        // A link where the file would go is refused, not followed: say so.
        const bool link = IsSymbolicLink(ToFileSystemPath(path));
        dialogs_.ShowMessage(Text(link ? text::kExportIsLink : text::kExportFailed),
                             Text(text::kExportCaption));
    }
}

void ProfilePanel::SwitchTo(int id) {
    ProfileList& profiles = host_.Profiles();
    if (id == profiles.CurrentProfile()) return;
    Follow(profiles.SelectProfile(id), {PageEvent::ProfileChanged}, host_.WindowVisible());
}

void ProfilePanel::UseForApplications() {
    ProfileList& profiles = host_.Profiles();
    const int selected = TargetRow();
    if (selected < 0) return;
    const ProfileItem item = profiles.Items()[selected];
    ProfileApplications stored(DeviceDatabase::Instance());
    std::vector<WideString> applications = stored.Of(item.id);
    if (!dialogs_.ChooseApplications(item.shownName, applications)) return;
    // Taken from other profiles as needed; the focused application's profile follows at once.
    if (stored.Set(item.id, applications)) host_.NotifyPages(&page_, PageEvent::ProfilesChanged);
}

void ProfilePanel::FollowTo(int id) {
    ProfileList& profiles = host_.Profiles();
    if (id == profiles.CurrentProfile()) return;
    const ProfileAction action = profiles.SelectProfile(id);
    if (action.changed) Refill();
    if (!action.loadKeyPage && !action.applyToKeyboard) return;
    host_.NotifyPages(&page_, PageEvent::ProfileChanged);
    if (action.loadKeyPage && loadKeys_) loadKeys_();
    // The slot ledger decides what the keyboard still needs; the user is elsewhere, so no wait.
    if (action.applyToKeyboard) host_.QueueTask(Tessarin::kTaskSwitchProfile);
}

void ProfilePanel::Follow(const ProfileAction& action, std::initializer_list<PageEvent> events,
                          bool waitDialog) {
    if (action.message) dialogs_.ShowMessage(Text(action.message), Text(action.caption));
    if (action.changed) Refill();
    if (!action.changed && !action.loadKeyPage && !action.applyToKeyboard) return;
    // The other pages (and the worker's current profile) follow before the keyboard is written.
    for (PageEvent event : events) host_.NotifyPages(&page_, event);
    if (action.loadKeyPage && loadKeys_) loadKeys_();
    if (action.applyToKeyboard) WriteProfile(waitDialog);
}

void ProfilePanel::WriteProfile(bool waitDialog) {
    // The worker's slot ledger writes only what the slot lacks (often SelectProfile alone); a
    // slot it does not know gets every key, so keys another profile gave a shared slot go.
    host_.QueueTask(Tessarin::kTaskSwitchProfile);
    if (waitDialog) host_.ShowWaitDialog();
}
