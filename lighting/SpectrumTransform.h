// SpectrumTransform.h — the music analysis's 512-point real FFT behind a seam: FFTW computes it
// in the music module (MusicModule.h), which the program loads only when the music lights first
// run. One transform per thread.
#pragma once

namespace Tessarin {

class SpectrumTransform {
public:
    static constexpr int kSize = 512;
    static constexpr int kBins = kSize / 2 + 1;
    using Bin = float[2];  // real, imaginary

    virtual ~SpectrumTransform() = default;
    /// The kSize real input values, written before each Run.
    virtual float* Input() = 0;
    /// The kBins complex bins of the last Run.
    virtual const Bin* Bins() const = 0;
    virtual void Run() = 0;
};

}  // namespace Tessarin
