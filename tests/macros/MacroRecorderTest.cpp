// MacroRecorderTest.cpp — the recording rules: the delays of each mode, repeats, releases without
// a press, the record limit with room for the releases owed, and the releases added at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/MacroRecorder.h"

namespace {

using Clock = MacroRecorder::Clock;
using std::chrono::milliseconds;

/// The record list as a plain vector.
class Rows : public RecordSink {
public:
    // Records are appended in order; the recorder writes each event's delay onto the record before
    // it through SetLastDelay.
    std::vector<MacroRecord> records;
    void SetLastDelay(int delay) override {
        // With no record yet, the first event has nothing before it, so its delay is dropped.
        if (!records.empty()) records.back().delay_time = delay;
    }
    void Append(const MacroRecord& record) override { records.push_back(record); }
    std::vector<int> Delays() const {
        std::vector<int> delays;
        for (const MacroRecord& r : records) delays.push_back(r.delay_time);
        return delays;
    }
    // Each record is written as "+" for type 2 and "-" for any other type, followed by its key as
    // a character, for example "+A -A ".
    std::string Events() const {
        std::string events;
        for (const MacroRecord& r : records)
            events += (r.type == 2 ? "+" : "-") + std::string(1, char(r.value)) + " ";
        return events;
    }
};

// One key event, taking place atMs milliseconds after the recording's start; released false means
// a press.
struct Event {
    char key;
    bool released;
    int atMs;
};

// start is taken once and each event's time is start plus its offset, so delays come only from the
// offsets and not from how fast the test runs.
struct Recording {
    Rows rows;
    MacroRecorder recorder;
    std::vector<MacroRecorder::Result> results;
    Clock::time_point start = Clock::now();

