// DecodedImagesTest.cpp — decoded pictures shared by everyone who loads the same file, decoded
// again when the file changes, unheld ones kept within the budget; and pictures and fills drawn
// straight into the window still repaint right under a control that changes.
#include "HeadlessDialog.h"

#include "vornui/DecodedImages.h"
#include "vornui/MRender.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MPicture.h"

namespace VornUI::testing {
namespace {

using DecodedImagesTest = HeadlessDialogTest;

Color FirstPixel(cairo_surface_t* image) {
    cairo_surface_flush(image);
    return *reinterpret_cast<const Color*>(cairo_image_surface_get_data(image));
}

std::string SkinFile(const std::filesystem::path& folder, const char* name) {
    return (folder / "skins" / "theme1" / name).string();
}

TEST_F(DecodedImagesTest, OneFileIsDecodedOnceAndAgainWhenItChanges) {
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

TEST_F(DecodedImagesTest, PicturesNobodyHoldsAreKeptWithinTheBudget) {
    DecodedImages::Clear();
    // Three pictures of 1.5 MiB each: two fit the 4 MiB budget once nobody holds them.
    const char* names[] = {"a.png", "b.png", "c.png"};
    std::vector<cairo_surface_t*> held;
    for (const char* name : names) {
        WriteFrames(name, 640, 600, {0xFF336699});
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

TEST_F(DecodedImagesTest, PictureDrawnStraightIntoTheWindowShowsAgainUnderAHiddenControl) {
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

}  // namespace
}  // namespace VornUI::testing
