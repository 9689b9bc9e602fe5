// MacroPageView.cpp — the macro page's controls: building them on the panel, placing them in
// their cards, their texts, which of them may be used now, and showing the list, the records,
// the playback settings and the recording state.
#include <algorithm>

#include "app/PageHost.h"
#include "app/PanelLook.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "macros/MacroPage.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CKeyCapture.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"
#include "widgets/CRecordList.h"

using namespace VornUI;

namespace {

// kLabel colours Label rows and the text of every radio; kHint colours Hint rows, which include
// the three column headings and the recording state.
constexpr Color kLabel = 0xFFE8EEF6;
constexpr Color kHint = 0xFF9AA6B6;

// The kind picks the branch BuildControls creates a control with, and IsInput and ShowsTitle
// decide from it whether the control takes presses, is enabled by UpdateEnabled and gets its text
// as a title or as a name.
enum class Kind { Card, Heading, Label, Hint, Button, Radio, Number, Capture, List, Records };

// Every control of the page: its class of look, its text and its place relative to the page's
// top-left corner. Cards come first so that everything else lies on them.
struct ControlRow {
    // The id Control() looks the control up by; Control returns the first match, so an id used
    // twice would hide the later control.
    UINT id;
    Kind kind;
    int textNumber;  // 0: none; for a control that shows no text, the name screen readers say
    // Layout offsets this by the panel's top-left corner before setting it.
    CRect place;
};

// These are looked up through Control like any other row, so they must differ from the page's own
// ids.
constexpr UINT kCards[] = {1320, 1321, 1322, 1323, 1324};

// Build, Layout, SetTexts and UpdateEnabled all walk this table, so a new row is created, placed,
// named and enabled without further code. The start and stop buttons share one rectangle;
// UpdateEnabled keeps only one of them visible.
const ControlRow kControls[] = {
    {kCards[0], Kind::Card, 0, CRect(8, 8, 292, 646)},
    {kCards[1], Kind::Card, 0, CRect(300, 8, 800, 646)},
    {kCards[2], Kind::Card, 0, CRect(808, 8, 1191, 170)},
    {kCards[3], Kind::Card, 0, CRect(808, 178, 1191, 392)},
    {kCards[4], Kind::Card, 0, CRect(808, 400, 1191, 646)},
    // The macro list.
    {MacroPage::kListCaption, Kind::Heading, text::kMacrosTitle, CRect(20, 16, 280, 40)},
    {MacroPage::kMacroList, Kind::List, text::kMacrosTitle, CRect(16, 48, 284, 520)},
    {MacroPage::kNewButton, Kind::Button, text::kMacroNew, CRect(16, 530, 146, 560)},
    {MacroPage::kDuplicateButton, Kind::Button, text::kMacroDuplicate, CRect(154, 530, 284, 560)},
    {MacroPage::kRenameButton, Kind::Button, text::kMacroRename, CRect(16, 567, 146, 597)},
    {MacroPage::kDeleteButton, Kind::Button, text::kMacroDelete, CRect(154, 567, 284, 597)},
    {MacroPage::kImportButton, Kind::Button, text::kMacroImport, CRect(16, 604, 146, 634)},
    {MacroPage::kExportButton, Kind::Button, text::kMacroExport, CRect(154, 604, 284, 634)},
    // The records (the list's columns lie at 0, 180 and 300 of its left edge).
    {MacroPage::kRecordsCaption, Kind::Heading, text::kRecordsCaption, CRect(312, 16, 788, 40)},
    {MacroPage::kKeyColumn, Kind::Hint, text::kRecordKey, CRect(312, 46, 472, 70)},
    {MacroPage::kActionColumn, Kind::Hint, text::kRecordAction, CRect(492, 46, 592, 70)},
    {MacroPage::kDelayColumn, Kind::Hint, text::kRecordDelay, CRect(612, 46, 732, 70)},
    {MacroPage::kRecordList, Kind::Records, text::kRecordsCaption, CRect(312, 74, 788, 592)},
    {MacroPage::kRecordUp, Kind::Button, text::kRecordUp, CRect(312, 604, 425, 634)},
    {MacroPage::kRecordDown, Kind::Button, text::kRecordDown, CRect(433, 604, 546, 634)},
    {MacroPage::kRecordRemove, Kind::Button, text::kRecordDelete, CRect(554, 604, 667, 634)},
    {MacroPage::kSaveRecords, Kind::Button, text::kSaveRecords, CRect(675, 604, 788, 634)},
    // Recording.
    {MacroPage::kStartRecording, Kind::Button, text::kStartRecording, CRect(820, 20, 1179, 58)},
    {MacroPage::kStopRecording, Kind::Button, text::kStopRecording, CRect(820, 20, 1179, 58)},
    {MacroPage::kRecordingState, Kind::Hint, text::kRecordingHint, CRect(820, 66, 1179, 160)},
    // Playback.
    {MacroPage::kPlaybackCaption, Kind::Heading, text::kPlaybackCaption,
     CRect(820, 186, 1179, 210)},
    {MacroPage::kPlayCountLabel, Kind::Label, text::kPlayCount, CRect(820, 218, 990, 248)},
    {MacroPage::kPlayCount, Kind::Number, text::kPlayCount, CRect(1000, 218, 1070, 248)},
    {MacroPage::kRecordDelaysRadio, Kind::Radio, text::kRecordDelays, CRect(820, 258, 1179, 284)},
    {MacroPage::kNoDelaysRadio, Kind::Radio, text::kNoDelays, CRect(820, 290, 1179, 316)},
    {MacroPage::kFixedDelayRadio, Kind::Radio, text::kFixedDelay, CRect(820, 322, 1060, 348)},
    {MacroPage::kFixedDelay, Kind::Number, text::kFixedDelay, CRect(1070, 320, 1150, 350)},
    // Inserting an event by hand.
    {MacroPage::kInsertCaption, Kind::Heading, text::kInsertCaption, CRect(820, 408, 1179, 432)},
    {MacroPage::kInsertKeyRadio, Kind::Radio, text::kRecordKey, CRect(820, 446, 944, 472)},
    {MacroPage::kKeyCapture, Kind::Capture, text::kKeyCapturePrompt, CRect(948, 442, 1179, 476)},
    // Wide enough for the longest translation of "Delay (ms)".
    {MacroPage::kInsertDelayRadio, Kind::Radio, text::kRecordDelay, CRect(820, 490, 994, 516)},
    {MacroPage::kInsertDelay, Kind::Number, text::kRecordDelay, CRect(998, 488, 1088, 518)},
    // The keyboard's macro image carries keyboard usages only: no mouse event can be played, so
    // the mouse choice is made but never shown.
    {MacroPage::kInsertMouseRadio, Kind::Radio, text::kInsertMouse, CRect(820, 534, 950, 560)},
    {MacroPage::kInsertButton, Kind::Button, text::kInsertButton, CRect(948, 534, 1088, 566)},
};

// What may be used while no macro is selected.
bool UsableWithoutMacro(UINT id) {
    // Every other input is disabled until a macro is shown.
    return id == MacroPage::kMacroList || id == MacroPage::kNewButton ||
           id == MacroPage::kImportButton;
}

// Lists and number boxes show no title: their text is their name for screen readers.
bool ShowsTitle(Kind kind) {
    // Only SetTexts asks this, and it handles Capture before, so Capture never reaches here.
    return kind != Kind::List && kind != Kind::Records && kind != Kind::Number;
}

// Cards, headings, labels and hints are the rest: BuildControls turns off their mouse response and
// UpdateEnabled leaves them alone.
bool IsInput(Kind kind) {
    return kind == Kind::Button || kind == Kind::Radio || kind == Kind::Number ||
           kind == Kind::Capture || kind == Kind::List || kind == Kind::Records;
}

}  // namespace

