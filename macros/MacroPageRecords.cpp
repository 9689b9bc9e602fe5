// MacroPageRecords.cpp — the selected macro's playback settings, its record list and its edits,
// events inserted by hand and the key-capture field.
#include "app/PageHost.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "device/TaskCodes.h"
#include "keys/KeyNames.h"
#include "macros/MacroPage.h"
#include "storage/DeviceDatabase.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CKeyCapture.h"
#include "widgets/CRecordList.h"
#include "vornui/controls/MEdit.h"

using namespace VornUI;

namespace {

// The wait after each half of a key stroke inserted by hand, unless the macro's fixed delay
// says otherwise: long enough for any program to see the key.
constexpr int kInsertedStrokeDelay = 10;
// Bits of a key message's lParam: the scan code and the extended-key flag.
constexpr int kScanCodeShift = 16;
constexpr LPARAM kExtendedBit = LPARAM(1) << 24;

}  // namespace

macro::DelayMode MacroPage::ChosenDelayMode() const {
    if (RadioChecked(kNoDelaysRadio)) return macro::kNoDelays;
    if (RadioChecked(kFixedDelayRadio)) return macro::kFixedDelay;
    return macro::kRecordDelays;
}

int MacroPage::ChosenFixedDelay() const {
    if (!fixedDelay_) return macro::kDefaultFixedDelay;
    return macro::ClampDelay(
        macro::FieldNumber(fixedDelay_->GetEditText(), macro::kDefaultFixedDelay));
}

void MacroPage::OnPlayCount(UINT code, UINT, LPARAM) {
    if (code != VN_EDITEND || !playCount_ || !editor_.HasMacro()) return;
    const int count = editor_.SetPlayCount(macro::FieldNumber(playCount_->GetEditText(), 1));
    // The field shows what is stored: 0 becomes 1, 150 becomes 99.
    playCount_->SetTitle(FormatWide(L"%d", count).c_str());
    WriteKeysOfMacro();
}

void MacroPage::OnDelayMode(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !editor_.HasMacro()) return;
    const bool changed = editor_.SetDelayMode(ChosenDelayMode(), ChosenFixedDelay());
    UpdateEnabled();
    // The keyboard plays the waits it was sent: keys playing this macro need its new image.
    if (changed) WriteKeysOfMacro();
}

void MacroPage::OnFixedDelay(UINT code, UINT, LPARAM) {
    if (code != VN_EDITEND || !fixedDelay_ || !editor_.HasMacro()) return;
    const int delay = ChosenFixedDelay();
    fixedDelay_->SetTitle(FormatWide(L"%d", delay).c_str());
    if (editor_.SetDelayMode(ChosenDelayMode(), delay)) WriteKeysOfMacro();
}

void MacroPage::RecordsEdited(bool stored, int select) {
    ShowRecords(select);
    if (stored) WriteKeysOfMacro();
}

void MacroPage::OnRecordUp(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !records_) return;
    const int index = records_->GetCurSel();
    if (index <= 0) return;  // the first record has nowhere to go
    RecordsEdited(editor_.MoveUp(index), index - 1);
}

void MacroPage::OnRecordDown(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !records_) return;
    const int index = records_->GetCurSel();
    if (index < 0 || index + 1 >= records_->GetItemCount()) return;
    RecordsEdited(editor_.MoveDown(index), index + 1);
}

void MacroPage::OnRecordRemove(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !records_) return;
    const int index = records_->GetCurSel();
    if (index < 0) return;
    // The record that takes its place is selected (the new last one after the last).
    const int count = records_->GetItemCount() - 1;
    RecordsEdited(editor_.Remove(index), index < count ? index : count - 1);
}

void MacroPage::OnRecordList(UINT code, UINT, LPARAM lParam) {
    if (code != VN_EDITEND || !records_) return;
    // The delay column was edited in place: the list holds the typed value.
    const int index = int(lParam);
    const std::vector<RecordItem*> rows = records_->GetRecordItems();
    if (index < 0 || index >= int(rows.size())) return;
    RecordsEdited(editor_.SetDelay(index, rows[index]->delay), index);
}

