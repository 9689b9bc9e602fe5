// MacroPageRecording.cpp — recording a macro: the display's keyboard is taken for the recorder
// (no other program gets a key meanwhile), every key event is handed to the UI thread, named,
// run through the recorder's rules and shown as a row; the end — the stop button, the record
// limit, the page hiding, the session being left, a hung UI — gives the keyboard back, adds the
// releases still owed and stores the records. Pause stops it from the keyboard.
#include "app/PageHost.h"
#include "app/TextNumbers.h"
#include "keys/KeyNames.h"
#include "macros/MacroPage.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "widgets/CRecordList.h"

using namespace VornUI;

/// The records as they grow: the editor's list and the row list control together.
class MacroPage::RecordRows final : public RecordSink {
public:
    RecordRows(MacroEditor& editor, CRecordList* rows) : editor_(editor), rows_(rows) {}
    void SetLastDelay(int delay) override {
        editor_.SetLastDelay(delay);
        if (rows_) rows_->UpdateDelayTime(delay);
    }
    void Append(const MacroRecord& record) override {
        editor_.Append(record);
        if (!rows_) return;
        const int row = rows_->AddString(record.desc, record.type, record.value, record.delay_time);
        rows_->SetCurSel(row);
    }

private:
    MacroEditor& editor_;
    CRecordList* rows_;
};

void MacroPage::OnStartRecording(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || Recording() || !editor_.HasMacro() || !grab_) return;
    MacroRecorder::Settings settings;
    settings.delayMode = ChosenDelayMode();
    settings.fixedDelay = ChosenFixedDelay();
    settings.limit = host_.MacroRecordLimit();
    settings.keyRecords = editor_.KeyRecords();
    if (!MacroRecorder::HasRoom(settings)) {
        Message(text::kRecordLimitReached, text::kRecordLimitCaption);
        return;
    }
    const unsigned generation = ++generation_;
    PageHost& host = host_;
    // Both run on the grab's thread: they only hand over to the UI thread.
    auto onKey = [this, &host, generation](const Tessarin::GrabbedKey& key) {
        host.PostToUi([this, generation, key] { TakeGrabbedKey(generation, key); });
    };
    auto onEnd = [this, &host, generation](Tessarin::GrabEnd end) {
        host.PostToUi([this, generation, end] { GrabEnded(generation, end); });
    };
    if (!grab_->Start(onKey, onEnd)) {
        Message(text::kKeyboardHeldElsewhere, text::kStartRecording);
        return;
    }
    recorder_.Start(settings);
    UpdateEnabled();
    ShowRecordingState();
}

void MacroPage::TakeGrabbedKey(unsigned generation, const Tessarin::GrabbedKey& key) {
    // Keys still on their way from a recording that has ended are not this recording's.
    if (generation != generation_ || !recorder_.Running()) return;
    if (grab_) grab_->Acknowledge(key.sequence);
    const uint32_t virtualKey =
        Tessarin::RecorderVirtualKey({key.virtualKey, key.scanCode, key.extended});
    // The keyboard is all the recorder's, so the stop button cannot be reached with it: Pause
    // stops instead and is not recorded (its release comes after the keyboard is given back).
    if (virtualKey == VK_PAUSE) {
        if (!key.released) StopRecording();
        return;
    }
    WideString name =
        Tessarin::VirtualKeyName(virtualKey, Tessarin::KeyNameVariant::RecorderKeyboardHook);
    if (name.empty()) name = L"#" + std::to_wstring(virtualKey);
    RecordRows rows(editor_, records_);
    const MacroRecorder::Result result =
        recorder_.OnKey(virtualKey, name, key.released, key.time, rows);
    if (result == MacroRecorder::Result::Full) {
        StopRecording();
        Message(text::kRecordLimitReached, text::kRecordLimitCaption);
        return;
    }
    if (result == MacroRecorder::Result::Recorded) ShowRecordingState();
}

void MacroPage::GrabEnded(unsigned generation, Tessarin::GrabEnd end) {
    if (generation != generation_ || !recorder_.Running()) return;
    StopRecording();
    Message(end == Tessarin::GrabEnd::SessionLeft ? text::kRecordingSessionLeft
                                                  : text::kRecordingUnresponsive,
            text::kStopRecording);
}

void MacroPage::OnStopRecording(UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) StopRecording();
}

void MacroPage::StopRecording() {
    if (!recorder_.Running()) return;
    // The keyboard first: whatever follows, it is given back.
    if (grab_) grab_->Stop();
    ++generation_;
    RecordRows rows(editor_, records_);
    recorder_.Finish(MacroRecorder::Clock::now(), rows);
    const bool stored = editor_.Save();
    UpdateEnabled();
    // Enter on the start button hid it, and its focus went with it: the keyboard takes up
    // where it was.
    if (MControl* start = Control(kStartRecording);
        start && start->GetManager() && !start->GetManager()->GetFocusControl())
        start->AccessFocus();
    ShowRecordingState();
    RecordsEdited(stored, int(editor_.Records().size()) - 1);
}
