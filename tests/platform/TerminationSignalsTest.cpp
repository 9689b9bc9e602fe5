// Termination signals reach the handler on the watcher's thread, and a second one while the first
// is handled ends the process at once with code 0.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(TerminationSignals, EachSignalReachesTheHandlerOnItsOwnThread) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TerminationSignals signals;
        std::promise<std::pair<int, std::thread::id>> heard;
        ASSERT_TRUE(signals.Start([&](int number) {
            heard.set_value({number, std::this_thread::get_id()});
        }));
        raise(signal);
        auto future = heard.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(2)), std::future_status::ready) << signal;
        const auto [number, thread] = future.get();
        EXPECT_EQ(number, signal);
        EXPECT_NE(thread, std::this_thread::get_id());
        signals.Stop();
    }
}

TEST(TerminationSignals, ASecondSignalWhileTheFirstIsHandledEndsTheProcessWithZero) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminationSignals signals;
        // A handler that never finishes the orderly end, like a window that hangs.
        signals.Start([](int) { std::this_thread::sleep_for(std::chrono::hours(1)); });
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        _exit(7);  // not reached when the second signal works
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
