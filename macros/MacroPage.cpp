// MacroPage.cpp — the macro page: making it, routing its notifications, and the macro list.
#include "macros/MacroPage.h"

#include "app/Language.h"
#include "app/PageHost.h"
#include "app/TextNumbers.h"
#include "base/FilePath.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "base/WideFormat.h"
#include "macros/MacroFile.h"
#include "storage/DeviceDatabase.h"
#include "storage/MacroExchange.h"
#include "storage/UniqueName.h"
#include "vornui/MDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/DListBox.h"

using namespace VornUI;

namespace {

// The file dialogs' filters, as macro files have always been offered.
const std::vector<FileFilter>& ImportFilters() {
    // Function-local statics, so the dialogs get references that outlive the call; import and
    // export filters differ only in their caption.
    static const std::vector<FileFilter> filters = {{L"Macros (*.xml)", {L"*.xml"}}};
    return filters;
}
const std::vector<FileFilter>& ExportFilters() {
    static const std::vector<FileFilter> filters = {{L"Macro (*.xml)", {L"*.xml"}}};
    return filters;
}

// Where the file dialog chose a file, to start there next time.
std::string FolderOf(const WideString& path) {
    const std::string utf8 = ToUtf8(path);
    // Only '/' is looked for, in the UTF-8 form: "a/b/m.xml" gives "a/b", and a path without '/'
    // gives an empty string.
    const size_t slash = utf8.find_last_of('/');
    return slash == std::string::npos ? std::string() : utf8.substr(0, slash);
}

MacroTexts ShellMacroTexts() {
    MacroTexts texts;
    texts.load = [](int number) { return LoadText(number); };
    // The shown name comes from LocaliseDefaultName with the default words and the current
    // language's macro word, so the same stored name can show differently after a language change.
    texts.shownName = [](const WideString& stored) {
        return LocaliseDefaultName(stored, MacroDefaultWords(), LoadText(text::kMacroWord));
    };
    return texts;
}

}  // namespace

// Each control id goes to its handler; the three delay radios share OnDelayMode and the two insert
// radios share OnInsertKind, and the list-action handlers check for VN_CLICKED themselves.
const PageRoute<MacroPage::Handler> MacroPage::kRoutes[] = {
    {kMacroList, &MacroPage::OnList},
    {kNewButton, &MacroPage::OnNew},
    {kDeleteButton, &MacroPage::OnDelete},
    {kDuplicateButton, &MacroPage::OnDuplicate},
    {kRenameButton, &MacroPage::OnRename},
    {kImportButton, &MacroPage::OnImport},
    {kExportButton, &MacroPage::OnExport},
    {kPlayCount, &MacroPage::OnPlayCount},
    {kRecordDelaysRadio, &MacroPage::OnDelayMode},
    {kNoDelaysRadio, &MacroPage::OnDelayMode},
    {kFixedDelayRadio, &MacroPage::OnDelayMode},
    {kFixedDelay, &MacroPage::OnFixedDelay},
    {kStartRecording, &MacroPage::OnStartRecording},
    {kStopRecording, &MacroPage::OnStopRecording},
    {kRecordUp, &MacroPage::OnRecordUp},
    {kRecordDown, &MacroPage::OnRecordDown},
    {kRecordRemove, &MacroPage::OnRecordRemove},
    {kRecordList, &MacroPage::OnRecordList},
    {kSaveRecords, &MacroPage::OnSave},
    {kInsertKeyRadio, &MacroPage::OnInsertKind},
    {kInsertDelayRadio, &MacroPage::OnInsertKind},
    {kKeyCapture, &MacroPage::OnKeyCapture},
    {kInsertButton, &MacroPage::OnInsert},
};

