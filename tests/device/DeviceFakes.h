// Test doubles for the device link: stored rows in memory, a main-window session, and a rig that
// puts a virtual keyboard behind a device manager on a manual clock.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DeviceDataSource.h"
#include "device/DeviceManager.h"
#include "device/DeviceTypes.h"
#include "device/KeyboardSession.h"
#include "device/virtual/VirtualKeyboard.h"

namespace Tessarin {

class FakeDeviceData : public DeviceDataSource {
public:
    std::vector<KeyFunctionRow> keys;
    std::map<int, int> playTimes;                        // macro id → play count
    std::map<int, MacroPlayback> playback;               // macro id → delays, when not recorded
    std::map<int, std::vector<MacroEventRow>> records;   // macro id → records
    std::map<int, LightSettingRow> lights;               // mode → settings (light profile)
    std::vector<KeyColourRow> keyColours;                // light id 128
    std::map<int, std::vector<KeyColourRow>> otherSets;  // the other colour sets by light id
    int selectedLightId = kCustomLightId;
    std::vector<int> deletedMacros;
    std::map<int, std::vector<KeyFunctionRow>> keysOfDeletedMacros;  // unbound with their macro

    bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyFunctionRow& row) override {
        for (const KeyFunctionRow& k : keys) {
            if (k.profile == profile && k.fn_layer == fnLayer && k.key_code == keyCode) {
                row = k;
                return true;
            }
        }
        return false;
    }
    std::vector<KeyFunctionRow> LoadKeyMacros(int profile, int fnLayer) override {
        std::vector<KeyFunctionRow> result;
        for (const KeyFunctionRow& k : keys) {
            if (k.profile == profile && k.fn_layer == fnLayer) result.push_back(k);
        }
        return result;
    }
    std::vector<int> LoadProfileNumbers() override {
        std::vector<int> result;
        for (const KeyFunctionRow& k : keys) {
            if (std::find(result.begin(), result.end(), k.profile) == result.end())
                result.push_back(k.profile);
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    bool GetMacroPlayback(int macroId, MacroPlayback& settings) override {
        auto found = playTimes.find(macroId);
        if (found == playTimes.end()) return false;
        settings = playback.count(macroId) ? playback[macroId] : MacroPlayback{};
        settings.play_times = found->second;
        return true;
    }
    std::vector<MacroEventRow> LoadMacroRecords(int macroId) override { return records[macroId]; }
    std::vector<KeyFunctionRow> TakeKeysOfDeletedMacro(int macroId) override {
        std::vector<KeyFunctionRow> taken = keysOfDeletedMacros[macroId];
        keysOfDeletedMacros.erase(macroId);
        return taken;
    }
    void DeleteMacroFromKeys(int macroId) override {
        deletedMacros.push_back(macroId);
        std::erase_if(keys, [&](const KeyFunctionRow& k) {
            return k.macro_type == kFunctionRecordedMacro && k.macro_value == macroId;
        });
    }
    /// Runs after a light setting was read (a page storing a change meanwhile).
    std::function<void()> afterReadingLight;

    bool GetLight(int profile, int mode, LightSettingRow& row) override {
        if (profile != kLightProfile || !lights.count(mode)) return false;
        row = lights[mode];
        if (afterReadingLight) afterReadingLight();
        return true;
    }
    std::vector<KeyColourRow> LoadKeyLights(int lightId) override {
        return lightId == kCustomLightId ? keyColours : otherSets[lightId];
    }
    int SelectedKeyLightId() override { return selectedLightId; }
};

class FakeSession : public KeyboardSession {
public:
    int profile = 1;
    int fnLayer = 0;
    std::vector<ViewKey> viewKeys;
    std::map<int, int> ledPositions;  // key code → LED position

    int CurrentProfile() override { return profile; }
    int CurrentFnLayer() override { return fnLayer; }
    std::vector<ViewKey> ViewKeys() override {
        std::lock_guard guard(lock);
        return viewKeys;
    }
    int LedPosition(int keyCode) override {
        auto found = ledPositions.find(keyCode);
        return found == ledPositions.end() ? -1 : found->second;
    }
    std::mutex lock;
};

inline constexpr uint16_t kRigVid = 0x1A2B;
inline constexpr uint16_t kRigPid = 0x3C4D;

/// A virtual keyboard of type 301 found by a refreshed manager, with commands over both.
struct DeviceRig {
    ManualDeviceClock clock;
    std::shared_ptr<VirtualKeyboard> keyboard;
    DeviceManager manager;
    FakeDeviceData data;
    FakeSession session;
    DeviceCommands commands;

    explicit DeviceRig(VirtualKeyboardOptions options = {})
        : keyboard(MakeKeyboard(options, clock)),
          manager(keyboard, clock),
          commands(manager, data, session, clock) {
        manager.AddMatch({kRigVid, kRigPid, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"});
        manager.Refresh();
        manager.SetCurrentType(kPreferredDeviceType);
    }

    static std::shared_ptr<VirtualKeyboard> MakeKeyboard(VirtualKeyboardOptions options,
                                                         DeviceClock& clock) {
        options.vid = kRigVid;
        options.pid = kRigPid;
        options.clock = &clock;
        return std::make_shared<VirtualKeyboard>(options);
    }

    /// The bytes of each received report after the report id, as packets.
    std::vector<Packet> Packets() const {
        std::vector<Packet> result;
        for (const ReceivedReport& report : keyboard->Reports()) {
            Packet packet{};
            std::copy(report.bytes.begin() + 1, report.bytes.end(), packet.begin());
            result.push_back(packet);
        }
        return result;
    }
    /// The command byte of each received report.
    std::vector<int> Commands() const {
        std::vector<int> result;
        for (const ReceivedReport& report : keyboard->Reports()) result.push_back(report.bytes[5]);
        return result;
    }
    /// Microseconds between report i and report i+1.
    std::vector<int64_t> Gaps() const {
        const auto reports = keyboard->Reports();
        std::vector<int64_t> result;
        for (size_t i = 1; i < reports.size(); ++i)
            result.push_back(reports[i].time_us - reports[i - 1].time_us);
        return result;
    }
};

/// A packet from its hex text ("aa55cc33 04 01 04 05"); spaces are ignored, the rest is zero.
inline Packet PacketFromHex(const std::string& text) {
    Packet packet{};
    size_t at = 0;
    for (size_t i = 0; i < text.size() && at < packet.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        packet[at++] = static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return packet;
}

}  // namespace Tessarin
