// DeviceCommands.h — the operations of the command protocol: each reads what it needs, builds its
// reports and sends them through the device manager with the waits the keyboard needs between
// them. Holds the protocol's state: the profile slot last sent and the direct-colour flag.
// Every operation runs on the worker thread except ApplyLight and MarkDirectColour (any thread).
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "device/CommandPackets.h"
#include "device/DeviceClock.h"
#include "device/DeviceDataSource.h"
#include "device/DeviceManager.h"
#include "device/KeyboardSession.h"

namespace Tessarin {

class DeviceCommands {
public:
    DeviceCommands(DeviceManager& manager, DeviceDataSource& data, KeyboardSession& session,
                   DeviceClock& clock);

    /// Selects the profile slot of a profile number (above 3 → 3) and remembers it.
    void SelectProfile(int profile);
    /// Writes the function of one key of the current profile and layer; waits 50 ms after a
    /// SetKey. Keys bound to a macro or shortcut go out as a macro image instead.
    void SetKey(int keyCode);
    /// Sends the macro image of a key (three chunks, 20 ms after each, 90 ms after the last).
    void SendMacro(int keyCode, int macroType, int macroValue);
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

    uint8_t SentProfileSlot() const { return sentSlot_; }

    /// The macro image a key would receive (no sending).
    MacroImage BuildImage(int keyCode, int macroType, int macroValue);

private:
    bool SendFrame(Command first, const LedTable& table);
    bool Send(const Packet& packet, std::chrono::milliseconds retryDelay = kRetry);

    static constexpr std::chrono::milliseconds kRetry{10};

    DeviceManager& manager_;
    DeviceDataSource& data_;
    KeyboardSession& session_;
    DeviceClock& clock_;
    std::atomic<uint8_t> sentSlot_{0};
    std::atomic<bool> directColour_{false};
};

}  // namespace Tessarin
