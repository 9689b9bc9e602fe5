// MacroRecordingTest.cpp — recording on the macro page with a fake keyboard grab: keys handed over
// become rows and stored records, the limit ends the recording with its message, every way a
// recording ends gives the keyboard back and releases the keys still down, keys of an ended
// recording are dropped, and a keyboard another program holds is reported.
#include "MacroPageFixture.h"
#include "vornui/controls/MText.h"

namespace macros_test {
namespace {

using std::chrono::milliseconds;

// Each test starts on a page holding one empty macro "M" whose id is kept, and times its keys
// relative to start.
class RecordingTest : public MacroPageTest {
protected:
    void SetUp() override {
        MacroPageTest::SetUp();
        id = AddMacro(L"M");
        start = Clock::now();
    }
    /// Runs what the grab's thread handed to the UI thread.
    void Deliver() {
        // The grab's thread posts its keys; RunPosted runs them as the UI thread would, and Pump
        // handles what they caused.
        host->RunPosted();
        Pump();
    }
    Clock::time_point At(int ms) const { return start + milliseconds(ms); }

    int id = 0;
    Clock::time_point start;
};

// The repeat at 400 is acknowledged but dropped, so five keys give four rows; rows are stored only
// when the recording stops, with releases added for keys still down.
TEST_F(RecordingTest, KeysBecomeRowsAndTheStopStoresThemWithTheReleasesOwed) {
    ClickOn(MacroPage::kStartRecording);
    ASSERT_TRUE(page->Recording());
    EXPECT_EQ(grab->starts, 1);
    EXPECT_TRUE(Get<MControl>(MacroPage::kStopRecording)->IsVisible());
    EXPECT_FALSE(Get<MControl>(MacroPage::kStartRecording)->IsVisible());
    // While recording, the macro list is disabled so the edited macro cannot change.
    EXPECT_FALSE(Get<MControl>(MacroPage::kMacroList)->IsEnabled());

    grab->Key(VK_LSHIFT, false, At(0));
    grab->Key('A', false, At(100));
    grab->Key('A', false, At(400));  // repeat
    grab->Key('A', true, At(450));
    grab->Key(VK_HOME, false, At(500), 71);  // keypad 7 without Num Lock
    Deliver();
    EXPECT_EQ(grab->acknowledged, 5u) << "every key handed over is acknowledged";
    EXPECT_EQ(Rows().size(), 4u);
    // The line also says that Pause stops the recording.
    EXPECT_EQ(Get<MText>(MacroPage::kRecordingState)->GetTitle(), L"recording 4 of 60 T1323");
    EXPECT_TRUE(Stored(id).empty()) << "stored when the recording ends";

    ClickOn(MacroPage::kStopRecording);
    EXPECT_FALSE(page->Recording());
    EXPECT_EQ(grab->stops, 1);
    const std::vector<MacroRecord> stored = Stored(id);
    ASSERT_EQ(stored.size(), 6u) << "Shift and keypad 7 were still down";
    // Left Shift, the A press, the A release and keypad 7 as 103, then the owed releases of Shift
    // and keypad 7 in the order they were pressed.
    const int values[] = {160, 'A', 'A', 103, 160, 103};
    const int types[] = {2, 2, 3, 2, 3, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(stored[i].value, values[i]) << i;
        EXPECT_EQ(stored[i].type, types[i]) << i;
    }
    // Shift waits 100 until A; the A press waits 350 until its release at 450, and the repeat at
    // 400 does not count.
    EXPECT_EQ(stored[0].delay_time, 100);
    EXPECT_EQ(stored[1].delay_time, 350);
    EXPECT_EQ(Rows(), StoredRows(id));
    EXPECT_TRUE(Get<MControl>(MacroPage::kMacroList)->IsEnabled());
}

TEST_F(RecordingTest, TheRecordLimitEndsTheRecordingWithItsMessage) {
    host->recordLimit = 6;
    ClickOn(MacroPage::kStartRecording);
    // With a limit of 6, four strokes would make 8 records; the third stroke fills the limit, so
    // the recording stops and six records are stored.
    for (int i = 0; i < 4; ++i) grab->Stroke('A' + i, At(i * 50));
    Deliver();
    EXPECT_FALSE(page->Recording());
    EXPECT_EQ(grab->stops, 1);
    EXPECT_EQ(Stored(id).size(), 6u);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().message, L"T369");
    EXPECT_EQ(dialogs->messages.back().caption, L"T370");

