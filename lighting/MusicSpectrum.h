// MusicSpectrum.h — turns the sound just played into 256 spectrum bars between 0 and 1: a short
// history of the samples, a window, a 512-point real FFT (FFTW, from the music module), a tilt
// towards the high bins, a logarithmic bar height, smoothing across bars, decay and a displayed
// copy that follows. One analyser per thread; nothing is allocated after the first transform.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "lighting/SpectrumTransform.h"

class MusicSpectrum {
public:
    static constexpr int kBars = 256;
    static constexpr int kHistory = 256;  // history values; each fills two FFT places
    static constexpr int kFftSize = Tessarin::SpectrumTransform::kSize;
    static constexpr int kBinsUsed = 64;  // the lowest bins, four bars each

    enum class Window { None = 0, Hann = 1, Hamming = 2, Blackman = 3 };
    enum class Smoothing { Block = 0, Moving = 1 };

    struct Settings {
        int amplitude = 270;  // multiplies the captured level
        int decay = 80;       // bars fall to decay/100 of their height every frame
        Smoothing smoothing = Smoothing::Moving;
        int smoothingWidth = 8;  // bars on each side
        Window window = Window::Hann;
        float follow = 1.0f;  // displayed bar += (bar − displayed) × follow
    };

    using Table = std::array<float, kHistory>;

    /// The weights of `window` for the 256 history values (x = 2π·i/256); all 1 for None.
    static Table WindowTable(Window window);
    /// The weight of each of the lowest 256 FFT bins: 0.04 + 0.5·i/256.
    static Table TiltTable();

    MusicSpectrum();
    ~MusicSpectrum();
    MusicSpectrum(const MusicSpectrum&) = delete;
    MusicSpectrum& operator=(const MusicSpectrum&) = delete;

    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings_; }

    /// One frame: the bars decay, then `count` new samples (interleaved as captured) join the
    /// history and, when they made a new history value, the bars rise to the spectrum of the newest
    /// history. A frame without new samples only decays: a stalled or paused output fades out
    /// instead of holding its last spectrum on the keys.
    void Analyse(const float* samples, size_t count);
    /// Smooths bars across `width` bars on each side: Block makes every block of `width` bars
    /// below 256 − width, and the last `width` bars, their mean; Moving replaces each bar, left
    /// to right in place, by the mean of the bars within `width` of it.
    static void Smooth(std::array<float, kBars>& bars, Smoothing kind, int width);
    /// Silence everywhere: history, bars and displayed bars at 0.
    void Reset();

    const std::array<float, kBars>& Bars() const { return bars_; }
    /// The bars as shown: they follow the bars at the follow factor.
    const std::array<float, kBars>& Displayed() const { return displayed_; }

private:
    /// True when at least one history value was added.
    bool AddSamples(const float* samples, size_t count);
    void Transform();

    Settings settings_;
    Table window_;
    Table tilt_;
    // The history is a ring of kHistory values; historyNext_ is the oldest (and next written).
    std::array<float, kHistory> history_{};
    int historyNext_ = 0;
    float groupSum_ = 0;  // a group of four samples that straddles two frames
    int groupCount_ = 0;
    std::array<float, kBars> bars_{};
    std::array<float, kBars> displayed_{};
    // Made at the first transform, which loads the music module: a program that never plays
    // music never maps FFTW. Null when the module is missing (the bars then only decay).
    std::unique_ptr<Tessarin::SpectrumTransform> fft_;
    bool fftTried_ = false;
};