// texts_ copies the language services for Text() before list_ takes the moved original; this needs
// texts_ declared before list_, as it is, and both list_ and editor_ use the same database
// instance.
MacroPage::MacroPage(PageHost& host, std::unique_ptr<MacroPageDialogs> dialogs,
                     std::unique_ptr<Tessarin::KeyboardGrab> grab, MacroTexts texts)
    : host_(host),
      dialogs_(std::move(dialogs)),
      grab_(std::move(grab)),
      texts_(texts),
      list_(DeviceDatabase::Instance(), std::move(texts)),
      editor_(DeviceDatabase::Instance()) {}

MacroPage::~MacroPage() {
    // The keyboard is never left taken: a page that goes away while recording gives it back.
    if (grab_) grab_->Stop();
}

std::unique_ptr<Page> MakeMacroPage(PageHost& host) {
    return std::make_unique<MacroPage>(host, MakeMacroWindowDialogs(host.Window()),
                                       Tessarin::MakeDisplayKeyboardGrab(), ShellMacroTexts());
}

WideString MacroPage::Text(int number) const {
    return texts_.load ? texts_.load(number) : WideString();
}

void MacroPage::Message(int number, int caption) {
    dialogs_->ShowMessage(Text(number), Text(caption));
}

void MacroPage::OnNotify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    // RouteNotification looks up id in kRoutes and hands code, wParam and lParam to the matching
    // handler.
    RouteNotification(*this, kRoutes, id, code, wParam, lParam);
}

LRESULT MacroPage::OnPageMessage(UINT msg, WPARAM, LPARAM lParam) {
    // Other messages, and any menu choice while recording, return 1 without acting, so the list
    // cannot change under the recorder.
    if (msg != kMsgMacroListMenu || Recording()) return 1;
    // A row of the list's menu does what the button of the same name does.
    static constexpr PageRoute<Handler> kMenuRoutes[] = {
        {kMenuNew, &MacroPage::OnNew},
        {kMenuDelete, &MacroPage::OnDelete},
        {kMenuDuplicate, &MacroPage::OnDuplicate},
        {kMenuImport, &MacroPage::OnImport},
        {kMenuExport, &MacroPage::OnExport},
        {kMenuRename, &MacroPage::OnRename},
    };
    // Paste has no button route, so it is called directly; the other rows go through the routes
    // with VN_CLICKED, which their handlers require.
    if (UINT(lParam) == kMenuPaste)
        Paste();
    else
        RouteNotification(*this, kMenuRoutes, UINT(lParam), VN_CLICKED, 0, 0);
    return 1;
}

void MacroPage::OnKeyboardLoaded(const LayoutInfo&) {
    // Another keyboard's database is open now: its macro ids name other macros.
    StopRecording();
    // Cleared before reloading, so LoadMacroList does not try to keep an id that belongs to the
    // previous keyboard's database.
    editor_.Clear();
    LoadMacroList();
}

void MacroPage::Reload() {
    // Unlike OnKeyboardLoaded the editor is not cleared, so the shown macro stays selected when it
    // still exists.
    StopRecording();
    LoadMacroList();
}

void MacroPage::OnShown(bool shown) {
    // Recording only goes on while the page shows: the keyboard is never taken unseen.
    if (!shown) StopRecording();
}

void MacroPage::OnPageEvent(PageEvent event) {
    // Another page made macros (a profile import brings its own).
    if (event == PageEvent::MacrosChanged && !Recording()) LoadMacroList();
}

void MacroPage::LoadMacroList() {
    // The shown macro is remembered by id, since rows may move or vanish when the list is read
    // again.
    const int keep = editor_.MacroId();
    list_.Load();
    const int index = list_.IndexOf(keep);
    // Selection falls back to the first row, or to none for an empty list: a kept macro at row 3
    // stays at row 3, a vanished one gives row 0.
    ShowList(index >= 0 ? index : (list_.Count() > 0 ? 0 : -1));
    // The editor follows the row the list control ended up selecting, or -1 without a control.
    SelectMacro(macroList_ ? macroList_->GetCurSel() : -1);
}

