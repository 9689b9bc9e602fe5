// The runner keeps posted jobs in order on one thread of its own, so a slow job holds up only the
// jobs behind it, never the thread that posted it; once stopped it takes nothing more.
#include "app/SerialRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

TEST(SerialRunner, RunsJobsInOrderOffThePostersThreadAndTakesNothingOnceStopped) {
    SerialRunner runner;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> ran;  // written by the runner only
    std::vector<std::thread::id> threads;
    std::promise<void> allRan;
    runner.Post([&] {
        threads.push_back(std::this_thread::get_id());
        released.wait();  // a slow job, like a stalled download
        ran.push_back(1);
    });
    runner.Post([&] { ran.push_back(2); });
    runner.Post([&] {
        threads.push_back(std::this_thread::get_id());
        ran.push_back(3);
        allRan.set_value();
    });
    // Posting returned at once although the first job still waits.
    release.set_value();
    ASSERT_EQ(allRan.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());

    runner.Stop();
    runner.Post([&] { ran.push_back(4); });
    runner.Stop();
    EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
