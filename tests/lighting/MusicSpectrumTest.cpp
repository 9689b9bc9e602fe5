// The music analysis: its window tables, where a tone lands among the bars, smoothing, decay and
// a stalled capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LiveFakes.h"
#include "lighting/MusicSpectrum.h"

namespace {

using Window = MusicSpectrum::Window;
using Smoothing = MusicSpectrum::Smoothing;

TEST(MusicSpectrum, WindowTables) {
    // window, index, weight (x = 2π·i/256)
    const std::tuple<Window, int, float> kWeights[] = {
        {Window::None, 0, 1.0f},     {Window::None, 200, 1.0f},     {Window::Hann, 0, 0.0f},
        {Window::Hann, 64, 0.5f},    {Window::Hann, 128, 1.0f},     {Window::Hann, 192, 0.5f},
        {Window::Hamming, 0, 0.08f}, {Window::Hamming, 64, 0.54f},  {Window::Hamming, 128, 1.0f},
        {Window::Blackman, 0, 0.0f}, {Window::Blackman, 64, 0.34f}, {Window::Blackman, 128, 1.0f},
    };
    for (const auto& [window, index, weight] : kWeights)
        EXPECT_NEAR(MusicSpectrum::WindowTable(window)[size_t(index)], weight, 1e-6)
            << "window " << int(window) << " index " << index;
    const auto tilt = MusicSpectrum::TiltTable();
    EXPECT_FLOAT_EQ(tilt[0], 0.04f);
    EXPECT_FLOAT_EQ(tilt[128], 0.29f);
    EXPECT_FLOAT_EQ(tilt[255], 0.04f + 0.5f * 255 / 256);
}

TEST(MusicSpectrum, AToneLightsTheBarsOfItsFrequencyOnly) {
    // 1875 Hz is FFT bin 20 (93.75 Hz per bin), so bars 80 to 83; without smoothing the other
    // bars stay dark.
    MusicSpectrum spectrum;
    MusicSpectrum::Settings settings;
    settings.amplitude = 1;
    settings.smoothingWidth = 0;
    spectrum.SetSettings(settings);
    const auto tone = LiveFakes::Tone(1875, 0.5, LiveFakes::kFramesPerRender);
    spectrum.Analyse(tone.data(), tone.size());
    const auto& bars = spectrum.Bars();
    const auto loudest = std::max_element(bars.begin(), bars.end()) - bars.begin();
    EXPECT_GE(loudest, 76);
    EXPECT_LE(loudest, 87);
    EXPECT_FLOAT_EQ(bars[80], 1.0f);
    for (int k : {0, 20, 40, 60, 120, 160, 255}) EXPECT_EQ(bars[size_t(k)], 0.0f) << "bar " << k;
    EXPECT_EQ(spectrum.Displayed(), bars) << "a follow factor of 1 shows the bars as they are";
}

TEST(MusicSpectrum, BarsDecayByTheirFactorWhenNoNewSoundArrives) {
    MusicSpectrum spectrum;
    const auto tone = LiveFakes::Tone(1000, 0.8, LiveFakes::kFramesPerRender);
    spectrum.Analyse(tone.data(), tone.size());
    const float lit = spectrum.Bars()[40];
    ASSERT_GT(lit, 0.5f);
    // A stalled capture (no samples at all) does not hold the last spectrum: 80 % per frame.
    spectrum.Analyse(nullptr, 0);
    EXPECT_FLOAT_EQ(spectrum.Bars()[40], lit * 0.8f);
    spectrum.Analyse(nullptr, 0);
    EXPECT_FLOAT_EQ(spectrum.Bars()[40], lit * 0.64f);
    // Three samples make no history value yet: still only decay.
    spectrum.Analyse(tone.data(), 3);
    EXPECT_FLOAT_EQ(spectrum.Bars()[40], lit * 0.512f);
}

TEST(MusicSpectrum, AmplitudeZeroKeepsEveryBarAtZero) {
    MusicSpectrum spectrum;
    MusicSpectrum::Settings settings;
    settings.amplitude = 0;
    spectrum.SetSettings(settings);
    for (int frame = 0; frame < 10; ++frame) {
        const auto tone = LiveFakes::Tone(440, 1.0, LiveFakes::kFramesPerRender,
                                          frame * LiveFakes::kFramesPerRender);
        spectrum.Analyse(tone.data(), tone.size());
    }
    for (float bar : spectrum.Displayed()) ASSERT_EQ(bar, 0.0f);
}

TEST(MusicSpectrum, BrokenSamplesDoNotPoisonTheBars) {
    MusicSpectrum spectrum;
    std::vector<float> broken(2000, std::nanf(""));
    broken[7] = INFINITY;
    spectrum.Analyse(broken.data(), broken.size());
    auto tone = LiveFakes::Tone(1000, 0.8, LiveFakes::kFramesPerRender);
    spectrum.Analyse(tone.data(), tone.size());
    for (float bar : spectrum.Displayed()) ASSERT_TRUE(std::isfinite(bar));
    EXPECT_GT(spectrum.Bars()[40], 0.5f);
}

TEST(MusicSpectrum, BlockSmoothingAveragesBlocksAndTheLastBars) {
    std::array<float, MusicSpectrum::kBars> bars{};
    for (int k = 0; k < MusicSpectrum::kBars; ++k) bars[size_t(k)] = float(k);
    MusicSpectrum::Smooth(bars, Smoothing::Block, 8);
    EXPECT_FLOAT_EQ(bars[0], 3.5f);
    EXPECT_FLOAT_EQ(bars[7], 3.5f);
    EXPECT_FLOAT_EQ(bars[8], 11.5f);
    EXPECT_FLOAT_EQ(bars[247], 243.5f);
    EXPECT_FLOAT_EQ(bars[248], 251.5f);
    EXPECT_FLOAT_EQ(bars[255], 251.5f);

    // A width that does not divide the bars: the bars between the last block and the last
    // `width` bars keep their values.
    for (int k = 0; k < MusicSpectrum::kBars; ++k) bars[size_t(k)] = float(k);
    MusicSpectrum::Smooth(bars, Smoothing::Block, 10);
    EXPECT_FLOAT_EQ(bars[239], 234.5f);
    EXPECT_FLOAT_EQ(bars[240], 240.0f);
    EXPECT_FLOAT_EQ(bars[245], 245.0f);
    EXPECT_FLOAT_EQ(bars[246], 250.5f);
}

TEST(MusicSpectrum, MovingSmoothingWorksInPlaceFromTheLeft) {
    std::array<float, MusicSpectrum::kBars> bars{};
    bars.fill(0.25f);
    MusicSpectrum::Smooth(bars, Smoothing::Moving, 8);
    for (float bar : bars) ASSERT_FLOAT_EQ(bar, 0.25f) << "an even level stays as it is";

    bars.fill(0);
    bars[100] = 1.7f;
    MusicSpectrum::Smooth(bars, Smoothing::Moving, 2);
    // Left of the reach nothing moves; the first bars to reach it take a fifth each …
    EXPECT_EQ(bars[97], 0.0f);
    EXPECT_FLOAT_EQ(bars[98], 1.7f / 5);
    EXPECT_FLOAT_EQ(bars[99], (1.7f / 5 + 1.7f) / 5);
    // … and because the bars to the left are already smoothed, the peak carries to the right.
    EXPECT_GT(bars[103], 0.0f);
    EXPECT_GT(bars[106], 0.0f);
    EXPECT_LT(bars[106], bars[103]);
    EXPECT_EQ(bars[0], 0.0f);
    EXPECT_LT(bars[255], 1e-6f);

    // The first and last bars average what lies within reach on the inner side only.
    bars.fill(0);
    bars[0] = 3.0f;
    bars[255] = 6.0f;
    MusicSpectrum::Smooth(bars, Smoothing::Moving, 2);
    EXPECT_FLOAT_EQ(bars[0], 1.0f);  // bars 0 … 2
    // Bars 253 … 255, of which 253 (1.2) and 254 (1.8) are already smoothed.
    EXPECT_FLOAT_EQ(bars[255], 3.0f);
}

}  // namespace
