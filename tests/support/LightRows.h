// LightRows.h — the stored light settings the scripting and SDK tests start from: one row per
// light mode of the light profile with brightness 5, speed 2, direction left, multicolour on and
// orange (0x0080FF as 0x00BBGGRR) as the single colour.
#pragma once

#include <vector>

#include "app/LayoutInfo.h"
#include "storage/DeviceDatabase.h"

inline void AddLightRows(DeviceDatabase& database, const std::vector<LayoutLightMode>& modes) {
    for (const LayoutLightMode& mode : modes) {
        LightData row;
        row.profile = 1;
        row.name = mode.name;
        row.mode = mode.mode;
        row.brightness = 5;
        row.speed = 2;
        row.colorful = 1;
        row.colorindex = 7;
        row.color_value = 0x0080FF;
        row.config_func = mode.attribute;
        database.AddLight(row);
    }
}