// panel_ must be set before BuildControls uses it, and the controls must exist before SetTexts
// names them and the list is filled.
void MacroPage::Build(MPanel& panel) {
    panel_ = &panel;
    BuildControls();
    SetTexts();
    LoadMacroList();
}

// Controls are created with an empty rectangle; Layout gives them their place.
void MacroPage::BuildControls() {
    for (const ControlRow& row : kControls) {
        MControl* control = nullptr;
        switch (row.kind) {
            case Kind::Card:
                control = panel_look::AddCard(*panel_, row.id);
                break;
            case Kind::Heading:
                control = panel_look::AddHeading(*panel_, row.id);
                break;
            case Kind::Label:
            case Kind::Hint: {
                auto* label = static_cast<MText*>(panel_->CreateControl(L"MText", row.id, CRect()));
                if (label) {
                    label->SetTextColor(row.kind == Kind::Label ? kLabel : kHint);
                    // Hints are drawn at width 13, labels at 14.
                    label->SetFontWidth(row.kind == Kind::Hint ? 13 : 14);
                    // Only the recording state wraps: its 94-pixel-tall box (66 to 160) holds the
                    // hint plus the Pause sentence.
                    if (row.id == kRecordingState) label->EnableMultiLine(1);
                    if (row.id == kKeyColumn || row.id == kActionColumn || row.id == kDelayColumn)
                        label->SetAlignment(1);
                }
                control = label;
                break;
            }
            case Kind::Button: {
                auto* button =
                    static_cast<MButton*>(panel_->CreateControl(L"MButton", row.id, CRect()));
                if (button) button->SetImage(L"btn_apply.png", 4);
                control = button;
                break;
            }
            case Kind::Radio: {
                auto* radio = static_cast<CRadioButton*>(
                    panel_->CreateControl(L"CRadioButton", row.id, CRect()));
                if (radio) {
                    radio->SetImage(L"btn_radiobox.png", 8);
                    radio->SetTextColor(kLabel);
                    // The insert radios are told apart by id range, so kInsertKeyRadio,
                    // kInsertDelayRadio and kInsertMouseRadio must lie within it and the delay
                    // radios outside it; the two group names keep the two choices independent of
                    // each other.
                    const bool insertKind =
                        row.id >= kInsertKeyRadio && row.id <= kInsertMouseRadio;
                    radio->SetGroupName(insertKind ? L"MACRO_EVENT" : L"DELAY_TIME");
                }
                control = radio;
                break;
            }
            case Kind::Number: {
                auto* edit = static_cast<MEdit*>(panel_->CreateControl(L"MEdit", row.id, CRect()));
                if (edit) {
                    edit->SetImage(L"img_edit.png", 4);
                    edit->m_numberOnly = 1;
                    // The play count takes up to three digits, each delay up to five.
                    edit->m_limitText = row.id == kPlayCount ? 3 : 5;
                    edit->SetAlignment(1);
                }
                control = edit;
                break;
            }
            case Kind::Capture: {
                auto* capture = static_cast<CKeyCapture*>(
                    panel_->CreateControl(L"CKeyCapture", row.id, CRect()));
                if (capture) capture->SetImage(L"img_edit.png", 4);
                control = capture;
                break;
            }
            case Kind::List:
                control = panel_look::AddEditableList(*panel_, row.id);
                break;
            case Kind::Records:
                control = panel_->CreateControl(L"CRecordList", row.id, CRect());
                break;
        }
        // A control that could not be created is left out of controls_, so Control returns null
        // for it and every user checks for that.
        if (!control) continue;
        // Cards and texts lie under the controls and let presses through to the window.
        if (!IsInput(row.kind)) control->SetMouseResponse(0);
        controls_.push_back({row.id, control});
    }
    macroList_ = static_cast<DListBox*>(Control(kMacroList));
    records_ = static_cast<CRecordList*>(Control(kRecordList));
    playCount_ = static_cast<MEdit*>(Control(kPlayCount));
    fixedDelay_ = static_cast<MEdit*>(Control(kFixedDelay));
    insertDelay_ = static_cast<MEdit*>(Control(kInsertDelay));
    keyCapture_ = static_cast<CKeyCapture*>(Control(kKeyCapture));
    recordingState_ = static_cast<MText*>(Control(kRecordingState));
    // The delay offered for insertion until the user types another.
    if (insertDelay_) insertDelay_->SetTitle(L"100");
    // CheckRadio rather than a click, since the radios may not be enabled yet.
    CheckRadio(kInsertKeyRadio);
    if (MControl* mouse = Control(kInsertMouseRadio)) mouse->SetVisible(0);
    // The stop button waits hidden under the start button until UpdateEnabled swaps them.
    if (MControl* stop = Control(kStopRecording)) stop->SetVisible(0);
}

