// MusicSpectrum.cpp — the analysis of one frame, step by step.
#include "lighting/MusicSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lighting/MusicModule.h"

namespace {

float Finite(float value) {
    // A broken stream must not turn every bar into NaN for good; full scale is ±1.
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

}  // namespace

MusicSpectrum::Table MusicSpectrum::WindowTable(Window window) {
    Table table;
    for (int i = 0; i < kHistory; ++i) {
        const double x = 2.0 * std::numbers::pi * i / kHistory;
        double weight = 1.0;
        switch (window) {
            case Window::Hann:
                weight = (1.0 - std::cos(x)) / 2.0;
                break;
            case Window::Hamming:
                weight = 0.54 - 0.46 * std::cos(x);
                break;
            case Window::Blackman:
                weight = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
                break;
            case Window::None:
                break;
        }
        table[size_t(i)] = float(weight);
    }
    return table;
}

MusicSpectrum::Table MusicSpectrum::TiltTable() {
    Table table;
    for (int i = 0; i < kHistory; ++i) table[size_t(i)] = 0.04f + 0.5f * float(i) / 256.0f;
    return table;
}

MusicSpectrum::MusicSpectrum() : window_(WindowTable(settings_.window)), tilt_(TiltTable()) {}

MusicSpectrum::~MusicSpectrum() = default;

void MusicSpectrum::SetSettings(const Settings& settings) {
    if (settings.window != settings_.window) window_ = WindowTable(settings.window);
    settings_ = settings;
    settings_.smoothingWidth = std::clamp(settings_.smoothingWidth, 0, kBars / 2 - 1);
}

void MusicSpectrum::Reset() {
    history_.fill(0);
    historyNext_ = 0;
    groupSum_ = 0;
    groupCount_ = 0;
    bars_.fill(0);
    displayed_.fill(0);
}

void MusicSpectrum::Analyse(const float* samples, size_t count) {
    const float decay = float(settings_.decay) / 100.0f;
    for (float& bar : bars_) bar *= decay;
    if (AddSamples(samples, count)) {
        Transform();
        Smooth(bars_, settings_.smoothing, settings_.smoothingWidth);
    }
    for (int k = 0; k < kBars; ++k) displayed_[k] += (bars_[k] - displayed_[k]) * settings_.follow;
}

bool MusicSpectrum::AddSamples(const float* samples, size_t count) {
    // Every four values (two stereo frames) make one history value: their mean, doubled and
    // scaled by the amplitude.
    const float scale = 2.0f * float(settings_.amplitude);
    bool added = false;
    for (size_t i = 0; i < count; ++i) {
        groupSum_ += Finite(samples[i]);
        if (++groupCount_ < 4) continue;
        history_[size_t(historyNext_)] = groupSum_ / 4.0f * scale;
        historyNext_ = (historyNext_ + 1) % kHistory;
        groupSum_ = 0;
        groupCount_ = 0;
        added = true;
    }
    return added;
}

void MusicSpectrum::Transform() {
    if (!fftTried_) {
        fftTried_ = true;
        fft_ = Tessarin::music_module::MakeTransform();
    }
    if (!fft_) return;
    // Oldest first; each history value fills two places, weighted by its window value.
    float* in = fft_->Input();
    for (int i = 0; i < kHistory; ++i) {
        const float value = history_[size_t((historyNext_ + i) % kHistory)] * window_[size_t(i)];
        in[2 * i] = value;
        in[2 * i + 1] = value;
    }
    fft_->Run();
    const Tessarin::SpectrumTransform::Bin* bins = fft_->Bins();
    for (int n = 0; n < kBinsUsed; ++n) {
        // The first bar takes the first bin's real part in place of the constant term's.
        const float re = (n == 0 ? bins[1][0] : bins[n][0]) * tilt_[size_t(n)];
        const float im = bins[n][1] * tilt_[size_t(n)];
        const float m = std::sqrt(re * re + im * im);
        // log10(0) is −∞: a silent bin leaves its bar where it is.
        const float v = std::min(1.0f, 0.5f * std::log10(1.1f * m) + 0.9f * m);
        const float bar = std::max(0.0f, std::max(bars_[size_t(4 * n)], v));
        for (int k = 0; k < 4; ++k) bars_[size_t(4 * n + k)] = bar;
    }
}

void MusicSpectrum::Smooth(std::array<float, kBars>& bars, Smoothing kind, int w) {
    if (w <= 0) return;
    auto mean = [&bars](int from, int to) {  // bars from … to, both included
        float sum = 0;
        for (int k = from; k <= to; ++k) sum += bars[size_t(k)];
        return sum / float(to - from + 1);
    };
    if (kind == Smoothing::Block) {
        // Every block of w bars below 256 − w becomes its mean, and the last w bars theirs.
        for (int start = 0; start + w <= kBars - w; start += w)
            std::fill_n(bars.begin() + start, w, mean(start, start + w - 1));
        std::fill_n(bars.begin() + (kBars - w), w, mean(kBars - w, kBars - 1));
        return;
    }
    // Moving average in place, left to right: bars to the left are already smoothed.
    for (int k = 0; k < kBars; ++k) {
        if (k < w)
            bars[size_t(k)] = mean(0, k + w);
        else if (k < kBars - w)
            bars[size_t(k)] = mean(k - w, k + w);
        else
            bars[size_t(k)] = mean(k - w, kBars - 1);
    }
}
