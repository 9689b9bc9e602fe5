// Status controls: the animated picture's frame stepping and the battery gauge.
#include <fstream>

#include "HeadlessDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/BatteryCtrl.h"
#include "vornui/controls/CGifPicture.h"

namespace VornUI::testing {
namespace {

// 4 × 4 GIFs: three frames (red, green, blue) and one red frame.
const unsigned char kThreeFrames[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x21,
    0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,
    0x80, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x21, 0xf9,
    0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x80,
    0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b};
const unsigned char kOneFrame[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b};

using StatusControlsTest = HeadlessDialogTest;

// The picture advances one frame on every fifth timer tick and wraps after the last frame.
// Stopping it with a frame index holds that frame. A one-frame or unloaded picture refuses to run
// at all.
TEST_F(StatusControlsTest, AnimatedPictureStepsEveryFifthTickAndASingleFrameNeverAnimates) {
    // The files go under skins/theme1 in the test folder. SetImage below finds them there by bare
    // name.
    auto writeGif = [this](const char* name, const unsigned char* bytes, size_t size) {
        std::ofstream(folder_ / "skins" / "theme1" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    };
    writeGif("loading.gif", kThreeFrames, sizeof kThreeFrames);
    writeGif("still.gif", kOneFrame, sizeof kOneFrame);
    CGifPicture *gif = nullptr, *still = nullptr, *missing = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        gif = static_cast<CGifPicture*>(d.CreateControl(L"CGifPicture", 30, CRect(10, 10, 50, 50)));
        still =
            static_cast<CGifPicture*>(d.CreateControl(L"CGifPicture", 31, CRect(60, 10, 100, 50)));
        missing =
            static_cast<CGifPicture*>(d.CreateControl(L"CGifPicture", 32, CRect(110, 10, 150, 50)));
        // SetImage returns 1 once the file loads. It returns 0 for nothing.gif, which was never
        // written.
        EXPECT_EQ(gif->SetImage(L"loading.gif", 1), 1);
        EXPECT_EQ(still->SetImage(L"still.gif", 1), 1);
        EXPECT_EQ(missing->SetImage(L"nothing.gif", 1), 0);
    });
    EXPECT_EQ(gif->GetFrameCount(), 3);
    // Starting returns 1 here because there are three frames to step through. The same call on the
    // one-frame and the missing picture returns 0.
    EXPECT_EQ(gif->SetRunState(1, 0), 1);
    EXPECT_EQ(gif->IsRunTimer(), 1);
    // (30, 30) lies inside the 40 × 40 control at (10, 10). The 4 × 4 frame must therefore be
    // scaled to fill the whole control.
    EXPECT_TRUE(NearColor(Pixel(30, 30), 0xFFFF0000)) << "frame 0 stretched over the control";
    // Expected frame after ticks 1 to 15. The frame changes on ticks 5, 10 and 15, and the change
    // on tick 15 wraps from frame 2 back to 0.
    const int kFrameAfterTick[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0};
    for (int expected : kFrameAfterTick) {
        gif->OnControlTimer();
        EXPECT_EQ(gif->GetShownFrame(), expected);
    }
    // Ticks 16 to 20 follow. Tick 20 is the next fifth tick, so frame 1, the green one, is shown.
    gif->OnControlTimer();
    gif->OnControlTimer();
    gif->OnControlTimer();
    gif->OnControlTimer();
    gif->OnControlTimer();
    EXPECT_TRUE(NearColor(Pixel(30, 30), 0xFF00FF00));
    // Stopping with 2 shows frame 2 (blue) and keeps it. The ten ticks below must leave it there.
    EXPECT_EQ(gif->SetRunState(0, 2), 1);
    for (int i = 0; i < 10; ++i) gif->OnControlTimer();
    EXPECT_EQ(gif->GetShownFrame(), 2) << "held";
    EXPECT_TRUE(NearColor(Pixel(30, 30), 0xFF0000FF));

    // A single frame gives nothing to step through, so starting fails. Ticks keep frame 0, and
    // IsPlaying stays 0.
    EXPECT_EQ(still->SetRunState(1, 0), 0);
    for (int i = 0; i < 10; ++i) still->OnControlTimer();
    EXPECT_EQ(still->GetShownFrame(), 0);
    EXPECT_EQ(still->IsPlaying(), 0);
    EXPECT_EQ(missing->SetRunState(1, 0), 0);
}

// The 40-pixel level image is drawn over the background in proportion to the level. At 25% that is
// 10 pixels, x 10 to 20. So (12, 11) shows the level colour and (48, 11) shows the grey
// background.
TEST_F(StatusControlsTest, BatteryFillsToItsLevelAndShowsTheChargingIconWhileCharging) {
    WriteFrames("icon/icon_battery_bkg.png", 40, 20, {0xFF808080});
    WriteFrames("icon/icon_batteryvalue.png", 40, 20, {0xFF00C000});
    WriteFrames("icon/icon_charge.png", 10, 10, {0xFFFFFF00});
    BatteryCtrl* battery = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        battery =
            static_cast<BatteryCtrl*>(d.CreateArea(L"BatteryCtrl", 46, CRect(10, 10, 80, 30)));
        EXPECT_EQ(battery->SetImage(L"icon\\icon_battery_bkg.png", 1), 1);
        battery->SetBatteryIcon(L"icon\\icon_batteryvalue.png", L"icon\\icon_charge.png");
    });
    // No SetBatteryInfo call has been made yet, so the level is full and the level image covers
    // the whole background.
    EXPECT_TRUE(NearColor(Pixel(48, 11), 0xFF00C000)) << "100% fills the whole level image";
    battery->SetBatteryInfo(25, 0);
    EXPECT_TRUE(NearColor(Pixel(12, 11), 0xFF00C000));
    EXPECT_TRUE(NearColor(Pixel(48, 11), 0xFF808080));
    // The title is the level written as a percentage.
    EXPECT_EQ(battery->GetTitle(), L"25%");
    // The second argument is the charging flag. The icon is added and the level bar is kept.
    battery->SetBatteryInfo(25, 1);
    EXPECT_TRUE(NearColor(Pixel(60, 20), 0xFFFFFF00))
        << "charging icon 5 px right of the background";
    EXPECT_TRUE(NearColor(Pixel(12, 11), 0xFF00C000)) << "the level still shows while charging";
}

}  // namespace
}  // namespace VornUI::testing
