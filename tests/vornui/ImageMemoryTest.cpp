// ImageMemoryTest.cpp — what the toolkit keeps of pictures and control images, and that the window
// looks the same for it: decoded pictures shared by everyone who loads the same file, decoded
// again when the file changes, unheld ones kept within the budget; pictures and fills drawn
// straight into the window repaint right under a control that changes; controls whose images
// were released draw the same again; the start's warm-up decodes a picture the window then takes
// without a second decode.
#include "HeadlessDialog.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "vornui/DecodedImages.h"
#include "vornui/MRender.h"
#include "vornui/StartWarmUp.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"

namespace VornUI::testing {
namespace {

using ImageMemoryTest = HeadlessDialogTest;

Color FirstPixel(cairo_surface_t* image) {
    cairo_surface_flush(image);
    return *reinterpret_cast<const Color*>(cairo_image_surface_get_data(image));
}

std::string SkinFile(const std::filesystem::path& folder, const char* name) {
    return (folder / "skins" / "theme1" / name).string();
}

TEST_F(ImageMemoryTest, OneFileIsDecodedOnceAndAgainWhenItChanges) {
    DecodedImages::Clear();
    WriteFrames("picture.png", 8, 8, {0xFFFF0000});
    cairo_surface_t* first = MRender::LoadImageFromFile(SkinFile(folder_, "picture.png"));
    cairo_surface_t* second = MRender::LoadImageFromFile(SkinFile(folder_, "picture.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "the second load shares the first one's pixels";
    EXPECT_EQ(DecodedImages::Count(), 1u);

    // Rewritten (another size, so the change shows even within one clock tick): decoded again;
    // whoever holds the old picture keeps it.
    WriteFrames("picture.png", 8, 9, {0xFF0000FF});
    cairo_surface_t* third = MRender::LoadImageFromFile(SkinFile(folder_, "picture.png"));
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(FirstPixel(third), 0xFF0000FFu);
    EXPECT_EQ(FirstPixel(first), 0xFFFF0000u);
    EXPECT_EQ(MRender::LoadImageFromFile(SkinFile(folder_, "missing.png")), nullptr);
    for (cairo_surface_t* image : {first, second, third}) cairo_surface_destroy(image);
}

TEST_F(ImageMemoryTest, PicturesNobodyHoldsAreKeptWithinTheBudget) {
    DecodedImages::Clear();
    // Three pictures of 400 kB each: two fit the 1 MiB budget once nobody holds them.
    const char* names[] = {"a.png", "b.png", "c.png"};
    std::vector<cairo_surface_t*> held;
    for (const char* name : names) {
        WriteFrames(name, 320, 320, {0xFF336699});
        held.push_back(MRender::LoadImageFromFile(SkinFile(folder_, name)));
        ASSERT_NE(held.back(), nullptr);
    }
    EXPECT_EQ(DecodedImages::UnheldBytes(), 0u) << "pictures in use are never dropped";
    EXPECT_EQ(DecodedImages::Count(), 3u);
    for (cairo_surface_t* image : held) cairo_surface_destroy(image);
    EXPECT_LE(DecodedImages::UnheldBytes(), DecodedImages::Budget());
    EXPECT_EQ(DecodedImages::Count(), 2u) << "the least recently loaded one went";
    // The most recent one is still there: loading it again decodes nothing new.
    cairo_surface_t* again = MRender::LoadImageFromFile(SkinFile(folder_, "c.png"));
    EXPECT_EQ(DecodedImages::Count(), 2u);
    cairo_surface_destroy(again);
}

TEST_F(ImageMemoryTest, APictureBeingDecodedIsWaitedForAndDecodedOnce) {
    DecodedImages::Clear();
    WriteFrames("slow.png", 8, 8, {0xFF00FF00});
    const std::string path = SkinFile(folder_, "slow.png");
    std::atomic<int> decodes{0};
    auto slowDecode = [&decodes](const std::string& file) {
        ++decodes;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return cairo_image_surface_create_from_png(file.c_str());
    };
    cairo_surface_t* fromThread = nullptr;
    std::thread other([&] { fromThread = DecodedImages::Get(path, slowDecode); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the thread is decoding now
    cairo_surface_t* here = DecodedImages::Get(path, slowDecode);
    other.join();
    EXPECT_EQ(decodes.load(), 1) << "the second caller waited for the first one's decode";
    EXPECT_EQ(here, fromThread);
    EXPECT_EQ(DecodedImages::Count(), 1u);
    cairo_surface_destroy(here);
    cairo_surface_destroy(fromThread);
}

TEST_F(ImageMemoryTest, TheStartWarmUpHandsItsPicturesToTheWindowAndLetsGoAfterwards) {
    DecodedImages::Clear();
    WriteFrames("frame.png", 64, 32, {0xFF203040});
    StartWarmUp::Begin({L"frame.png", L"missing.png"});
    cairo_surface_t* shown = MRender::LoadImageFromFile(SkinFile(folder_, "frame.png"));
    ASSERT_NE(shown, nullptr);
    StartWarmUp::End();
    EXPECT_EQ(DecodedImages::Count(), 1u) << "the window took the warm-up's picture";
    EXPECT_EQ(cairo_surface_get_reference_count(shown), 2u)
        << "held by the window and the store only: the warm-up let go";
    EXPECT_EQ(FirstPixel(shown), 0xFF203040u);
    cairo_surface_destroy(shown);
    StartWarmUp::End();  // a second end, or one without a begin, does nothing
}

TEST_F(ImageMemoryTest, PictureDrawnStraightIntoTheWindowShowsAgainUnderAHiddenControl) {
    WriteFrames("back.png", 200, 150, {0xFF20A040});
    CArea* area = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        auto* back = static_cast<MPicture*>(d.CreateControl(L"MPicture", 1, CRect(0, 0, 200, 150)));
        back->SetImage(L"back.png", 1);
        area = static_cast<CArea*>(d.CreateControl(L"CArea", 2, CRect(40, 40, 120, 120)));
        area->SetTransparent(0, 0, 0x0000FF);
    });
    EXPECT_TRUE(NearColor(Pixel(20, 20), 0xFF20A040));
    EXPECT_TRUE(NearColor(Pixel(60, 60), 0xFFFF0000));
    area->SetVisible(0);
    EXPECT_TRUE(NearColor(Pixel(60, 60), 0xFF20A040)) << "the picture shows where the fill was";
    area->SetTransparent(50, 50, 0x0000FF);
    area->SetVisible(1);
    const Color blended = Pixel(60, 60);
    EXPECT_GT((blended >> 16) & 0xFF, 0x70u) << "half red over the picture";
    EXPECT_GT((blended >> 8) & 0xFF, 0x40u) << "half the picture's green under the red";
}

TEST_F(ImageMemoryTest, ControlsWhoseImagesWereReleasedDrawTheSameAgain) {
    WriteFrames("button.png", 60, 24, {0xFF3060A0, 0xFF4070B0, 0xFF5080C0, 0xFF6090D0});
    MPanel* page = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        page = static_cast<MPanel*>(d.CreateControl(L"MPanel", 1, CRect(0, 0, 400, 300)));
        auto* text = static_cast<MText*>(
            page->CreateControl(L"MText", 10, CRect(20, 20, 220, 60), L"Profiles and keys"));
        text->SetTextColor(0xFFFFFFFF);
        auto* button = static_cast<CImageButton*>(
            page->CreateControl(L"CImageButton", 11, CRect(20, 100, 80, 124)));
        button->SetImage(L"button.png", 4);
    });
    std::vector<Color> before;
    for (int y = 20; y < 130; y += 3)
        for (int x = 20; x < 220; x += 3) before.push_back(Pixel(x, y));
    page->ReleaseImages();
    dialog->Invalidate();
    std::vector<Color> after;
    for (int y = 20; y < 130; y += 3)
        for (int x = 20; x < 220; x += 3) after.push_back(Pixel(x, y));
    EXPECT_EQ(after, before) << "text and button rendered again, pixel for pixel";
    EXPECT_TRUE(NearColor(Pixel(30, 110), 0xFF3060A0));
}

}  // namespace
}  // namespace VornUI::testing