void MacroPage::SelectMacro(int index) {
    // A failed load clears the editor, so playback and records show nothing; otherwise the first
    // record is selected when there is one.
    if (!editor_.Load(list_.IdAt(index))) editor_.Clear();
    ShowPlayback();
    ShowRecords(editor_.Records().empty() ? -1 : 0);
    UpdateEnabled();
}

void MacroPage::MacrosChanged() {
    host_.NotifyPages(this, PageEvent::MacrosChanged);
}

void MacroPage::OnList(UINT code, UINT wParam, LPARAM lParam) {
    switch (code) {
        case VN_PRESSED:
        case VN_CLICKED:
            // A click on the row already shown does not load that macro again.
            if (int(wParam) != list_.IndexOf(editor_.MacroId())) SelectMacro(int(wParam));
            break;
        case VN_RCLICK:
            if (int(wParam) >= 0 && int(wParam) != list_.IndexOf(editor_.MacroId()))
                SelectMacro(int(wParam));
            // A click on empty space cleared the list's selection; the macro shown keeps it.
            if (int(wParam) < 0 && macroList_)
                macroList_->SetCurSel(list_.IndexOf(editor_.MacroId()));
            ShowListMenu(int(wParam));
            break;
        case VN_EDITEND: {
            const int index = int(lParam);
            const WideString typed = macroList_ ? macroList_->GetItemText(index) : WideString();
            const MacroList::RenameResult result = list_.Rename(index, typed);
            if (macroList_ && index >= 0 && index < list_.Count())
                macroList_->ModifyItemString(index, list_.Items()[index].shownName.c_str());
            if (macroList_) macroList_->UpdateControl(Look::Changed);
            // Only a stored rename notifies other pages; Unchanged and Failed show no message.
            if (result == MacroList::RenameResult::Renamed) MacrosChanged();
            if (result == MacroList::RenameResult::Empty)
                Message(text::kNameRefused, text::kRenameRefusedCaption);
            if (result == MacroList::RenameResult::Forbidden)
                Message(text::kMacroNameForbidden, text::kRenameRefusedCaption);
            break;
        }
        default:
            break;
    }
}

void MacroPage::ShowListMenu(int row) {
    std::vector<MacroPageDialogs::MenuRow> rows;
    // A row's menu acts on that macro, while empty space offers only new and import; paste is
    // added in both cases while the remembered macro exists.
    if (row >= 0) {
        rows = {{kMenuDuplicate, Text(text::kMacroDuplicate)},
                {kMenuRename, Text(text::kMacroRename)},
                {kMenuExport, Text(text::kMacroExport)},
                {kMenuDelete, Text(text::kMacroDelete)}};
    } else {
        rows = {{kMenuNew, Text(text::kMacroNew)}, {kMenuImport, Text(text::kMacroImport)}};
    }
    if (list_.CanPaste()) rows.push_back({kMenuPaste, Text(text::kPaste)});
    if (!macroList_) return;
    const CRect listRect = macroList_->GetPaintRect();
    const CRect rowRect = row >= 0 ? macroList_->GetItemRect(row) : CRect();
    // Placed below the clicked row, or near the list's top for empty space, then turned into
    // screen coordinates.
    CPoint at(listRect.left + 60, row >= 0 ? listRect.top + rowRect.bottom : listRect.top + 10);
    host_.Window().ClientToScreen(&at);
    // The chosen row comes back as kMsgMacroListMenu with its command in lParam, handled by
    // OnPageMessage.
    dialogs_->ShowMenu(at, kMsgMacroListMenu, rows);
}

void MacroPage::OnNew(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    const int index = list_.New();
    if (index < 0) return;
    // The new macro is shown and selected at once so its records can be edited straight away.
    ShowList(index);
    SelectMacro(index);
    MacrosChanged();
}

void MacroPage::OnDuplicate(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    const int selected = list_.IndexOf(editor_.MacroId());
    if (selected < 0) return;
    if (list_.Duplicate(selected) < 0) return;
    // The copy goes to the end of the list; the macro being edited stays selected.
    ShowList(selected);
    MacrosChanged();
}

