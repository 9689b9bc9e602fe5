// SlotLedger.h — what the program knows each of the keyboard's four profile slots holds. Nothing
// can be read back from the keyboard, so the ledger follows every report that changes a slot: a
// SetKey gives a key a function value (0: the key's own function), a complete macro image makes
// a key play that macro, a reset empties every slot. A slot is known only from a write of every
// key of the layout onwards (or a reset); after that each report keeps it up to date. A report
// that failed, the keyboard going away (it may come back changed by another computer) and the
// program's start make slots unknown again.
//
// The device commands keep one per keyboard, on the worker thread; reads from other threads
// (tests) are safe.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "device/CommandPackets.h"

namespace Tessarin {

/// What one key of a slot does: a function value, or a macro image (its digest, never 0).
struct SlotKey {
    uint8_t value = 0;
    uint64_t macro = 0;
    bool operator==(const SlotKey&) const = default;
};

/// The keys of a slot whose function is not the key's own (absent keys: value 0, no macro).
using SlotContents = std::map<int, SlotKey>;

/// The digest the ledger keeps of a macro image: the bytes the three chunks carry.
uint64_t MacroDigest(const MacroImage& image);

class SlotLedger {
public:
    static constexpr int kSlots = kHighestProfileSlot + 1;

    /// A SetKey reached the keyboard.
    void KeyWritten(int slot, int keyCode, uint8_t value);
    /// A whole macro image reached the keyboard.
    void MacroWritten(int slot, int keyCode, uint64_t digest);
    /// A report for `slot` failed: what it holds is unknown.
    void Forget(int slot);
    /// Every slot is unknown (start, keyboard away or replaced).
    void ForgetAll();
    /// The keyboard was reset to factory settings: every slot is empty.
    void Emptied();
    /// Every key of the layout was just written to `slot` with these contents.
    void Known(int slot, SlotContents contents);

    /// What `slot` holds, or nothing when it is unknown.
    std::optional<SlotContents> Contents(int slot) const;
    /// True when `slot` is known to give every key of `keys` the function `wanted` gives it.
    bool Holds(int slot, const SlotContents& wanted, const std::vector<int>& keys) const;
    /// The keys of `keys` whose function in `slot` differs from `wanted` (all of them when the
    /// slot is unknown).
    std::vector<int> Differences(int slot, const SlotContents& wanted,
                                 const std::vector<int>& keys) const;

private:
    mutable std::mutex lock_;  // guards slots_
    std::array<std::optional<SlotContents>, kSlots> slots_;
};

}  // namespace Tessarin
