// DatabaseDeviceData.h — the stored rows the device sequences read, taken from the keyboard's
// database. The database serialises its own statements, so the worker may call this directly.
#pragma once

#include "device/DeviceDataSource.h"

class DeviceDatabase;

class DatabaseDeviceData final : public Tessarin::DeviceDataSource {
public:
    explicit DatabaseDeviceData(DeviceDatabase& database) : database_(database) {}

    bool GetKeyMacro(int profile, int fnLayer, int keyCode, Tessarin::KeyFunctionRow& row) override;
    std::vector<Tessarin::KeyFunctionRow> LoadKeyMacros(int profile, int fnLayer) override;
    std::vector<int> LoadProfileNumbers() override;
    bool GetMacroPlayback(int macroId, Tessarin::MacroPlayback& playback) override;
    std::vector<Tessarin::MacroEventRow> LoadMacroRecords(int macroId) override;
    std::vector<Tessarin::KeyFunctionRow> TakeKeysOfDeletedMacro(int macroId) override;
    void DeleteMacroFromKeys(int macroId) override;
    bool GetLight(int profile, int mode, Tessarin::LightSettingRow& row) override;
    std::vector<Tessarin::KeyColourRow> LoadKeyLights(int lightId) override;
    int SelectedKeyLightId() override;

private:
    DeviceDatabase& database_;
};