void MacroPage::Paste() {
    if (list_.Paste() < 0) return;
    // The list is redrawn with the shown macro still selected; the copy is only appended at the
    // end.
    ShowList(list_.IndexOf(editor_.MacroId()));
    MacrosChanged();
}

void MacroPage::OnRename(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !macroList_ || !editor_.HasMacro()) return;
    // The edited row is the shown macro's, whatever the control had selected; the edit ends in
    // OnList with VN_EDITEND.
    macroList_->SetCurSel(list_.IndexOf(editor_.MacroId()));
    macroList_->ShowEdit();
}

void MacroPage::OnDelete(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    // Delete acts on the macro the editor shows, not on the list control's selection.
    const int index = list_.IndexOf(editor_.MacroId());
    if (index < 0) return;
    const WideString question =
        FormatWide(Text(text::kDeleteMacroQuestion).c_str(), list_.Items()[index].shownName);
    if (!dialogs_->Confirm(question, Text(text::kMacroDelete))) return;
    const int deleted = list_.Delete(index);
    if (deleted <= 0) return;  // nothing was deleted: the list stays as it was
    // The one before takes the selection; after the first there is none.
    ShowList(index - 1);
    SelectMacro(index - 1);
    MacrosChanged();
    // The keys that played it were unbound with it; the keyboard hears of it when it is there.
    host_.QueueTask(Tessarin::kTaskClearMacroKeys, deleted);
    host_.ShowWaitDialog();
}

void MacroPage::OnImport(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    const WideString path =
        dialogs_->ChooseFileToOpen(Text(text::kMacroImportCaption), ImportFilters(), folder_);
    if (path.empty()) return;
    // Remembered before the import, so the next dialog starts in this folder even when the file
    // proves unreadable.
    folder_ = FolderOf(path);
    const MacroImportResult result = ImportMacroFile(DeviceDatabase::Instance(), path);
    if (!result.readable) {
        Message(text::kMacroFileUnreadable, text::kMacroImportCaption);
        return;
    }
    // Add refuses macroId 0, so a readable file whose macro was not stored leaves list and
    // selection unchanged but still reports skipped records.
    const int index = list_.Add(result.macroId);
    if (index >= 0) {
        ShowList(index);
        SelectMacro(index);
        MacrosChanged();
    }
    // Skipped records and a shortened name are reported separately, each in its own message box.
    if (result.skipped > 0) {
        dialogs_->ShowMessage(FormatWide(Text(text::kMacroRecordsSkipped).c_str(), result.skipped),
                              Text(text::kMacroImportCaption));
    }
    if (!result.longName.empty()) {
        dialogs_->ShowMessage(FormatWide(Text(text::kImportedNamesShortened).c_str(),
                                         int(kMaxNameLength), result.longName),
                              Text(text::kMacroImportCaption));
    }
}

void MacroPage::OnExport(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    // Export acts on the macro the editor shows; with none, a message is shown instead of the save
    // dialog.
    const int index = list_.IndexOf(editor_.MacroId());
    if (index < 0) {
        Message(text::kNoMacroSelected, text::kNoMacroSelectedCaption);
        return;
    }
    const WideString path =
        dialogs_->ChooseFileToSave(Text(text::kMacroExportCaption), ExportFilters(), folder_,
                                   list_.Items()[index].shownName + L".xml");
    if (path.empty()) return;
    folder_ = FolderOf(path);
    // On failure a path that is a symbolic link gets its own message, any other failure the
    // general not-written one.
    if (!ExportMacro(DeviceDatabase::Instance(), editor_.MacroId(), path))
        Message(IsSymbolicLink(ToFileSystemPath(path)) ? text::kExportIsLink
                                                       : text::kMacroFileNotWritten,
                text::kMacroExportCaption);
}
