// DeviceCommands.h — the operations of the command protocol: each reads what it needs, builds its
// reports and sends them through the device manager with the waits the keyboard needs between
// them. Holds the protocol's state: the profile slot last sent, the direct-colour flag, and, per
// keyboard, the ledger of what each profile slot holds.
// Every operation runs on the worker thread except ApplyLight and MarkDirectColour (any thread).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include "device/CommandPackets.h"
#include "device/DeviceClock.h"
#include "device/DeviceDataSource.h"
#include "device/DeviceManager.h"
#include "device/KeyboardSession.h"
#include "device/SlotLedger.h"

namespace Tessarin {

class DeviceCommands {
public:
    DeviceCommands(DeviceManager& manager, DeviceDataSource& data, KeyboardSession& session,
                   DeviceClock& clock);

    /// Selects the profile slot of a profile number (above 3 → 3) and remembers it.
    void SelectProfile(int profile);
    /// Selects the slot of `profile` unless it is known to be the one selected: what is selected
    /// is unknown at start, after the keyboard came or went, after a reset and after a failed
    /// SelectProfile, and a key written then would land in whatever slot the keyboard has.
    void SelectSlotOf(int profile);
    /// The slot selected is unknown (the keyboard came, went or was reset). Worker thread.
    void ForgetSelectedSlot();
    /// Writes the function of one key of the current profile and layer to that profile's slot;
    /// waits 50 ms after a SetKey. Keys the keyboard plays as a macro image (macros, shortcuts,
    /// combinations with modifiers) get their image instead.
    void SetKey(int keyCode);
    /// Sends the macro image of a key row to its profile's slot (three chunks, 20 ms after each,
    /// 90 ms after the last). Returns false when a chunk failed.
    bool SendMacro(const KeyFunctionRow& row);
    /// Gives a key of `profile`'s slot the function `value` (0: its own) and waits 50 ms.
    /// Returns false when the report failed.
    bool WriteKeyValue(int profile, int keyCode, uint8_t value);
    /// What the sent slot must hold for `keys` to have the functions stored for `profile` (the
    /// current Fn layer): a value, or the digest of the macro image the key would receive.
    SlotContents WantedContents(int profile, const std::vector<int>& keys);
    /// Writes one key as `wanted` has it (a macro image, or a value). Returns false on failure.
    bool WriteWanted(int keyCode, int profile, const SlotContents& wanted);
    /// Clears on the keyboard every key that played a deleted macro: the keys unbound together
    /// with the macro, and any row still bound to it (which is then removed).
    void ClearKeysOfMacro(int macroId);
    /// Sends the stored settings of a light mode; mode 24 also switches to per-key colours and
    /// sends them. Nothing goes out when the mode has no stored row.
    void SetLight(int mode);
    /// Returns the keyboard to factory settings; waits 100 ms.
    void ResetKeyboard();
    /// Makes the keyboard keep the light settings it was sent. UI thread.
    void ApplyLight();
    /// Sends `keys`' colours as one live frame (keys without an LED position are left dark).
    /// Returns false when a chunk failed.
    bool SendLiveFrame(const std::vector<ViewKey>& keys);
    /// Sends the stored per-key colours of the chosen colour set. Returns false when a chunk
    /// failed.
    bool SendCustomFrame();
    /// The next frame is preceded by DirectColourOn. Any thread.
    void MarkDirectColour() { directColour_ = true; }

    /// The slot last selected (0 while none is known to be).
    uint8_t SentProfileSlot() const {
        const int slot = sentSlot_;
        return slot == kSlotUnknown ? 0 : static_cast<uint8_t>(slot);
    }
    /// What the configured keyboard's slots hold, as far as the reports sent tell. Each
    /// keyboard has a ledger of its own: choosing another connected keyboard and coming back
    /// leaves the first one's slots known. Worker thread; reads from other threads are safe.
    SlotLedger& Ledger();
    /// Every keyboard's slots are unknown (a keyboard came or went: it may come back changed).
    void ForgetEveryLedger();

    /// The macro image a key row would receive in `slot` (no sending).
    MacroImage BuildImage(uint8_t slot, const KeyFunctionRow& row);

private:
    bool SendFrame(Command first, const LedTable& table);
    bool Send(const Packet& packet, std::chrono::milliseconds retryDelay = kRetry);

    static constexpr std::chrono::milliseconds kRetry{10};

    DeviceManager& manager_;
    DeviceDataSource& data_;
    KeyboardSession& session_;
    DeviceClock& clock_;
    static constexpr int kSlotUnknown = -1;
    std::atomic<int> sentSlot_{kSlotUnknown};
    std::atomic<bool> directColour_{false};
    std::mutex ledgersLock_;             // guards ledgers_ (not the ledgers, which lock themselves)
    std::map<int, SlotLedger> ledgers_;  // by device type; nodes stay where they are
};

}  // namespace Tessarin
