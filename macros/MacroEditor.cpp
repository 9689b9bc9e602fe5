// MacroEditor.cpp — playback and record edits, each stored at once.
#include "macros/MacroEditor.h"

#include <algorithm>
#include <utility>

#include "storage/DeviceDatabase.h"

bool MacroEditor::Load(int macroId) {
    // Clearing first means a rejected id or a failed read leaves an empty editor rather than the
    // previous macro.
    Clear();
    MacroData header;
    if (macroId <= 0 || !database_.GetMacro(macroId, header)) return false;
    header_ = header;
    database_.LoadMacroRecords(macroId, records_);
    return true;
}

void MacroEditor::Clear() {
    header_ = MacroData();
    records_.clear();
}

int MacroEditor::KeyRecords() const {
    // Only records macro::IsKeyRecord accepts are counted, which is what InsertKeyStroke measures
    // against its limit.
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(),
                      [](const MacroRecord& r) { return macro::IsKeyRecord(r.type); }));
}

int MacroEditor::SetPlayCount(int typed) {
    // The clamped count is returned even with no macro loaded, but it is stored only for a loaded
    // one.
    const int count = macro::ClampPlayCount(typed);
    if (!HasMacro()) return count;
    header_.play_times = count;
    database_.UpdateMacroPlayback(header_);
    return count;
}

bool MacroEditor::SetDelayMode(macro::DelayMode mode, int fixedDelay) {
    if (!HasMacro()) return false;
    const MacroData before = header_;
    header_.delay_type = mode;
    // The delay time changes only in fixed mode; other modes keep the earlier fixed delay.
    if (mode == macro::kFixedDelay) header_.delay_time = macro::ClampDelay(fixedDelay);
    database_.UpdateMacroPlayback(header_);
    // The header is written in every case; the result says only whether mode or delay actually
    // changed.
    return header_.delay_type != before.delay_type || header_.delay_time != before.delay_time;
}

bool MacroEditor::MoveUp(int index) {
    if (index <= 0 || index >= static_cast<int>(records_.size())) return false;
    std::swap(records_[index], records_[index - 1]);
    return Save();
}

bool MacroEditor::MoveDown(int index) {
    if (index < 0 || index + 1 >= static_cast<int>(records_.size())) return false;
    std::swap(records_[index], records_[index + 1]);
    return Save();
}

bool MacroEditor::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(records_.size())) return false;
    records_.erase(records_.begin() + index);
    return Save();
}

bool MacroEditor::SetDelay(int index, int delay) {
    if (index < 0 || index >= static_cast<int>(records_.size())) return false;
    records_[index].delay_time = macro::ClampDelay(delay);
    return Save();
}

// A stroke adds two records, a press and a release, hence the +2: with limit 10, 8 key records
// allow one more stroke and 9 do not.
bool MacroEditor::InsertKeyStroke(int after, int virtualKey, const WideString& name, int delay,
                                  int limit) {
    if (!HasMacro() || virtualKey <= 0 || KeyRecords() + 2 > limit) return false;
    const int count = static_cast<int>(records_.size());
    // An `after` out of range appends at the end; otherwise the pair goes straight after record
    // `after`.
    const int at = after < 0 || after >= count ? count : after + 1;
    MacroRecord press;
    press.macro_id = header_.macro_id;
    press.type = macro::kRecordKeyDown;
    press.value = virtualKey;
    press.desc = name;
    press.delay_time = macro::ClampDelay(delay);
    MacroRecord release = press;
    release.type = macro::kRecordKeyUp;
    records_.insert(records_.begin() + at, {press, release});
    return Save();
}

bool MacroEditor::InsertDelay(int after, int delay) {
    const int count = static_cast<int>(records_.size());
    // The pause is added to the delay of record `after`, or of the last record when `after` is out
    // of range; an empty list gives -1 and is refused.
    const int at = after < 0 || after >= count ? count - 1 : after;
    if (at < 0) return false;
    records_[at].delay_time = macro::ClampDelay(records_[at].delay_time + macro::ClampDelay(delay));
    return Save();
}

// SetLastDelay and Append change only the list in memory; nothing is stored until a later Save.
void MacroEditor::SetLastDelay(int delay) {
    if (!records_.empty()) records_.back().delay_time = macro::ClampDelay(delay);
}

void MacroEditor::Append(const MacroRecord& record) {
    records_.push_back(record);
    records_.back().macro_id = header_.macro_id;
}

bool MacroEditor::Save() {
    if (!HasMacro()) return false;
    // The records are renumbered from 0 so that the stored order follows the list after any move,
    // removal or insertion.
    for (size_t i = 0; i < records_.size(); ++i) records_[i].record_index = static_cast<int>(i);
    if (database_.ReplaceMacroRecords(header_.macro_id, records_)) return true;
    // Nothing was written: show what is stored rather than an edit that did not happen.
    database_.LoadMacroRecords(header_.macro_id, records_);
    return false;
}
