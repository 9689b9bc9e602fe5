// LiveFakes.h — scripted stand-ins for the sound server and the display: an audio capture that
// plays what the test feeds it (tones, silence, or nothing at all) and a screen grabber that
// shows a painted picture. Shared by the live-lighting tests and benchmarks.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "app/LayoutInfo.h"
#include "platform/AudioCapture.h"
#include "platform/ScreenGrabber.h"

namespace LiveFakes {

/// A layout of `rows` × `columns` keys, one in each cell, numbered from `firstCode` with 32 codes a
/// row (so that a key's code tells its place).
inline LayoutInfo GridLayout(int rows, int columns, int firstCode = 1) {
    LayoutInfo layout;
    layout.row_count = rows;
    layout.col_count = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            LayoutKey key;
            key.code = firstCode + r * 32 + c;
            key.row = r;
            key.column = c;
            layout.keys.push_back(key);
        }
    return layout;
}

/// Interleaved stereo samples of a sine tone (both channels alike).
inline std::vector<float> Tone(double hertz, double amplitude, int frames, int startFrame = 0) {
    std::vector<float> samples;
    samples.reserve(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(startFrame + i) / Tessarin::AudioCapture::kRate;
        const float value = float(amplitude * std::sin(2.0 * std::numbers::pi * hertz * t));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

/// Stereo frames that one 15 ms render frame takes from a capture running in real time.
constexpr int kFramesPerRender = Tessarin::AudioCapture::kRate * 15 / 1000;

class ScriptedCapture final : public Tessarin::AudioCapture {
public:
    /// Samples the next Read returns (added to what waits).
    void Feed(const std::vector<float>& samples) {
        std::lock_guard guard(lock_);
        waiting_.insert(waiting_.end(), samples.begin(), samples.end());
    }
    /// When set, every Read that finds nothing waiting produces one render frame of this tone,
    /// as a live capture of a playing output would.
    void PlayContinuously(double hertz, double amplitude) {
        std::lock_guard guard(lock_);
        toneHertz_ = hertz;
        toneAmplitude_ = amplitude;
    }
    void StopPlaying() { PlayContinuously(0, 0); }

    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    size_t Read(float* out, size_t max) override {
        std::lock_guard guard(lock_);
        if (waiting_.empty() && toneHertz_ > 0) {
            const auto tone = Tone(toneHertz_, toneAmplitude_, kFramesPerRender, toneFrame_);
            toneFrame_ += kFramesPerRender;
            waiting_.insert(waiting_.end(), tone.begin(), tone.end());
        }
        const size_t count = std::min(max, waiting_.size());
        std::copy_n(waiting_.begin(), count, out);
        waiting_.erase(waiting_.begin(), waiting_.begin() + long(count));
        ++reads;
        return count;
    }
    std::string Source() override { return starts > stops ? "scripted" : ""; }

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> reads{0};

private:
    std::mutex lock_;
    std::vector<float> waiting_;
    double toneHertz_ = 0;
    double toneAmplitude_ = 0;
    int toneFrame_ = 0;
};

/// A screen of `width` × `height` pixels (0x00RRGGBB words) painted by the test.
class PaintedScreen {
public:
    PaintedScreen(int width, int height)
        : width(width), height(height), pixels(size_t(width * height)) {}

    /// Fills columns [left, right) of every row with a colour given as red, green, blue.
    void Paint(int left, int right, uint8_t red, uint8_t green, uint8_t blue) {
        std::lock_guard guard(lock);
        const uint32_t pixel = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
        for (int y = 0; y < height; ++y)
            for (int x = left; x < right; ++x) pixels[size_t(y * width + x)] = pixel;
    }

    const int width;
    const int height;
    std::mutex lock;  // guards pixels while a grab copies them
    std::vector<uint32_t> pixels;
};

/// A grabber that copies a painted screen; counts grabbers made and grabs taken.
class PaintedGrabber final : public Tessarin::ScreenGrabber {
public:
    PaintedGrabber(PaintedScreen& screen, std::atomic<int>& grabs)
        : screen_(screen), grabs_(grabs), copy_(screen.pixels.size()) {}
    bool Grab(Tessarin::ScreenImage& image) override {
        {
            std::lock_guard guard(screen_.lock);
            copy_ = screen_.pixels;
        }
        image.pixels = copy_.data();
        image.width = screen_.width;
        image.height = screen_.height;
        image.stride = screen_.width;
        ++grabs_;
        return true;
    }

private:
    PaintedScreen& screen_;
    std::atomic<int>& grabs_;
    std::vector<uint32_t> copy_;
};

/// The grabber factory of a painted screen, with its counters.
struct PaintedDisplay {
    explicit PaintedDisplay(int width = 1920, int height = 1080) : screen(width, height) {}
    std::function<std::unique_ptr<Tessarin::ScreenGrabber>(Tessarin::GrabberOptions)> Factory() {
        return [this](Tessarin::GrabberOptions) {
            ++grabbersMade;
            return std::make_unique<PaintedGrabber>(screen, grabs);
        };
    }
    PaintedScreen screen;
    std::atomic<int> grabbersMade{0};
    std::atomic<int> grabs{0};
};

}  // namespace LiveFakes