    // Start must come before any OnKey; the constructor calls it with the given settings.
    explicit Recording(MacroRecorder::Settings settings) { recorder.Start(settings); }
    void Play(const std::vector<Event>& events) {
        for (const Event& e : events) {
            const std::wstring name(1, wchar_t(e.key));
            results.push_back(recorder.OnKey(uint32_t(e.key), name, e.released,
                                             start + milliseconds(e.atMs), rows));
        }
    }
};

// The defaults are a fixed delay of 10 ms and a limit of 80 records.
MacroRecorder::Settings Settings(macro::DelayMode mode, int fixed = 10, int limit = 80) {
    MacroRecorder::Settings settings;
    settings.delayMode = mode;
    settings.fixedDelay = fixed;
    settings.limit = limit;
    return settings;
}

TEST(MacroRecorder, EachDelayModeWritesTheDelayAfterTheEventBefore) {
    // A, then B after a pause of 40 s (longer than the keyboard can wait).
    const std::vector<Event> typed = {
        {'A', false, 0}, {'A', true, 120}, {'B', false, 40120}, {'B', true, 40125}};
    struct Case {
        macro::DelayMode mode;
        int fixed;
        std::vector<int> delays;
    };
    // When delays are recorded, +A waits 120 until -A, -A waits 40000 until +B (capped at 31000)
    // and +B waits 5; the last record always waits 0, and a fixed delay of 99999 is capped the
    // same way.
    const Case cases[] = {
        {macro::kRecordDelays, 10, {120, 31000, 5, 0}},
        {macro::kNoDelays, 10, {0, 0, 0, 0}},
        {macro::kFixedDelay, 50, {50, 50, 50, 0}},
        {macro::kFixedDelay, 99999, {31000, 31000, 31000, 0}},
    };
    for (const Case& c : cases) {
        Recording run(Settings(c.mode, c.fixed));
        run.Play(typed);
        EXPECT_EQ(run.rows.Delays(), c.delays) << "mode " << c.mode;
        EXPECT_EQ(run.rows.Events(), "+A -A +B -B ");
    }
}

TEST(MacroRecorder, HeldKeysRecordOnePressAndStrayReleasesAreDropped) {
    Recording run(Settings(macro::kRecordDelays));
    run.Play({{'C', true, 0},  // down before recording began
              {'A', false, 10},
              {'A', false, 500},
              {'A', false, 530},  // repeats while held
              {'B', false, 540},
              {'A', true, 560},
              {'B', true, 580}});
    using R = MacroRecorder::Result;
    // The stray C release and both repeats are Dropped; the delay after +A is 530, from 10 to B's
    // press at 540, so the dropped repeats do not restart it.
    EXPECT_EQ(run.results, (std::vector<R>{R::Dropped, R::Recorded, R::Dropped, R::Dropped,
                                           R::Recorded, R::Recorded, R::Recorded}));
    EXPECT_EQ(run.rows.Events(), "+A +B -A -B ");
    EXPECT_EQ(run.rows.Delays(), (std::vector<int>{530, 20, 20, 0}));
    // KeyRecords counts only the records written, which is 4.
    EXPECT_EQ(run.recorder.KeyRecords(), 4);
}

TEST(MacroRecorder, AnEndWhileKeysAreDownReleasesThemInTheOrderTheyWentDown) {
    Recording run(Settings(macro::kRecordDelays));
    run.Play({{'S', false, 0}, {'X', false, 30}, {'Y', false, 40}, {'X', true, 50}});
    run.recorder.Finish(run.start + milliseconds(90), run.rows);
    // Finish appends releases for S and Y, which are still down, in the order they were pressed;
    // -X waits 40 until the end at 90, and the added releases wait 0.
    EXPECT_EQ(run.rows.Events(), "+S +X +Y -X -S -Y ");
    EXPECT_EQ(run.rows.Delays(), (std::vector<int>{30, 10, 10, 40, 0, 0}));
    // An added release keeps the name that was given with its press.
    EXPECT_EQ(run.rows.records[4].desc, L"S");
    EXPECT_FALSE(run.recorder.Running());
    run.recorder.Finish(run.start + milliseconds(100), run.rows);  // a second end adds nothing
    EXPECT_EQ(run.rows.records.size(), 6u);
}

TEST(MacroRecorder, TheLimitStopsWithRoomForTheReleasesOwed) {
    using R = MacroRecorder::Result;
    {
        // Strokes one after the other: the 6th record fills a limit of 6.
        Recording run(Settings(macro::kRecordDelays, 10, 6));
        run.Play({{'A', false, 0},
                  {'A', true, 1},
                  {'B', false, 2},
                  {'B', true, 3},
                  {'C', false, 4},
                  {'C', true, 5}});
        // The event that fills the limit is still written, but it is reported as Full.
        EXPECT_EQ(run.results.back(), R::Full);
        EXPECT_EQ(run.rows.records.size(), 6u);
    }
    {
        // Three keys held: their releases take the last three places.
        Recording run(Settings(macro::kRecordDelays, 10, 6));
        run.Play({{'A', false, 0}, {'B', false, 1}, {'C', false, 2}});
        // After +C, three presses plus three owed releases fill 6, so Full comes while all three
        // keys are held.
        EXPECT_EQ(run.results.back(), R::Full);
        run.recorder.Finish(run.start + milliseconds(3), run.rows);
        EXPECT_EQ(run.rows.Events(), "+A +B +C -A -B -C ");
    }
    {
        // A press whose release would not fit is not recorded.
        Recording run(Settings(macro::kRecordDelays, 10, 5));
        run.Play({{'A', false, 0}, {'B', false, 1}, {'C', false, 2}});
        // With a limit of 5, +C would need 3 presses and 3 releases, 6 places, so it is refused
        // with Full; A and B with their releases fit in 4.
        EXPECT_EQ(run.results, (std::vector<R>{R::Recorded, R::Recorded, R::Full}));
        run.recorder.Finish(run.start + milliseconds(3), run.rows);
        EXPECT_EQ(run.rows.Events(), "+A +B -A -B ");
    }
    {
        // Appending to a macro that holds 58 key records of 60.
        MacroRecorder::Settings settings = Settings(macro::kRecordDelays, 10, 60);
        settings.keyRecords = 58;
        // HasRoom counts the key records already in the macro: 58 of 60 leaves room for one press
        // and its release, which then fill it, and at 60 there is no room.
        EXPECT_TRUE(MacroRecorder::HasRoom(settings));
        Recording run(settings);
        run.Play({{'A', false, 0}, {'A', true, 1}});
        EXPECT_EQ(run.results.back(), R::Full);
        EXPECT_EQ(run.recorder.KeyRecords(), 60);
        settings.keyRecords = 60;
        EXPECT_FALSE(MacroRecorder::HasRoom(settings));
    }
}

}  // namespace
