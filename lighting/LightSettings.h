// LightSettings.h — the stored light modes: one `t_light_data` row per mode, all under the light
// profile 1 whatever profile the user has selected, made from the layout's mode list when a
// database has none, with one row marked as the selected mode. UI thread (the database
// serialises its own statements, so the worker may read the same rows meanwhile).
#pragma once

#include <vector>

#include "app/LayoutInfo.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

namespace light {

/// Every light setting lives under this profile.
inline constexpr int kLightProfile = 1;
/// Values of a newly made row (besides the layout's brightness and speed).
inline constexpr int kNewColorful = 1;
inline constexpr int kNewColorIndex = 7;
inline constexpr int kNewColourValue = 255;

class LightSettings {
public:
    explicit LightSettings(DeviceDatabase& database) : database_(database) {}

    /// Makes the rows of the layout's modes: when the light profile has none, one row per mode
    /// in list order with the defaults, and the layout's default mode selected. A database made
    /// for an older layout gets rows for the modes it lacks (its own rows stay as they are). When
    /// no row is selected afterwards, the default mode is, or else the first row. One
    /// transaction; true when it was written (or nothing had to be).
    bool Ensure(const LayoutInfo& layout);
    /// The rows of the light profile in row order.
    std::vector<LightData> Rows();
    /// The selected mode, or 0.
    int SelectedMode();
    /// The row of `mode`; false when there is none.
    bool Get(int mode, LightData& row);
    /// Writes the row's values (by its mode).
    bool Update(const LightData& row);
    /// Marks `mode` the one selected mode.
    bool Select(int mode);

private:
    DeviceDatabase& database_;
};

}  // namespace light