// A linear search of controls_ in table order; null for an id that was never created.
MControl* MacroPage::Control(UINT id) const {
    for (const auto& [controlId, control] : controls_) {
        if (controlId == id) return control;
    }
    return nullptr;
}

void MacroPage::CheckRadio(UINT id) {
    // Also while the radios are disabled (no macro shown yet), unlike a click.
    if (auto* radio = static_cast<CRadioButton*>(Control(id))) {
        radio->SetControlCheck(1);
        radio->ResetGroupCheck();
    }
}

bool MacroPage::RadioChecked(UINT id) const {
    auto* radio = static_cast<CRadioButton*>(Control(id));
    // A missing radio counts as unchecked.
    return radio && radio->GetCheck();
}

// For a panel at (10, 20) the macro list's (16, 48, 284, 520) becomes (26, 68, 294, 540).
void MacroPage::Layout(const CRect& panel) {
    panelRect_ = panel;
    for (const ControlRow& row : kControls) {
        MControl* control = Control(row.id);
        if (!control) continue;
        // A copy, so the table keeps the page-relative places for the next Layout.
        CRect place = row.place;
        place.OffsetRect(panel.left, panel.top);
        control->SetRect(place);
    }
}

void MacroPage::ApplyLanguage() {
    SetTexts();
    // The list's names are redone before ShowList so the rebuilt rows show the new language,
    // keeping the current selection.
    list_.Relocalise();
    ShowList(macroList_ ? macroList_->GetCurSel() : -1);
    ShowRecordingState();
}

