// FolderWatchTest.cpp — a folder's changes end the wait at once, Stop ends it from another thread,
// and a folder that cannot be watched paces a poll instead.
#include "platform/FolderWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each row runs while a Wait is pending on another thread. Wait returning true within 5 s shows
// that this kind of change, a create, a remove or a rename into place, wakes the watcher.
TEST(FolderWatch, CreatingAndRemovingAFileEndTheWait) {
    TempFolder folder;
    FolderWatch watch(folder.path());
    ASSERT_TRUE(watch.IsWatching());
    // Every row: what happens in the folder while the watch waits.
    const std::function<void()> kChanges[] = {
        [&] { std::ofstream(folder / "unplugged").close(); },
        [&] { std::filesystem::remove(folder / "unplugged"); },
        [&] {
            // Writing a temporary file and renaming it over the target must also wake the wait,
            // not only a plain create.
            std::ofstream(folder / "state.tmp").close();
            std::filesystem::rename(folder / "state.tmp", folder / "state.json");
        },
    };
    for (const auto& change : kChanges) {
        // A new waiter starts for every row. The 50 ms pause gives it time to be inside Wait
        // before the change happens.
        auto waited = std::async(std::launch::async, [&] { return watch.Wait(); });
        std::this_thread::sleep_for(milliseconds(50));
        change();
        // Five seconds bounds a change that never wakes the waiter, so the test fails here instead
        // of hanging at get().
        ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(waited.get());
    }
}

// With no change for 300 ms the waiter must still be blocked. A Stop from this thread must then
// end that wait with false.
TEST(FolderWatch, NothingHappeningKeepsWaitingUntilStop) {
    TempFolder folder;
    FolderWatch watch(folder.path());
    auto waited = std::async(std::launch::async, [&] { return watch.Wait(); });
    EXPECT_EQ(waited.wait_for(milliseconds(300)), std::future_status::timeout)
        << "an unchanged folder does not wake the waiter";
    watch.Stop();
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(waited.get());
    // After Stop, Wait returns false at once instead of blocking again.
    EXPECT_FALSE(watch.Wait()) << "stopped for good";
}

// A missing folder cannot be watched. Wait then returns true within 2 s, so a caller looping on
// Wait polls at a bounded pace, and Stop still turns Wait false.
TEST(FolderWatch, AFolderThatCannotBeWatchedPacesAPoll) {
    FolderWatch watch("/nonexistent/tessarin-folder-watch");
    EXPECT_FALSE(watch.IsWatching());
    auto start = Clock::now();
    EXPECT_TRUE(watch.Wait());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    watch.Stop();
    EXPECT_FALSE(watch.Wait());
}

}  // namespace
