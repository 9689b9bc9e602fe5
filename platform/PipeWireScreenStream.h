// PipeWireScreenStream.h — reads the pictures of a screen cast from PipeWire: the remote the
// desktop portal opened for us, one video node on it, 32-bit pixels in shared-memory buffers.
// Keeps the newest picture it was given and hands every older one straight back, so the producer
// never runs out of buffers while we sample at our own pace. Everything runs on the thread that
// made it: its PipeWire loop turns only when that thread asks for a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ScreenGrabber.h"

namespace Tessarin {

class PipeWireScreenStream {
public:
    enum class State { Connecting, Streaming, Ended };

    PipeWireScreenStream();
    ~PipeWireScreenStream();
    PipeWireScreenStream(const PipeWireScreenStream&) = delete;
    PipeWireScreenStream& operator=(const PipeWireScreenStream&) = delete;

    /// Connects over `remoteFd` (taken over and closed in every case) and reads `node`. False,
    /// with the reason in Reason(), when PipeWire refuses at once. Once.
    bool Open(int remoteFd, uint32_t node);
    /// Takes in what the stream sent (never waits) and describes the newest picture as `image`,
    /// valid until the next call. False while there is no picture yet or the stream ended.
    bool Newest(ScreenImage& image);
    State CurrentState() const;
    /// Why the stream ended ("" while it runs).
    std::string Reason() const;
    /// Pictures taken in so far (tests and benchmarks).
    int Pictures() const;

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};

}  // namespace Tessarin
