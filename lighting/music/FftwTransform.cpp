// FftwTransform.cpp — the music analysis's real FFT by FFTW (single precision), in the music
// module.
#include <fftw3.h>

#include <mutex>

#include "lighting/music/FftwTransform.h"

namespace Tessarin {
namespace {

// FFTW's planner is not thread-safe: plans are made and destroyed one at a time.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

FftwTransform::FftwTransform() : in_(fftwf_alloc_real(kSize)), out_(fftwf_alloc_complex(kBins)) {
    std::lock_guard guard(PlannerLock());
    plan_ = fftwf_plan_dft_r2c_1d(kSize, in_, static_cast<fftwf_complex*>(out_), FFTW_ESTIMATE);
}

FftwTransform::~FftwTransform() {
    {
        std::lock_guard guard(PlannerLock());
        fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    }
    fftwf_free(in_);
    fftwf_free(out_);
}

const SpectrumTransform::Bin* FftwTransform::Bins() const {
    return static_cast<const fftwf_complex*>(out_);
}

void FftwTransform::Run() {
    fftwf_execute(static_cast<fftwf_plan>(plan_));
}

}  // namespace Tessarin
