// MacroRecorder.cpp — repeats, delays, the limit and the releases owed at the end.
#include "macros/MacroRecorder.h"

#include <algorithm>

void MacroRecorder::Start(const Settings& settings) {
    settings_ = settings;
    running_ = true;
    anyEvent_ = false;
    last_ = {};
    keyRecords_ = settings.keyRecords;
    held_.clear();
}

bool MacroRecorder::Full() const {
    // Every key held still owes its release, which must fit too.
    return keyRecords_ + static_cast<int>(held_.size()) >= settings_.limit;
}

MacroRecorder::Result MacroRecorder::OnKey(uint32_t virtualKey, const WideString& name,
                                           bool released, Clock::time_point when,
                                           RecordSink& sink) {
    if (!running_) return Result::Dropped;
    auto held = std::find_if(held_.begin(), held_.end(),
                             [&](const HeldKey& key) { return key.virtualKey == virtualKey; });
    if (released) {
        // A key already down when the recording began would be released without a press.
        if (held == held_.end()) return Result::Dropped;
        held_.erase(held);
    } else {
        if (held != held_.end()) return Result::Dropped;  // the key repeats while held
        // The press and its release must both fit.
        if (keyRecords_ + static_cast<int>(held_.size()) + 2 > settings_.limit) return Result::Full;
        held_.push_back({virtualKey, name});
    }
    Record(virtualKey, name, released, when, sink);
    return Full() ? Result::Full : Result::Recorded;
}

void MacroRecorder::Record(uint32_t virtualKey, const WideString& name, bool released,
                           Clock::time_point when, RecordSink& sink) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    int delay = 0;
    if (anyEvent_) {
        const auto passed = duration_cast<milliseconds>(when - last_).count();
        delay = static_cast<int>(std::clamp<long long>(passed, 0, macro::kMaxDelay));
    }
    anyEvent_ = true;
    last_ = when;
    switch (settings_.delayMode) {
        case macro::kRecordDelays:
            if (delay != 0) sink.SetLastDelay(delay);
            break;
        case macro::kFixedDelay:
            sink.SetLastDelay(macro::ClampDelay(settings_.fixedDelay));
            break;
        case macro::kNoDelays:
            break;
    }
    MacroRecord record;
    record.desc = name;
    record.type = released ? macro::kRecordKeyUp : macro::kRecordKeyDown;
    record.value = static_cast<int>(virtualKey);
    record.delay_time = 0;
    sink.Append(record);
    ++keyRecords_;
}

void MacroRecorder::Finish(Clock::time_point when, RecordSink& sink) {
    if (!running_) return;
    for (const HeldKey& key : held_) Record(key.virtualKey, key.name, true, when, sink);
    held_.clear();
    running_ = false;
}
