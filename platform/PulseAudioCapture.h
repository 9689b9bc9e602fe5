// PulseAudioCapture.h — the sound server's capture of what the computer plays: the monitor of the
// default output as float samples, through PulseAudio's client library (which PipeWire's pulse
// server also answers). It follows the default output as the user switches it, and a server that
// restarts or an output that disappears is found again without being asked. It has no thread of
// its own: the reader's calls of Read drive it. Nothing at all runs while it is stopped.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/AudioCapture.h"
#include "platform/SampleRing.h"

namespace Tessarin {

class PulseAudioCapture final : public AudioCapture {
public:
    PulseAudioCapture();
    ~PulseAudioCapture() override;
    PulseAudioCapture(const PulseAudioCapture&) = delete;
    PulseAudioCapture& operator=(const PulseAudioCapture&) = delete;

    void Start() override;
    void Stop() override;
    size_t Read(float* out, size_t max) override;
    std::string Source() override;

private:
    struct Session;
    SampleRing ring_;        // captured samples on their way to the reader
    std::mutex sourceLock_;  // guards source_
    std::string source_;
    std::unique_ptr<Session> session_;  // while capturing
};

}  // namespace Tessarin
