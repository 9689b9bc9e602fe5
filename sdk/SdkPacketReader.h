// SdkPacketReader.h — cuts a client's byte stream into packets: a header with the magic, then
// the data its size announces. A header without the magic, or one that announces more data than
// a client may send in one packet, ends the stream: the server closes that connection. It holds
// at most one packet's bytes beyond what was fed last. One per connection; the server's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sdk/SdkWire.h"

namespace sdk {

/// The most data one client packet may carry. A keyboard's whole LED update is well under 1 KiB;
/// the largest legitimate packet (a mode with its colours, a long client name) far below this.
inline constexpr size_t kMostPacketData = 64 * 1024;

class SdkPacketReader {
public:
    enum class Result {
        NeedMore,  // no whole packet yet
        Packet,    // `header` and `data` hold the next packet
        BadMagic,  // not a packet of this protocol
        TooLarge,  // the header announces more than kMostPacketData
    };

    /// Adds bytes received.
    void Feed(std::span<const uint8_t> bytes);
    /// The next packet, if one is complete. After BadMagic or TooLarge the stream is spoilt and
    /// every later call gives the same answer.
    Result Next(PacketHeader& header, std::vector<uint8_t>& data);
    /// True while part of a packet has arrived and the rest has not.
    bool Partial() const { return !pending_.empty(); }
    size_t Buffered() const { return pending_.size(); }

private:
    std::vector<uint8_t> pending_;
    Result spoilt_ = Result::NeedMore;
};

}  // namespace sdk