    // A full macro does not start again.
    ClickOn(MacroPage::kStartRecording);
    // Starting on a full macro shows a second message and does not start the grab.
    EXPECT_FALSE(page->Recording());
    EXPECT_EQ(grab->starts, 1);
    EXPECT_EQ(dialogs->messages.size(), 2u);
}

// Each way of ending, whether by the grab or by the page, must stop the grab and store the held
// W's press and release; only the grab's own endings show a message.
TEST_F(RecordingTest, EveryEndGivesTheKeyboardBackAndReleasesTheKeysStillDown) {
    struct Case {
        const char* what;
        std::function<void()> end;
        const wchar_t* message;  // nullptr: none
    };
    const Case cases[] = {
        {"session left", [this] { grab->End(Tessarin::GrabEnd::SessionLeft); }, L"T860"},
        {"hung", [this] { grab->End(Tessarin::GrabEnd::Unresponsive); }, L"T861"},
        {"page hidden", [this] { page->OnShown(false); }, nullptr},
        {"reload", [this] { page->Reload(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the records and reloads the list, so that every case starts from an
        // empty macro.
        ASSERT_TRUE(database().ReplaceMacroRecords(id, {}));
        page->LoadMacroList();
        dialogs->messages.clear();
        ClickOn(MacroPage::kStartRecording);
        ASSERT_TRUE(page->Recording());
        grab->Key('W', false, At(0));
        Deliver();
        c.end();
        // The second Deliver runs whatever the end posted.
        Deliver();
        EXPECT_FALSE(page->Recording());
        EXPECT_FALSE(grab->Active());
        ASSERT_EQ(Stored(id).size(), 2u);
        EXPECT_EQ(Stored(id)[1].type, 3) << "the held key's release";
        if (c.message) {
            ASSERT_EQ(dialogs->messages.size(), 1u);
            EXPECT_EQ(dialogs->messages[0].message, c.message);
        } else {
            EXPECT_TRUE(dialogs->messages.empty());
        }
    }
}

// Keys from an earlier recording, whether delivered late or handed over with its generation
// number, are not recorded.
TEST_F(RecordingTest, KeysOfAnEndedRecordingAreDropped) {
    ClickOn(MacroPage::kStartRecording);
    const unsigned first = page->RecordingGeneration();
    // The recording stops before delivery, so the queued stroke arrives after the end and is
    // dropped.
    grab->Stroke('Q', At(0));  // handed over, not yet delivered
    ClickOn(MacroPage::kStopRecording);
    Deliver();
    EXPECT_TRUE(Stored(id).empty());
    Tessarin::GrabbedKey late;
    late.virtualKey = 'Z';
    // The generation saved at the start no longer matches once the recording has stopped, so this
    // key is ignored.
    page->TakeGrabbedKey(first, late);
    EXPECT_TRUE(Rows().empty());
}

// If the grab refuses, the page does not enter recording, shows T859 and leaves the Start button
// and the list usable.
TEST_F(RecordingTest, AKeyboardAnotherProgramHoldsIsReported) {
    grab->refuse = true;
    ClickOn(MacroPage::kStartRecording);
    EXPECT_FALSE(page->Recording());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].message, L"T859");
    EXPECT_TRUE(Get<MControl>(MacroPage::kStartRecording)->IsVisible());
    EXPECT_TRUE(Get<MControl>(MacroPage::kMacroList)->IsEnabled());
}

TEST_F(RecordingTest, TheDelayModeOfThePageIsTheRecordingsAndAppendsToTheMacro) {
    ClickOn(MacroPage::kFixedDelayRadio);
    auto* field = Get<MEdit>(MacroPage::kFixedDelay);
    ClickOn(MacroPage::kFixedDelay);
    field->GetEditor().SetText(L"50");
    Key(VK_RETURN);
    for (int round = 0; round < 2; ++round) {
        ClickOn(MacroPage::kStartRecording);
        grab->Stroke('A', At(0), milliseconds(5));
        grab->Stroke('B', At(900), milliseconds(7));
        Deliver();
        ClickOn(MacroPage::kStopRecording);
    }
    std::vector<int> delays;
    for (const MacroRecord& r : Stored(id)) delays.push_back(r.delay_time);
    // Both recordings use the page's fixed delay of 50; the second appends, so the first
    // recording's last record gets 50 when the next event follows, and only the final record waits
    // 0; stroke lengths and the 900 ms gap play no part.
    EXPECT_EQ(delays, (std::vector<int>{50, 50, 50, 50, 50, 50, 50, 0}))
        << "a second recording appends; every event but the last waits 50 ms";
}

}  // namespace
}  // namespace macros_test