void MacroPage::SetTexts() {
    for (const ControlRow& row : kControls) {
        // Rows with text number 0, the cards, get no text.
        if (row.textNumber == 0) continue;
        MControl* control = Control(row.id);
        if (!control) continue;
        // The capture field shows its prompt as a tip; lists and number boxes get only a
        // screen-reader name; every other kind is cast to MControlFont to take a title.
        if (row.kind == Kind::Capture)
            static_cast<CKeyCapture*>(control)->SetTipInfo(Text(row.textNumber).c_str());
        else if (!ShowsTitle(row.kind))
            control->SetAccessName(Text(row.textNumber));
        else
            static_cast<MControlFont*>(control)->SetTitle(Text(row.textNumber).c_str());
    }
    // The words the record list shows in its action column for a press and a release.
    if (records_) records_->SetActionTexts(Text(text::kRecordKeyDown), Text(text::kRecordKeyUp));
    // The name-limit text is a format filled with DListBox::kRenameLimit.
    if (macroList_)
        macroList_->SetLimitHint(
            FormatWide(Text(text::kNameLimit).c_str(), DListBox::kRenameLimit));
}

void MacroPage::UpdateEnabled() {
    const bool recording = Recording();
    const bool macro = editor_.HasMacro();
    for (const ControlRow& row : kControls) {
        if (!IsInput(row.kind)) continue;
        MControl* control = Control(row.id);
        if (!control) continue;
        // While recording every input is off but the stop button; with no macro only the three in
        // UsableWithoutMacro stay on.
        bool enabled = !recording && (macro || UsableWithoutMacro(row.id));
        if (row.id == kStopRecording) enabled = recording;
        // The fixed delay box follows its radio, so this must run again when the delay mode
        // changes.
        if (row.id == kFixedDelay) enabled = enabled && ChosenDelayMode() == macro::kFixedDelay;
        control->SetEnabled(enabled ? 1 : 0);
    }
    // Start and stop swap in their shared rectangle.
    if (MControl* start = Control(kStartRecording)) start->SetVisible(recording ? 0 : 1);
    if (MControl* stop = Control(kStopRecording)) stop->SetVisible(recording ? 1 : 0);
}

