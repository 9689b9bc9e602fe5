// KeyboardGrabTest.cpp — the display's keyboard grab on a real X server (run under xvfb-run):
// keys typed through XTest come to the grab and nowhere else, the keyboard is free again after
// Stop, a grab whose keys are not acknowledged gives the keyboard back by itself, and a keyboard
// another client holds cannot be taken.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/KeyboardGrab.h"

namespace Tessarin {
namespace {

using namespace std::chrono_literals;

/// Another client of the display: it types through XTest and tries to take the keyboard itself.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display_) XCloseDisplay(display_);
    }
    bool Connected() const { return display_ != nullptr; }
    void Type(KeySym symbol, bool press) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), press ? True : False, 0);
        XSync(display_, False);
    }
    /// True when this client could grab the keyboard (it lets go at once).
    bool CanGrab() {
        const int result = XGrabKeyboard(display_, DefaultRootWindow(display_), False,
                                         GrabModeAsync, GrabModeAsync, CurrentTime);
        if (result == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
        XSync(display_, False);
        return result == GrabSuccess;
    }
    bool Hold() {
        return XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                             GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    void LetGo() {
        XUngrabKeyboard(display_, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_;
};

/// What the grab handed over, filled on the grab's thread.
struct Received {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<GrabbedKey> keys;
    std::vector<GrabEnd> ends;

    KeyboardGrab::KeyHandler OnKey() {
        return [this](const GrabbedKey& key) {
            std::lock_guard guard(lock);
            keys.push_back(key);
            changed.notify_all();
        };
    }
    KeyboardGrab::EndHandler OnEnd() {
        return [this](GrabEnd end) {
            std::lock_guard guard(lock);
            ends.push_back(end);
            changed.notify_all();
        };
    }
    template <class Predicate>
    bool WaitFor(Predicate predicate, std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, limit, predicate);
    }
};

class KeyboardGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(other.Connected());
    }
    OtherClient other;
    Received received;
};

TEST_F(KeyboardGrabTest, TypedKeysComeToTheGrabOnlyUntilItStops) {
    auto grab = MakeDisplayKeyboardGrab();
    ASSERT_TRUE(grab->Start(received.OnKey(), received.OnEnd()));
    EXPECT_TRUE(grab->Active());
    EXPECT_FALSE(other.CanGrab()) << "while grabbed no other client gets the keyboard";

    other.Type(XK_a, true);
    other.Type(XK_a, false);
    other.Type(XK_Shift_R, true);
    other.Type(XK_Shift_R, false);
    ASSERT_TRUE(received.WaitFor([&] { return received.keys.size() >= 4; }));
    {
        std::lock_guard guard(received.lock);
        ASSERT_EQ(received.keys.size(), 4u);
        EXPECT_EQ(received.keys[0].virtualKey, uint32_t('A'));
        EXPECT_FALSE(received.keys[0].released);
        EXPECT_TRUE(received.keys[1].released);
        EXPECT_EQ(received.keys[2].virtualKey, 161u) << "right Shift is told from left";
        EXPECT_EQ(received.keys[3].sequence, 4u);
        EXPECT_LE(received.keys[0].time, received.keys[3].time);
        grab->Acknowledge(received.keys.back().sequence);
    }
    grab->Stop();
    EXPECT_FALSE(grab->Active());
    EXPECT_TRUE(other.CanGrab()) << "Stop gives the keyboard back";
    EXPECT_TRUE(received.ends.empty()) << "a stopped grab reports no end of its own";
}

TEST_F(KeyboardGrabTest, UnacknowledgedKeysGiveTheKeyboardBackByThemselves) {
    auto grab = MakeDisplayKeyboardGrab();
    ASSERT_TRUE(grab->Start(received.OnKey(), received.OnEnd()));
    const auto start = std::chrono::steady_clock::now();
    other.Type(XK_b, true);
    other.Type(XK_b, false);
    // Nobody acknowledges: the program would be hung.
    ASSERT_TRUE(received.WaitFor([&] { return !received.ends.empty(); }, 5000ms));
    EXPECT_EQ(received.ends.front(), GrabEnd::Unresponsive);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(grab->Active());
    EXPECT_TRUE(other.CanGrab());
    grab->Stop();  // harmless after the end
}

TEST_F(KeyboardGrabTest, AKeyboardHeldByAnotherClientCannotBeTaken) {
    ASSERT_TRUE(other.Hold());
    auto grab = MakeDisplayKeyboardGrab();
    EXPECT_FALSE(grab->Start(received.OnKey(), received.OnEnd()));
    EXPECT_FALSE(grab->Active());
    other.LetGo();
    EXPECT_TRUE(grab->Start(received.OnKey(), received.OnEnd()));
    grab->Stop();
}

}  // namespace
}  // namespace Tessarin
