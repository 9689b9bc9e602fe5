// SlotLedger.cpp — the ledger's bookkeeping.
#include "device/SlotLedger.h"

namespace Tessarin {
namespace {

// A key missing from a contents map counts as SlotKey{}, the key's own function, so an absent
// entry and a default one compare equal.
SlotKey Lookup(const SlotContents& contents, int keyCode) {
    auto it = contents.find(keyCode);
    return it == contents.end() ? SlotKey{} : it->second;
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < SlotLedger::kSlots;
}

}  // namespace

uint64_t MacroDigest(const MacroImage& image) {
    // FNV-1a over what the keyboard receives; the low bit set keeps 0 meaning "no macro".
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < kMacroChunks * kChunkBytes; ++i) {
        hash ^= image[i];
        hash *= 0x100000001b3ULL;
    }
    return hash | 1;
}

void SlotLedger::KeyWritten(int slot, int keyCode, uint8_t value) {
    std::lock_guard guard(lock_);
    // Writes to a slot the ledger does not know are not recorded, so it stays unknown; a value of
    // 0 removes the entry, the same form Known keeps.
    if (!ValidSlot(slot) || !slots_[slot]) return;
    if (value == 0)
        slots_[slot]->erase(keyCode);
    else
        (*slots_[slot])[keyCode] = SlotKey{value, 0};
}

void SlotLedger::MacroWritten(int slot, int keyCode, uint64_t digest) {
    std::lock_guard guard(lock_);
    if (!ValidSlot(slot) || !slots_[slot]) return;
    (*slots_[slot])[keyCode] = SlotKey{0, digest};
}

void SlotLedger::Forget(int slot) {
    std::lock_guard guard(lock_);
    // Forget leaves the slot unknown, unlike Emptied, which marks every slot known and holding
    // nothing.
    if (ValidSlot(slot)) slots_[slot].reset();
}

void SlotLedger::ForgetAll() {
    std::lock_guard guard(lock_);
    for (auto& slot : slots_) slot.reset();
}

void SlotLedger::Emptied() {
    std::lock_guard guard(lock_);
    for (auto& slot : slots_) slot = SlotContents{};
}

void SlotLedger::Known(int slot, SlotContents contents) {
    std::lock_guard guard(lock_);
    if (!ValidSlot(slot)) return;
    // Keys given their own function are not listed.
    for (auto it = contents.begin(); it != contents.end();)
        it = it->second == SlotKey{} ? contents.erase(it) : std::next(it);
    slots_[slot] = std::move(contents);
}

std::optional<SlotContents> SlotLedger::Contents(int slot) const {
    std::lock_guard guard(lock_);
    return ValidSlot(slot) ? slots_[slot] : std::nullopt;
}

bool SlotLedger::Holds(int slot, const SlotContents& wanted, const std::vector<int>& keys) const {
    // Differences returns all keys for an unknown slot, so with an empty key list only the
    // Contents check makes an unknown slot fail.
    return Differences(slot, wanted, keys).empty() && Contents(slot).has_value();
}

std::vector<int> SlotLedger::Differences(int slot, const SlotContents& wanted,
                                         const std::vector<int>& keys) const {
    std::lock_guard guard(lock_);
    // An unknown or out-of-range slot differs in every key, so the caller writes the whole list.
    if (!ValidSlot(slot) || !slots_[slot]) return keys;
    std::vector<int> differing;
    for (int key : keys) {
        // Only keys in the list are compared, in list order; ledger entries for other keys never
        // count.
        if (!(Lookup(*slots_[slot], key) == Lookup(wanted, key))) differing.push_back(key);
    }
    return differing;
}

}  // namespace Tessarin
