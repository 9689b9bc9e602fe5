// KeyPainting.cpp — the colour sets of the custom mode in the database, and painting.
#include "lighting/KeyPainting.h"

#include <algorithm>
#include <map>

#include "storage/DeviceDatabase.h"

namespace light {

// A stored light id that is none of the three sets' ids, for example when nothing was chosen yet,
// falls back to set 0.
int KeyPainting::SelectedSet() {
    const int lightId = database_.GetSelectedKeyLightId();
    auto found = std::find(kKeyLightSets.begin(), kKeyLightSets.end(), lightId);
    return found == kKeyLightSets.end() ? 0 : int(found - kKeyLightSets.begin());
}

bool KeyPainting::SelectSet(int set) {
    if (set < 0 || set >= int(kKeyLightSets.size())) return false;
    return database_.SetSelectedKeyLightId(kKeyLightSets[size_t(set)]);
}

std::vector<Colour> KeyPainting::Load(int set, const std::vector<int>& codes) {
    // Every key starts off (0), so an invalid set or a key without a stored row yields 0 at its
    // position.
    std::vector<Colour> colours(codes.size(), 0);
    if (set < 0 || set >= int(kKeyLightSets.size())) return colours;
    std::vector<KeyLightData> rows;
    database_.LoadKeyLights(kKeyLightSets[size_t(set)], rows);
    std::map<int, Colour> byCode;
    // Later rows overwrite earlier ones with the same code, and the byte above blue is masked off.
    for (const KeyLightData& row : rows) byCode[row.key_code] = Colour(row.key_rgb) & 0xFFFFFF;
    // A code the view holds twice is coloured at its first key, as the view colours by code.
    std::map<int, bool> seen;
    for (size_t i = 0; i < codes.size(); ++i) {
        auto found = byCode.find(codes[i]);
        // With codes {5, 9, 5} and a row for 5, only index 0 takes the colour; index 2 stays 0.
        if (found != byCode.end() && !seen[codes[i]]) colours[i] = found->second;
        seen[codes[i]] = true;
    }
    return colours;
}

bool KeyPainting::Save(int set, const std::vector<int>& codes, const std::vector<Colour>& colours) {
    if (set < 0 || set >= int(kKeyLightSets.size()) || codes.size() != colours.size()) return false;
    const int lightId = kKeyLightSets[size_t(set)];
    std::vector<KeyLightData> rows(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        // Every row is written under profile 1.
        rows[i].profile = 1;
        rows[i].light_id = lightId;
        rows[i].key_code = codes[i];
        rows[i].key_rgb = int(colours[i] & 0xFFFFFF);
    }
    return database_.ReplaceKeyLights(lightId, rows);
}

void PaintClick(std::vector<Colour>& colours, int index, Colour paint) {
    if (index < 0 || index >= int(colours.size())) return;
    Colour& key = colours[size_t(index)];
    // Any nonzero colour turns off; painting with black (0) leaves an off key off.
    key = key != 0 ? 0 : (paint & 0xFFFFFF);
}

void PaintFrame(std::vector<Colour>& colours, const std::vector<bool>& framed, Colour paint) {
    // Stops at the shorter of the two vectors, so keys beyond `framed` keep their colour.
    for (size_t i = 0; i < colours.size() && i < framed.size(); ++i)
        if (framed[i]) colours[i] = paint & 0xFFFFFF;
}

}  // namespace light
