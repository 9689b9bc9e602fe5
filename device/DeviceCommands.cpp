// DeviceCommands.cpp — the protocol's operations and their pacing.
#include "device/DeviceCommands.h"

#include <map>
#include <vector>

#include "keys/KeyCodes.h"

namespace Tessarin {
namespace {

using std::chrono::milliseconds;

// The keyboard needs these pauses to store what it was sent before the next report arrives.
constexpr milliseconds kAfterSetKey{50};
constexpr milliseconds kAfterMacroChunk{20};
constexpr milliseconds kAfterMacro{90};
constexpr milliseconds kBeforeClearedKey{16};
constexpr milliseconds kBeforeCustomFrame{10};
constexpr milliseconds kAfterReset{100};
constexpr milliseconds kApplyRetry{32};

uint8_t LowByte(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

DeviceCommands::DeviceCommands(DeviceManager& manager, DeviceDataSource& data,
                               KeyboardSession& session, DeviceClock& clock)
    : manager_(manager), data_(data), session_(session), clock_(clock) {}

bool DeviceCommands::Send(const Packet& packet, milliseconds retryDelay) {
    return manager_.SendPacket(packet, retryDelay);
}

SlotLedger& DeviceCommands::Ledger() {
    const int deviceType = manager_.CurrentType();
    std::lock_guard<std::mutex> guard(ledgersLock_);
    return ledgers_[deviceType];
}

void DeviceCommands::ForgetEveryLedger() {
    std::lock_guard<std::mutex> guard(ledgersLock_);
    for (auto& [deviceType, ledger] : ledgers_) ledger.ForgetAll();
}

void DeviceCommands::SelectProfile(int profile) {
    const uint8_t slot = ProfileSlot(profile);
    Send(MakeSelectProfile(slot));
    sentSlot_ = slot;
}

void DeviceCommands::SetKey(int keyCode) {
    KeyFunctionRow row;
    const bool found =
        data_.GetKeyMacro(session_.CurrentProfile(), session_.CurrentFnLayer(), keyCode, row);
    uint8_t value = 0;
    if (found && row.macro_value > 0) {
        if (row.macro_type == kFunctionRecordedMacro || row.macro_type == kFunctionShortcut) {
            SendMacro(keyCode, row.macro_type, row.macro_value);
            return;
        }
        // A default-type row with a value is the keyboard's own function: nothing to overwrite.
        if (row.macro_type == kFunctionDefault) return;
        value = LowByte(row.macro_value);
    }
    WriteKeyValue(keyCode, value);
}

bool DeviceCommands::WriteKeyValue(int keyCode, uint8_t value) {
    const uint8_t slot = sentSlot_;
    const bool sent = Send(MakeSetKey(slot, LowByte(keyCode), value));
    if (sent)
        Ledger().KeyWritten(slot, LowByte(keyCode), value);
    else
        Ledger().Forget(slot);
    clock_.Wait(kAfterSetKey);
    return sent;
}

SlotContents DeviceCommands::WantedContents(int profile, const std::vector<int>& keys) {
    std::map<int, KeyFunctionRow> rows;
    for (const KeyFunctionRow& row : data_.LoadKeyMacros(profile, session_.CurrentFnLayer()))
        rows[LowByte(row.key_code)] = row;  // a later row of the same key wins, as when sent
    SlotContents wanted;
    for (int key : keys) {
        auto it = rows.find(LowByte(key));
        if (it == rows.end() || it->second.macro_value <= 0) continue;
        const KeyFunctionRow& row = it->second;
        if (row.macro_type == kFunctionRecordedMacro || row.macro_type == kFunctionShortcut) {
            wanted[LowByte(key)] =
                SlotKey{0, MacroDigest(BuildImage(key, row.macro_type, row.macro_value))};
        } else if (row.macro_type != kFunctionDefault) {
            wanted[LowByte(key)] = SlotKey{LowByte(row.macro_value), 0};
        }
    }
    return wanted;
}

bool DeviceCommands::WriteWanted(int keyCode, int profile, const SlotContents& wanted) {
    auto it = wanted.find(LowByte(keyCode));
    if (it == wanted.end() || it->second.macro == 0)
        return WriteKeyValue(keyCode, it == wanted.end() ? 0 : it->second.value);
    KeyFunctionRow row;
    if (!data_.GetKeyMacro(profile, session_.CurrentFnLayer(), keyCode, row)) return false;
    return SendMacro(keyCode, row.macro_type, row.macro_value);
}

MacroImage DeviceCommands::BuildImage(int keyCode, int macroType, int macroValue) {
    if (macroType == kFunctionShortcut) {
        return BuildShortcutImage(sentSlot_, LowByte(keyCode), macroValue);
    }
    int playTimes = 0;
    std::vector<MacroEvent> events;
    if (data_.GetMacroPlayTimes(macroValue, playTimes)) {
        for (const MacroEventRow& record : data_.LoadMacroRecords(macroValue)) {
            if (record.type != kRecordKeyDown && record.type != kRecordKeyUp) continue;
            const uint32_t usage = VirtualKeyToDeviceCode(static_cast<uint32_t>(record.value));
            events.push_back({static_cast<uint8_t>(usage),
                              EncodeAction(record.type == kRecordKeyUp, record.delay_time)});
        }
    }
    return BuildMacroImage(sentSlot_, LowByte(keyCode), LowByte(playTimes), events);
}

bool DeviceCommands::SendMacro(int keyCode, int macroType, int macroValue) {
    const uint8_t slot = sentSlot_;
    const MacroImage image = BuildImage(keyCode, macroType, macroValue);
    bool sent = true;
    for (size_t chunk = 0; chunk < kMacroChunks; ++chunk) {
        sent = Send(MakeMacroChunk(image, chunk)) && sent;
        clock_.Wait(kAfterMacroChunk);
    }
    if (sent)
        Ledger().MacroWritten(slot, LowByte(keyCode), MacroDigest(image));
    else
        Ledger().Forget(slot);
    clock_.Wait(kAfterMacro);
    return sent;
}

void DeviceCommands::ClearKeysOfMacro(int macroId) {
    const int fnLayer = session_.CurrentFnLayer();
    // The database unbinds the keys in the transaction that deletes the macro, so they are gone
    // from the key rows whether or not a keyboard was there to hear about it; the rows it
    // removed come with them. A key given another function since then is not cleared.
    std::vector<KeyFunctionRow> keys;
    for (const KeyFunctionRow& row : data_.TakeKeysOfDeletedMacro(macroId)) {
        KeyFunctionRow now;
        if (!data_.GetKeyMacro(row.profile, row.fn_layer, row.key_code, now)) keys.push_back(row);
    }
    // Rows still bound to the macro (a file whose macro was deleted before keys went along).
    for (int profile : data_.LoadProfileNumbers()) {
        for (const KeyFunctionRow& row : data_.LoadKeyMacros(profile, fnLayer)) {
            // Only recorded macros refer to macro ids; a shortcut's value is a shortcut number, so
            // a shortcut key must keep its function when a macro with the same number is deleted.
            if (row.macro_type == kFunctionRecordedMacro && row.macro_value == macroId)
                keys.push_back(row);
        }
    }
    for (const KeyFunctionRow& row : keys) {
        if (row.fn_layer != fnLayer) continue;
        clock_.Wait(kBeforeClearedKey);
        // These keys may live in any profile, so the row's own profile chooses the slot.
        // Profiles above 3 share the last slot, as SelectProfile sends them: a raw profile
        // number beyond the keyboard's four slots would be refused and leave the key playing a
        // deleted macro.
        const uint8_t slot = ProfileSlot(row.profile);
        if (Send(MakeSetKey(slot, LowByte(row.key_code), 0)))
            Ledger().KeyWritten(slot, LowByte(row.key_code), 0);
        else
            Ledger().Forget(slot);
    }
    data_.DeleteMacroFromKeys(macroId);
}

void DeviceCommands::SetLight(int mode) {
    LightSettingRow row;
    if (!data_.GetLight(kLightProfile, mode, row)) return;
    Send(MakeSetLight(row.mode, row.brightness, row.speed, row.direction, row.colorindex));
    if (mode == kCustomColourLightMode) {
        Send(MakePacket(Command::CustomColourMode));
        clock_.Wait(kBeforeCustomFrame);
        SendCustomFrame();
    }
}

void DeviceCommands::ResetKeyboard() {
    if (Send(MakePacket(Command::ResetKeyboard)))
        Ledger().Emptied();
    else
        Ledger().ForgetAll();
    clock_.Wait(kAfterReset);
}

void DeviceCommands::ApplyLight() {
    Send(MakePacket(Command::ApplyLight), kApplyRetry);
}

bool DeviceCommands::SendFrame(Command first, const LedTable& table) {
    if (directColour_.exchange(false)) Send(MakePacket(Command::DirectColourOn));
    for (size_t chunk = 0; chunk < kFrameChunks; ++chunk) {
        // A keyboard that fails one chunk would show a torn frame; the next frame replaces it
        // whole.
        if (!manager_.WriteReport(MakeFrameChunk(first, table, chunk))) return false;
    }
    return true;
}

bool DeviceCommands::SendLiveFrame(const std::vector<ViewKey>& keys) {
    LedTable table{};
    for (const ViewKey& key : keys) {
        PutLed(table, session_.LedPosition(key.key_code), key.colour);
    }
    return SendFrame(Command::LiveFrame0, table);
}

bool DeviceCommands::SendCustomFrame() {
    LedTable table{};
    for (const KeyColourRow& row : data_.LoadKeyLights(data_.SelectedKeyLightId())) {
        PutLed(table, session_.LedPosition(row.key_code), row.key_rgb);
    }
    return SendFrame(Command::CustomFrame0, table);
}

}  // namespace Tessarin