void MacroPage::OnSave(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !editor_.HasMacro()) return;
    RecordsEdited(editor_.Save(), records_ ? records_->GetCurSel() : -1);
}

void MacroPage::OnInsertKind(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED) return;
    if (RadioChecked(kInsertDelayRadio) && insertDelay_) insertDelay_->ShowEdit();
}

void MacroPage::OnKeyCapture(UINT code, UINT wParam, LPARAM lParam) {
    if (!keyCapture_) return;
    switch (code) {
        case VN_EDITBEGIN:
            // A new capture: the field waits for a key.
            capturedKey_ = 0;
            capturedName_.clear();
            keyCapture_->SetTitle(L"");
            CheckRadio(kInsertKeyRadio);
            break;
        case VN_CHECKKEY: {
            const Tessarin::KeyEvent event{wParam, uint32_t((lParam >> kScanCodeShift) & 0xFF),
                                           (lParam & kExtendedBit) != 0};
            const uint32_t key = Tessarin::RecorderVirtualKey(event);
            capturedKey_ = int(key);
            capturedName_ =
                Tessarin::VirtualKeyName(key, Tessarin::KeyNameVariant::RecorderKeyboardHook);
            if (capturedName_.empty()) capturedName_ = FormatWide(L"#%d", capturedKey_);
            keyCapture_->SetTitle(capturedName_.c_str());
            break;
        }
        default:
            break;
    }
}

void MacroPage::OnInsert(UINT code, UINT, LPARAM) {
    if (code != VN_CLICKED || !editor_.HasMacro() || !records_) return;
    const int after = records_->GetCurSel();
    if (RadioChecked(kInsertDelayRadio)) {
        const int delay = macro::ClampDelay(
            macro::FieldNumber(insertDelay_ ? insertDelay_->GetEditText() : L"", 0));
        if (editor_.Records().empty()) {
            Message(text::kNoEventBeforePause, text::kInsertCaption);
            return;
        }
        const int at = after >= 0 ? after : int(editor_.Records().size()) - 1;
        RecordsEdited(editor_.InsertDelay(at, delay), at);
        return;
    }
    if (capturedKey_ <= 0) {
        Message(text::kCaptureKeyFirst, text::kInsertCaption);
        return;
    }
    const int limit = host_.MacroRecordLimit();
    if (editor_.KeyRecords() + 2 > limit) {
        Message(text::kRecordLimitReached, text::kRecordLimitCaption);
        return;
    }
    const int delay = editor_.Header().delay_type == macro::kFixedDelay
                          ? editor_.Header().delay_time
                      : editor_.Header().delay_type == macro::kNoDelays ? 0
                                                                        : kInsertedStrokeDelay;
    const int at = after >= 0 ? after + 1 : int(editor_.Records().size());
    RecordsEdited(editor_.InsertKeyStroke(after, capturedKey_, capturedName_, delay, limit),
                  at + 1);
}

void MacroPage::WriteKeysOfMacro() {
    // The keyboard keeps the macro image it was sent; a key of the current profile that plays
    // this macro gets the edited one, or it would go on playing the old version.
    if (!editor_.HasMacro() || !host_.KeyboardReady()) return;
    std::vector<KeyMacroData> keys;
    DeviceDatabase::Instance().LoadKeyMacros(host_.CurrentProfile(), 0, keys);
    bool queued = false;
    for (const KeyMacroData& key : keys) {
        if (key.macro_type != DeviceDatabase::kMacroKeyType || key.macro_value != editor_.MacroId())
            continue;
        host_.QueueTask(Tessarin::kTaskWriteKeys, key.key_code);
        queued = true;
    }
    if (queued) host_.ShowWaitDialog();
}
