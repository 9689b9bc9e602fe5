// Fuzz target: the bytes an SDK client sends, as the server reads them — cut into packets (in
// one piece and again in pieces of the input's choosing, which must give the same packets) and
// each packet read into a request in the protocol version the client negotiated. Every read must
// stay inside the packet (AddressSanitizer watches), a refused packet says why, the reader never
// holds more than it was given, names come out clean, and a mode that was read is written and
// read back to the same values.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextConvert.h"
#include "sdk/SdkPacketReader.h"
#include "sdk/SdkProtocol.h"
#include "sdk/SdkRequest.h"

using namespace sdk;

namespace {

struct Outcome {
    std::vector<uint32_t> ids;
    SdkPacketReader::Result end = SdkPacketReader::Result::NeedMore;
    bool operator==(const Outcome&) const = default;
};

/// Reads the stream fed in pieces of `pieces` sizes (cycled; 0 means the whole rest).
Outcome ReadStream(std::string_view stream, const std::vector<size_t>& pieces) {
    Outcome outcome;
    SdkPacketReader reader;
    uint32_t version = 0;
    size_t at = 0, piece = 0;
    while (at < stream.size() && outcome.end == SdkPacketReader::Result::NeedMore) {
        size_t size = pieces.empty() ? 0 : pieces[piece++ % pieces.size()];
        if (size == 0 || size > stream.size() - at) size = stream.size() - at;
        reader.Feed({reinterpret_cast<const uint8_t*>(stream.data()) + at, size});
        at += size;
        FUZZ_CHECK(reader.Buffered() <= at);
        PacketHeader header;
        std::vector<uint8_t> data;
        for (;;) {
            const SdkPacketReader::Result result = reader.Next(header, data);
            if (result == SdkPacketReader::Result::NeedMore) break;
            if (result != SdkPacketReader::Result::Packet) {
                outcome.end = result;
                break;
            }
            FUZZ_CHECK(data.size() == header.size && data.size() <= kMostPacketData);
            outcome.ids.push_back(header.id);
            Request request;
            std::string error;
            const bool read = DecodeRequest(header, data, version, request, error);
            FUZZ_CHECK(read == error.empty(), error);
            if (!read) {
                outcome.end = SdkPacketReader::Result::BadMagic;  // the server closes here
                break;
            }
            FUZZ_CHECK(request.colours.size() * 4 <= data.size());
            FUZZ_CHECK(request.name.size() <= kMostNameBytes && IsValidUtf8(request.name));
            FUZZ_CHECK(std::none_of(request.name.begin(), request.name.end(),
                                    [](char c) { return c >= 0 && c < 0x20; }));
            if (request.kind == RequestKind::ProtocolVersion)
                version = std::min(request.version, kNewestVersion);
            if (request.kind == RequestKind::UpdateMode || request.kind == RequestKind::SaveMode) {
                ByteWriter writer;
                WriteMode(writer, request.mode, version);
                ByteReader again(writer.Data());
                ModeData back;
                FUZZ_CHECK(ReadMode(again, version, back) && again.Left() == 0);
                FUZZ_CHECK(back == request.mode);
            }
        }
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    // The first bytes choose how the stream is cut the second time; the rest is the stream.
    std::vector<size_t> pieces;
    const size_t count = input.Range(0, 6);
    for (size_t i = 0; i < count; ++i) pieces.push_back(size_t(input.Range(1, 40)));
    const std::string_view stream = input.Rest();
    const Outcome whole = ReadStream(stream, {});
    const Outcome cut = ReadStream(stream, pieces);
    FUZZ_CHECK(whole == cut);
    return 0;
}