void MacroPage::ShowList(int select) {
    if (!macroList_) return;
    macroList_->DeleteAllItems();
    // The list is rebuilt from scratch, each row carrying the macro's id.
    for (const MacroItem& item : list_.Items())
        macroList_->AddString(item.shownName.c_str(), LONG(item.id), -1);
    // A selection outside the list leaves no row selected.
    macroList_->SetCurSel(select >= 0 && select < list_.Count() ? select : -1);
    // Show the selected row, about in the middle when the list scrolls.
    const int rows = macroList_->GetItemCount(), height = macroList_->GetItemHeight();
    const int visible = macroList_->GetRect().Height();
    // How far the rows reach beyond the visible box; zero or less means nothing scrolls.
    const int overflow = rows * height - visible;
    if (overflow <= 0 || select < 0) {
        macroList_->ScrollTo(0);
    } else {
        // For 40 rows of 24 pixels in a 472-pixel box the overflow is 488; selecting row 10 gives
        // 240 − 224 = 16, and row 30 gives 496, clamped to 488.
        const int offset = std::clamp(select * height - (visible - height) / 2, 0, overflow);
        // The offset is scaled by content height over overflow before ScrollTo: for the offset 16
        // above, 16 × 960 / 488 gives 31.
        macroList_->ScrollTo(int(long(offset) * (rows * height) / overflow));
    }
}

void MacroPage::ShowRecords(int select) {
    if (!records_) return;
    // The rows are rebuilt from the editor's records, so the list always shows what the editor
    // holds.
    records_->DeleteAllItems();
    for (const MacroRecord& record : editor_.Records())
        records_->AddString(record.desc, record.type, record.value, record.delay_time);
    const int count = records_->GetItemCount();
    // A selection past the end falls on the last row (7 in a list of 5 selects 4); −1 and an empty
    // list leave none selected.
    records_->SetCurSel(count == 0 ? -1 : std::clamp(select, -1, count - 1));
}

void MacroPage::ShowPlayback() {
    const MacroData& header = editor_.Header();
    const bool macro = editor_.HasMacro();
    // With no macro the page shows record-delays mode and a play count of 1.
    const macro::DelayMode mode =
        macro ? macro::DelayModeOf(header.delay_type) : macro::kRecordDelays;
    if (playCount_)
        playCount_->SetTitle(
            FormatWide(L"%d", macro ? macro::ClampPlayCount(header.play_times) : 1).c_str());
    const UINT radio = mode == macro::kNoDelays     ? kNoDelaysRadio
                       : mode == macro::kFixedDelay ? kFixedDelayRadio
                                                    : kRecordDelaysRadio;
    CheckRadio(radio);
    // The box shows the stored delay only in fixed mode; otherwise it offers the default.
    const int fixed = mode == macro::kFixedDelay ? header.delay_time : macro::kDefaultFixedDelay;
    if (fixedDelay_) fixedDelay_->SetTitle(FormatWide(L"%d", fixed).c_str());
}

void MacroPage::ShowRecordingState() {
    if (!recordingState_) return;
    // Both say how to stop from the keyboard, which the recording holds.
    const WideString stop = L" " + Text(text::kPauseStopsRecording);
    if (!Recording()) {
        recordingState_->SetTitle((Text(text::kRecordingHint) + stop).c_str());
        return;
    }
    // The count includes records the macro held before recording began, filled into the state
    // format together with the record limit.
    recordingState_->SetTitle((FormatWide(Text(text::kRecordingState).c_str(),
                                          recorder_.KeyRecords(), host_.MacroRecordLimit()) +
                               stop)
                                  .c_str());
}
