// MacroRecorder.h — the rules of recording a macro from key events: a held key repeats as presses
// that are dropped (one press and one release per stroke), the delay before each event is
// measured on the steady clock and written to the event before it as the delay mode says, the
// record limit ends the recording with room kept for the releases of the keys still held, and a
// recording that ends while keys are down appends their releases, so that the macro never leaves
// a key held down. Knows nothing of where the keys come from or where the records are shown.
// UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "base/WideString.h"
#include "macros/MacroRules.h"
#include "storage/TableRecords.h"

/// Where the recorder writes: the macro's record list.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    /// Sets the delay of the last record (nothing when there is none).
    virtual void SetLastDelay(int delay) = 0;
    /// Appends a record.
    virtual void Append(const MacroRecord& record) = 0;
};

class MacroRecorder {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        macro::DelayMode delayMode = macro::kRecordDelays;
        int fixedDelay = macro::kDefaultFixedDelay;  // for kFixedDelay
        int limit = 80;                              // key records the macro may hold
        int keyRecords = 0;  // key records the macro holds already (recording appends)
    };
    enum class Result {
        Dropped,   // a repeat, or the release of a key not pressed while recording
        Recorded,  // appended
        Full,      // the limit is reached: the caller stops (Finish) and tells the user
    };

    /// True when a recording with `settings` has room for at least one key stroke.
    static bool HasRoom(const Settings& settings) { return settings.keyRecords < settings.limit; }

    void Start(const Settings& settings);
    bool Running() const { return running_; }
    /// One key event at `when`; `name` is the key's display name.
    Result OnKey(uint32_t virtualKey, const WideString& name, bool released, Clock::time_point when,
                 RecordSink& sink);
    /// Ends the recording at `when`: every key still held gets its release appended, in the
    /// order the keys went down. Nothing when not running.
    void Finish(Clock::time_point when, RecordSink& sink);
    /// Key records of the macro, those it held before included.
    int KeyRecords() const { return keyRecords_; }
    /// Keys down now.
    size_t HeldKeys() const { return held_.size(); }

private:
    struct HeldKey {
        uint32_t virtualKey;
        WideString name;
    };
    void Record(uint32_t virtualKey, const WideString& name, bool released, Clock::time_point when,
                RecordSink& sink);
    bool Full() const;

    Settings settings_;
    bool running_ = false;
    bool anyEvent_ = false;
    Clock::time_point last_{};
    int keyRecords_ = 0;
    std::vector<HeldKey> held_;  // in the order they went down
};
