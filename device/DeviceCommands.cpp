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
    // A selection that did not arrive leaves the keyboard on a slot nobody knows.
    sentSlot_ = Send(MakeSelectProfile(slot)) ? slot : kSlotUnknown;
}

void DeviceCommands::SelectSlotOf(int profile) {
    if (sentSlot_ != ProfileSlot(profile)) SelectProfile(profile);
}

void DeviceCommands::ForgetSelectedSlot() {
    sentSlot_ = kSlotUnknown;
}

void DeviceCommands::SetKey(int keyCode) {
    const int profile = session_.CurrentProfile();
    KeyFunctionRow row;
    const bool found = data_.GetKeyMacro(profile, session_.CurrentFnLayer(), keyCode, row);
    uint8_t value = 0;
    if (found && row.macro_value > 0) {
        if (PlaysMacroImage(row)) {
            SendMacro(row);
            return;
        }
        // A default-type row with a value is the keyboard's own function: nothing to overwrite.
        if (row.macro_type == kFunctionDefault) return;
        value = LowByte(row.macro_value);
    }
    WriteKeyValue(profile, keyCode, value);
}

bool DeviceCommands::WriteKeyValue(int profile, int keyCode, uint8_t value) {
    SelectSlotOf(profile);
    const uint8_t slot = ProfileSlot(profile);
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
    const uint8_t slot = ProfileSlot(profile);
    for (int key : keys) {
        auto it = rows.find(LowByte(key));
        if (it == rows.end() || it->second.macro_value <= 0) continue;
        const KeyFunctionRow& row = it->second;
        if (PlaysMacroImage(row)) {
            wanted[LowByte(key)] = SlotKey{0, MacroDigest(BuildImage(slot, row))};
        } else if (row.macro_type != kFunctionDefault) {
            wanted[LowByte(key)] = SlotKey{LowByte(row.macro_value), 0};
        }
    }
    return wanted;
}

bool DeviceCommands::WriteWanted(int keyCode, int profile, const SlotContents& wanted) {
    auto it = wanted.find(LowByte(keyCode));
    if (it == wanted.end() || it->second.macro == 0)
        return WriteKeyValue(profile, keyCode, it == wanted.end() ? 0 : it->second.value);
    KeyFunctionRow row;
    if (!data_.GetKeyMacro(profile, session_.CurrentFnLayer(), keyCode, row)) return false;
    return SendMacro(row);
}

namespace {

// The wait after an event of a recorded macro, as the macro's playback settings say.
int EventDelay(const MacroPlayback& playback, const MacroEventRow& record) {
    switch (playback.delay_type) {
        case kDelaysNone:
            return 0;
        case kDelaysFixed:
            return playback.delay_time;
        default:
            return record.delay_time;
    }
}

}  // namespace

MacroImage DeviceCommands::BuildImage(uint8_t slot, const KeyFunctionRow& row) {
    const uint8_t key = LowByte(row.key_code);
    if (row.macro_type == kFunctionShortcut) return BuildShortcutImage(slot, key, row.macro_value);
    if (row.macro_type != kFunctionRecordedMacro) {
        // A combination plays once, as the built-in shortcuts do.
        const auto events = CombinationEvents(LowByte(row.macro_value), row.modifiers);
        return BuildMacroImage(slot, key, 1, events);
    }
    MacroPlayback playback;
    std::vector<MacroEvent> events;
    if (data_.GetMacroPlayback(row.macro_value, playback)) {
        for (const MacroEventRow& record : data_.LoadMacroRecords(row.macro_value)) {
            if (record.type != kRecordKeyDown && record.type != kRecordKeyUp) continue;
            const uint32_t usage = VirtualKeyToDeviceCode(static_cast<uint32_t>(record.value));
            events.push_back(
                {static_cast<uint8_t>(usage),
                 EncodeAction(record.type == kRecordKeyUp, EventDelay(playback, record))});
        }
    }
    return BuildMacroImage(slot, key, LowByte(playback.play_times), events);
}

bool DeviceCommands::SendMacro(const KeyFunctionRow& row) {
    SelectSlotOf(row.profile);
    const uint8_t slot = ProfileSlot(row.profile);
    const MacroImage image = BuildImage(slot, row);
    bool sent = true;
    for (size_t chunk = 0; chunk < kMacroChunks; ++chunk) {
        sent = Send(MakeMacroChunk(image, chunk)) && sent;
        clock_.Wait(kAfterMacroChunk);
    }
    if (sent)
        Ledger().MacroWritten(slot, LowByte(row.key_code), MacroDigest(image));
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
    // Which slot a keyboard selects after a reset is its own affair.
    ForgetSelectedSlot();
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
