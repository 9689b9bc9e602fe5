// FftwTransform.h — SpectrumTransform by FFTW: an estimated plan made once, executed per frame.
// Part of the music module.
#pragma once

#include "lighting/SpectrumTransform.h"

namespace Tessarin {

class FftwTransform final : public SpectrumTransform {
public:
    FftwTransform();
    ~FftwTransform() override;
    FftwTransform(const FftwTransform&) = delete;
    FftwTransform& operator=(const FftwTransform&) = delete;

    float* Input() override { return in_; }
    const Bin* Bins() const override;
    void Run() override;

private:
    float* in_;  // FFTW's alignment
    void* out_;  // kBins fftwf_complex
    void* plan_ = nullptr;
};

}  // namespace Tessarin
