// X11FocusFollowerTest.cpp — the focus follower on an X server of the test's own: the test plays
// the window manager (it sets the root's _NET_ACTIVE_WINDOW) for windows with their own WM_CLASS,
// and the follower reports each change once, with the class, the instance and the process id; a
// window without WM_CLASS, none active, and the list of open applications.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "platform/X11FocusFollower.h"
#include "tests/support/WindowManagerStandIn.h"

namespace {

/// An Xvfb on a free display number, with DISPLAY pointing at it while the object lives.
class PrivateXServer {
public:
    PrivateXServer() {
        std::mt19937 random(unsigned(getpid()) ^ unsigned(time(nullptr)));
        for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) {
            const int number = 400 + int(random() % 500);
            const std::string name = ":" + std::to_string(number);
            // A display another server holds (its socket, or its lock file while it starts).
            if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
                access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
                continue;
            pid_ = fork();
            if (pid_ == 0) {
                if (FILE* quiet = std::fopen("/dev/null", "w")) dup2(fileno(quiet), 2);
                // -noreset: without it the server resets when the probe below disconnects, and
                // closes a connection the test opens at that moment.
                execlp("Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                       "640x480x24", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                xcb_connection_t* probe = xcb_connect(name.c_str(), nullptr);
                const bool up = !xcb_connection_has_error(probe);
                xcb_disconnect(probe);
                if (up) {
                    display_ = name;
                    break;
                }
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (display_.empty()) Kill();
        }
        if (const char* old = getenv("DISPLAY")) previous_ = old;
        if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    }
    ~PrivateXServer() {
        Kill();
        if (!previous_.empty())
            setenv("DISPLAY", previous_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    bool Ready() const { return !display_.empty(); }
    /// Ends the server, as a crash or a reset of the display would.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string previous_;
};

/// The reports, waited for one by one.
struct Reports {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<FocusedWindow> seen;

    void Add(const FocusedWindow& window) {
        std::lock_guard guard(lock);
        seen.push_back(window);
        arrived.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(3),
                                [&] { return seen.size() >= count; });
    }
};

/// A test on an X server of its own, where the test plays the window manager. Skipped where no
/// Xvfb runs.
class FocusFollowerOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(manager.Ready());
    }

    PrivateXServer server;
    WindowManagerStandIn manager;  // made after the server: it connects to the server's display
};

TEST_F(FocusFollowerOnX, ReportsEachActiveWindowOnceWithItsClass) {
    const xcb_window_t editor = manager.Window("gedit", "Gedit", 4242);
    const xcb_window_t game = manager.Window("game.exe", "game.exe", 4343);
    const xcb_window_t bare = manager.Window("", "", 0);
    manager.Activate(editor);

    Reports reports;
    X11FocusFollower follower;
    std::string error;
    ASSERT_TRUE(follower.Start([&](const FocusedWindow& w) { reports.Add(w); }, error)) << error;
    ASSERT_TRUE(reports.WaitFor(1));  // the window active at the start
    manager.Activate(editor);         // the same window again: no report
    manager.Activate(game);
    ASSERT_TRUE(reports.WaitFor(2));
    manager.Activate(bare);
    ASSERT_TRUE(reports.WaitFor(3));
    manager.Activate(XCB_WINDOW_NONE);
    ASSERT_TRUE(reports.WaitFor(4));
    follower.Stop();

    ASSERT_EQ(reports.seen.size(), 4u);
    EXPECT_EQ(reports.seen[0].className, "Gedit");
    EXPECT_EQ(reports.seen[0].instance, "gedit");
    EXPECT_EQ(reports.seen[0].pid, 4242);
    EXPECT_EQ(reports.seen[0].Ids(), (std::vector<std::string>{"Gedit", "gedit"}));
    EXPECT_EQ(reports.seen[1].Ids(), (std::vector<std::string>{"game.exe"}));
    EXPECT_EQ(reports.seen[2].window, bare);
    EXPECT_TRUE(reports.seen[2].Ids().empty());
    EXPECT_EQ(reports.seen[3].window, 0u);

    EXPECT_EQ(X11FocusFollower::OpenApplications(),
              (std::vector<std::string>{"Gedit", "game.exe"}));
}

// Changes that come while the follower reads a window's properties arrive with those replies;
// the last of a quick run of changes must still be reported, not wait for the next one.
TEST_F(FocusFollowerOnX, TheLastOfQuickChangesIsReported) {
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < 8; ++i)
        windows.push_back(manager.Window("app" + std::to_string(i), "App" + std::to_string(i), i));
    manager.Activate(windows[0]);

    Reports reports;
    X11FocusFollower follower;
    std::string error;
    ASSERT_TRUE(follower.Start([&](const FocusedWindow& w) { reports.Add(w); }, error)) << error;
    ASSERT_TRUE(reports.WaitFor(1));
    for (int round = 0; round < 100; ++round) {
        size_t before = 0;
        {
            std::lock_guard guard(reports.lock);
            before = reports.seen.size();
        }
        // Ends on the window the round before did not end on, so it must be reported.
        const xcb_window_t last = windows[round % 2 ? 0 : 1];
        for (int i = 2; i < 8; ++i) manager.Activate(windows[i]);
        manager.Activate(last);
        std::unique_lock guard(reports.lock);
        ASSERT_TRUE(reports.arrived.wait_for(
            guard, std::chrono::seconds(3),
            [&] { return reports.seen.size() > before && reports.seen.back().window == last; }))
            << "round " << round << ": the last change was not reported";
    }
    follower.Stop();
}

// A display that goes away ends the follower's loop on its own; Stop still joins that thread,
// as the program's exit after a lost display does.
TEST_F(FocusFollowerOnX, ALostDisplayEndsTheLoopAndStopJoinsIt) {
    manager.Activate(manager.Window("gedit", "Gedit", 4242));

    Reports reports;
    X11FocusFollower follower;
    std::string error;
    ASSERT_TRUE(follower.Start([&](const FocusedWindow& w) { reports.Add(w); }, error)) << error;
    ASSERT_TRUE(reports.WaitFor(1));
    EXPECT_TRUE(follower.IsRunning());
    server.Kill();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (follower.IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(follower.IsRunning()) << "the loop did not see its display go";
    follower.Stop();
    follower.Stop();  // again: nothing left to stop
    EXPECT_EQ(reports.seen.size(), 1u);
}

TEST(X11FocusFollower, WithoutADisplayStartFails) {
    const char* old = getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":9999", 1);
    X11FocusFollower follower;
    std::string error;
    EXPECT_FALSE(follower.Start([](const FocusedWindow&) {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(X11FocusFollower::OpenApplications().empty());
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
