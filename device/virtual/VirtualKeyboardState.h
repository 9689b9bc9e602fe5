// VirtualKeyboardState.h — what a keyboard holds after the reports it was sent, and the decoder
// that checks each report and applies it. The virtual keyboard keeps one of these under its lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Tessarin {

inline constexpr size_t kVirtualReportBytes = 65;
inline constexpr int kVirtualSlots = 4;
/// Bytes of the macro image the three chunks carry, and of the LED table six chunks carry.
inline constexpr size_t kVirtualMacroBytes = 162;
inline constexpr size_t kVirtualFrameBytes = 324;

/// A macro assembled from its three chunks.
struct VirtualMacro {
    int slot = 0;
    int key_code = 0;
    int play_count = 0;
    int event_count = 0;  // as the image says; the chunks carry at most 79 events
    std::array<uint8_t, kVirtualMacroBytes> image{};
    int64_t time_us = 0;
};

/// The last complete colour frame of one kind.
struct VirtualFrame {
    bool received = false;
    std::array<uint8_t, kVirtualFrameBytes> leds{};  // red, green, blue of LED positions 0..107
    int64_t time_us = 0;
    int complete_frames = 0;
};

struct VirtualLight {
    bool received = false;
    int mode = 0;        // counting from 1, as the program stores it
    int brightness = 0;  // counting from 1
    int speed = 0;       // counting from 1
    int direction = 0;
    int colour_index = 0;
    int64_t time_us = 0;
};

struct VirtualKeyboardState {
    int selected_slot = 0;
    /// Function value of each key code in each slot (0 = the key's own function).
    std::array<std::array<uint8_t, 256>, kVirtualSlots> key_values{};
    std::map<std::pair<int, int>, VirtualMacro> macros;  // by (slot, key code)
    VirtualLight light;
    bool custom_colour_mode = false;
    bool direct_colour = false;
    VirtualFrame live_frame;
    VirtualFrame custom_frame;

    int received_reports = 0;
    int rejected_reports = 0;
    int incomplete_frames = 0;
    int incomplete_macros = 0;
    int resets = 0;
    int applies = 0;
    int64_t last_report_us = 0;
};

/// Assembles multi-report data and applies reports to a state.
class VirtualKeyboardDecoder {
public:
    /// Checks one report, applies it when valid, and returns its reading for the log
    /// ("SetKey slot 1 key 0x04 value 0x05", or "rejected: …"). `accepted` tells which.
    std::string Apply(const uint8_t* report, size_t length, int64_t timeUs, bool& accepted);

    const VirtualKeyboardState& State() const { return state_; }
    VirtualKeyboardState& MutableState() { return state_; }

private:
    struct Assembly {
        std::array<uint8_t, kVirtualFrameBytes> bytes{};
        int next_chunk = 0;  // -1 when waiting for a first chunk
    };

    std::string ApplyMacroChunk(int chunk, const uint8_t* fields, int64_t timeUs, bool& accepted);
    std::string ApplyFrameChunk(bool live, int chunk, const uint8_t* fields, int64_t timeUs);
    void ResetToFactory();

    VirtualKeyboardState state_;
    Assembly macro_{{}, -1};
    Assembly liveFrame_{{}, -1};
    Assembly customFrame_{{}, -1};
};

}  // namespace Tessarin
