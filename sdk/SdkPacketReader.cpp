// SdkPacketReader.cpp — framing.
#include "sdk/SdkPacketReader.h"

#include "sdk/SdkProtocol.h"

namespace sdk {

void SdkPacketReader::Feed(std::span<const uint8_t> bytes) {
    // Once the stream is spoilt, new bytes are dropped so the buffer does not grow.
    if (spoilt_ != Result::NeedMore) return;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

SdkPacketReader::Result SdkPacketReader::Next(PacketHeader& header, std::vector<uint8_t>& data) {
    if (spoilt_ != Result::NeedMore) return spoilt_;
    if (pending_.size() < kHeaderSize) return Result::NeedMore;
    PacketHeader read;
    if (!ReadHeader(std::span<const uint8_t, kHeaderSize>(pending_.data(), kHeaderSize), read)) {
        // The buffer is freed, and spoilt_ repeats this answer from now on.
        pending_.clear();
        return spoilt_ = Result::BadMagic;
    }
    if (read.size > kMostPacketData) {
        pending_.clear();
        return spoilt_ = Result::TooLarge;
    }
    // At least kHeaderSize bytes are held here, so the subtraction cannot wrap. A header
    // announcing 20 bytes with 10 arrived gives NeedMore.
    if (pending_.size() - kHeaderSize < read.size) return Result::NeedMore;
    header = read;
    const auto begin = pending_.begin() + long(kHeaderSize);
    data.assign(begin, begin + long(read.size));
    // Only this packet is erased; bytes of the next one stay at the front.
    pending_.erase(pending_.begin(), begin + long(read.size));
    return Result::Packet;
}

}  // namespace sdk
