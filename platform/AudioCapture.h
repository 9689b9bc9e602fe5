// AudioCapture.h — what the computer is playing, as 32-bit float samples: the seam between the
// music lights and the sound server. The real capture records the monitor of the default output
// (never a microphone) and follows the default output when the user switches it; tests and
// benchmarks give a scripted source instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Tessarin {

class AudioCapture {
public:
    /// Samples are interleaved frames of this many channels at this rate, whatever the output
    /// plays: the server converts, so the analysis always sees the same kind of signal.
    static constexpr int kChannels = 2;
    static constexpr int kRate = 48000;

    virtual ~AudioCapture() = default;

    /// Starts capturing and keeps it going: a lost server or output is found again without being
    /// asked. Returns at once; the samples follow once the server answers. Does nothing while
    /// capturing.
    virtual void Start() = 0;
    /// Ends capturing: no stream and no connection remain.
    virtual void Stop() = 0;
    /// Moves up to `max` samples, oldest first, into `out`; returns how many. Never waits. Read
    /// also does the capture's work (connecting, following the default output, taking in what
    /// the server sent): call it regularly, a few dozen times a second. Samples not read in time
    /// are dropped oldest first.
    /// Start, Stop and Read are called from one thread (the reader's), one at a time.
    virtual size_t Read(float* out, size_t max) = 0;
    /// The device now recorded ("" while none), for messages and tests. Any thread.
    virtual std::string Source() = 0;
};

/// The sound server's capture (PulseAudio's client library; PipeWire's pulse server answers it).
std::unique_ptr<AudioCapture> MakeServerAudioCapture();

}  // namespace Tessarin
