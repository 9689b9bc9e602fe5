// MacroPage.h — the macro page: the macro list (new, duplicate, paste, rename, delete, import,
// export), the selected macro's playback settings and record list with its edits, events
// inserted by hand, and recording from the keyboard while every key of the display comes to the
// recorder only. The main window builds it from the page table and forwards its notifications
// and the list menu's message. UI thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Page.h"
#include "app/WindowMessageNumbers.h"
#include "macros/MacroEditor.h"
#include "macros/MacroList.h"
#include "macros/MacroPageDialogs.h"
#include "macros/MacroRecorder.h"
#include "platform/KeyboardGrab.h"

class PageHost;
namespace VornUI {
class CKeyCapture;
class CRadioButton;
class CRecordList;
class DListBox;
class MButton;
class MControl;
class MEdit;
class MPanel;
class MText;
}  // namespace VornUI

class MacroPage final : public Page {
public:
    /// Control ids (the window routes 150 to 188 and 1300 to 1399 here).
    enum ControlId : VornUI::UINT {
        kMacroList = 150,
        kPlayCount = 153,
        kRecordDelaysRadio = 154,
        kNoDelaysRadio = 155,
        kFixedDelayRadio = 156,
        kNewButton = 160,
        kDeleteButton = 161,
        kDuplicateButton = 162,
        kImportButton = 163,
        kExportButton = 164,
        kRenameButton = 165,
        kFixedDelay = 166,
        kInsertKeyRadio = 168,
        kInsertDelayRadio = 169,
        kInsertMouseRadio = 170,
        kStartRecording = 173,
        kStopRecording = 174,
        kRecordUp = 178,
        kRecordDown = 179,
        kRecordRemove = 180,
        kRecordList = 185,
        kSaveRecords = 186,
        // Beyond the classic set: captions, the recording state, the insert controls.
        kListCaption = 1300,
        kRecordsCaption = 1301,
        kKeyColumn = 1302,
        kActionColumn = 1303,
        kDelayColumn = 1304,
        kPlaybackCaption = 1305,
        kPlayCountLabel = 1306,
        kRecordingState = 1307,
        kInsertCaption = 1308,
        kKeyCapture = 1310,
        kInsertDelay = 1311,
        kInsertButton = 1313,
    };
    enum MenuCommand : VornUI::UINT {
        kMenuNew = 600,
        kMenuDelete = 605,
        kMenuDuplicate = 606,
        kMenuImport = 607,
        kMenuExport = 608,
        kMenuRename = 609,
        kMenuPaste = 610,
    };

    MacroPage(PageHost& host, std::unique_ptr<MacroPageDialogs> dialogs,
              std::unique_ptr<Tessarin::KeyboardGrab> grab, MacroTexts texts);
    ~MacroPage() override;

    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;
    VornUI::LRESULT OnPageMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                  VornUI::LPARAM lParam) override;
    void ApplyLanguage() override;
    void OnKeyboardLoaded(const LayoutInfo& layout) override;
    void Reload() override;
    void OnShown(bool shown) override;
    void OnPageEvent(PageEvent event) override;

    /// Loads the macro list again, keeping the selected macro when it still exists.
    void LoadMacroList();
    bool Recording() const { return recorder_.Running(); }

    // For tests and the benchmark.
    const MacroList& List() const { return list_; }
    const MacroEditor& Editor() const { return editor_; }
    int CapturedKey() const { return capturedKey_; }
    /// Hands a key event to the page as the grab's thread would (through PostToUi).
    void TakeGrabbedKey(unsigned generation, const Tessarin::GrabbedKey& key);
    unsigned RecordingGeneration() const { return generation_; }

private:
    using Handler = void (MacroPage::*)(VornUI::UINT code, VornUI::UINT wParam,
                                        VornUI::LPARAM lParam);
    static const PageRoute<Handler> kRoutes[];

    /// The record list control and the editor's records together, for the recorder.
    class RecordRows;

    // Building and showing (MacroPageView.cpp).
    void BuildControls();
    VornUI::MControl* Control(VornUI::UINT id) const;
    void CheckRadio(VornUI::UINT id);
    bool RadioChecked(VornUI::UINT id) const;
    void SetTexts();
    void UpdateEnabled();
    void ShowList(int select);
    void ShowRecords(int select);
    void ShowPlayback();
    void ShowRecordingState();

    // The macro list (MacroPage.cpp).
    void SelectMacro(int index);
    void OnList(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    void OnNew(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnDelete(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnDuplicate(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnRename(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnImport(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnExport(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void Paste();
    void ShowListMenu(int row);
    void MacrosChanged();

    // Playback and records (MacroPageRecords.cpp).
    void OnPlayCount(VornUI::UINT code, VornUI::UINT, VornUI::LPARAM);
    void OnDelayMode(VornUI::UINT code, VornUI::UINT, VornUI::LPARAM);
    void OnFixedDelay(VornUI::UINT code, VornUI::UINT, VornUI::LPARAM);
    void OnRecordUp(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnRecordDown(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnRecordRemove(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnRecordList(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    void OnSave(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnInsertKind(VornUI::UINT code, VornUI::UINT, VornUI::LPARAM);
    void OnKeyCapture(VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    void OnInsert(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    macro::DelayMode ChosenDelayMode() const;
    int ChosenFixedDelay() const;
    /// After the records were stored: the keys of the current profile that play the macro get
    /// it again, so the keyboard never plays an old version.
    void WriteKeysOfMacro();
    void RecordsEdited(bool stored, int select);

    // Recording (MacroPageRecording.cpp).
    void OnStartRecording(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnStopRecording(VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void StopRecording();
    void GrabEnded(unsigned generation, Tessarin::GrabEnd end);

    WideString Text(int number) const;
    void Message(int number, int caption);

    PageHost& host_;
    std::unique_ptr<MacroPageDialogs> dialogs_;
    std::unique_ptr<Tessarin::KeyboardGrab> grab_;
    MacroTexts texts_;
    MacroList list_;
    MacroEditor editor_;
    MacroRecorder recorder_;
    unsigned generation_ = 0;  // counts recordings: keys of an ended one are dropped
    int capturedKey_ = 0;      // the key-capture field's key (0: none)
    WideString capturedName_;
    std::string folder_;  // where the file dialogs start

    VornUI::MPanel* panel_ = nullptr;
    std::vector<std::pair<VornUI::UINT, VornUI::MControl*>> controls_;
    VornUI::CRect panelRect_;
    VornUI::DListBox* macroList_ = nullptr;
    VornUI::CRecordList* records_ = nullptr;
    VornUI::MEdit* playCount_ = nullptr;
    VornUI::MEdit* fixedDelay_ = nullptr;
    VornUI::MEdit* insertDelay_ = nullptr;
    VornUI::CKeyCapture* keyCapture_ = nullptr;
    VornUI::MText* recordingState_ = nullptr;
};

/// Makes the macro page for the page table.
std::unique_ptr<Page> MakeMacroPage(PageHost& host);
