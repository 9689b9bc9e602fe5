// KeyPainting.h — the per-key colours of the custom light mode: three colour sets, each stored
// as one `t_key_light_data` row per key under its own light id (set 1 under 128, the id older
// databases already use), the set the keyboard is sent, and what a click or a dragged frame does
// to the colours. UI thread.
#pragma once

#include <array>
#include <vector>

#include "lighting/LightColours.h"
#include "storage/DeviceDatabase.h"

namespace light {

/// The light ids of the three colour sets.
inline constexpr std::array<int, 3> kKeyLightSets = DeviceDatabase::kKeyLightSets;

class KeyPainting {
public:
    explicit KeyPainting(DeviceDatabase& database) : database_(database) {}

    /// The chosen set (0 … 2); the first set when none was chosen yet.
    int SelectedSet();
    /// Makes `set` the one the keyboard is sent. False for a set outside 0 … 2 or a failed write.
    bool SelectSet(int set);

    /// The stored colours of `set` for `codes` (the view's keys in view order): a key without a
    /// row is off (0); when two rows name the same key the later one wins.
    std::vector<Colour> Load(int set, const std::vector<int>& codes);
    /// Replaces every row of `set` by one row per key of `codes` with its colour, in view order,
    /// in one transaction: the old colours stay unless all new ones were written.
    bool Save(int set, const std::vector<int>& codes, const std::vector<Colour>& colours);

private:
    DeviceDatabase& database_;
};

/// A click on key `index`: a lit key goes off, a key that is off takes the painting colour.
/// Nothing changes for an index outside the keys.
void PaintClick(std::vector<Colour>& colours, int index, Colour paint);
/// A frame dragged over keys: every key marked in `framed` takes the painting colour.
void PaintFrame(std::vector<Colour>& colours, const std::vector<bool>& framed, Colour paint);

}  // namespace light
