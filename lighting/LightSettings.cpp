// LightSettings.cpp — the light profile's rows in the database.
#include "lighting/LightSettings.h"

#include <algorithm>

#include "storage/DeviceDatabase.h"

namespace light {

namespace {

// Builds the stored row for one layout mode. Its name, mode number and feature bits come from the
// mode, brightness and speed come from the layout's defaults, and the colour fields come from the
// new-row constants.
LightData NewRow(const LayoutInfo& layout, const LayoutLightMode& mode) {
    LightData row;
    row.profile = kLightProfile;
    row.name = mode.name;
    row.mode = mode.mode;
    row.brightness = layout.default_brightness;
    row.speed = layout.default_speed;
    row.direction = 0;
    row.colorful = kNewColorful;
    row.colorindex = kNewColorIndex;
    row.color_value = kNewColourValue;
    row.config_func = mode.attribute;
    row.reserved = 0;
    row.status = 0;
    return row;
}

}  // namespace

// Runs inside one transaction. It loads the profile's rows, adds a row for each layout mode whose
// number is not yet stored, and returns false at the first insert that yields 0.
bool LightSettings::Ensure(const LayoutInfo& layout) {
    return database_.RunInTransaction([&] {
        std::vector<LightData> rows;
        database_.LoadLights(kLightProfile, rows);
        // Records whether the profile had no rows before anything was added; only then is an
        // existing selection ignored.
        const bool fresh = rows.empty();
        for (const LayoutLightMode& mode : layout.light_modes) {
            const bool stored = std::any_of(rows.begin(), rows.end(), [&](const LightData& row) {
                return row.mode == mode.mode;
            });
            if (stored) continue;
            LightData row = NewRow(layout, mode);
            if (database_.AddLight(row) == 0) return false;
            rows.push_back(row);
        }
        // A layout without modes on an empty profile leaves nothing to select, which still counts
        // as success.
        if (rows.empty()) return true;
        // A database that already had rows keeps its selected mode unless none is marked (0).
        if (!fresh && database_.GetActiveLightMode(kLightProfile) != 0) return true;
        const bool hasDefault = std::any_of(rows.begin(), rows.end(), [&](const LightData& row) {
            return row.mode == layout.default_mode;
        });
        // Example: with default_mode 5 among the rows, 5 is selected. Otherwise the first row is
        // selected, which is the first loaded row, or the first added one when the profile was
        // empty.
        return database_.SetActiveLight(kLightProfile,
                                        hasDefault ? layout.default_mode : rows.front().mode);
    });
}

std::vector<LightData> LightSettings::Rows() {
    std::vector<LightData> rows;
    database_.LoadLights(kLightProfile, rows);
    return rows;
}

int LightSettings::SelectedMode() {
    return database_.GetActiveLightMode(kLightProfile);
}

bool LightSettings::Get(int mode, LightData& row) {
    return database_.GetLight(kLightProfile, mode, row);
}

bool LightSettings::Update(const LightData& row) {
    return database_.UpdateLight(kLightProfile, row.mode, row);
}

bool LightSettings::Select(int mode) {
    return database_.SetActiveLight(kLightProfile, mode);
}

}  // namespace light
