// DeviceLink.h — the main window's side of the device subsystem: the catalogue's interfaces
// registered with the device manager, hot-plug notifications (udev, or the virtual keyboards
// when they are attached), and the worker thread with its commands. The main window owns one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CatalogueInterfaces.h"
#include "device/DeviceMatch.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"
#include "device/virtual/VirtualKeyboardInstall.h"

namespace Tessarin {
class DeviceCommands;
class DeviceWorker;
class HidHotplugMonitor;
class HotplugHandler;
class KeyboardSession;
class VirtualKeyboard;
class WorkerHost;
}  // namespace Tessarin
class DatabaseDeviceData;

/// Whether the program attaches virtual keyboards, which models, and where they keep their files.
struct VirtualKeyboardRequest {
    enum class When { Never, Always, WhenNoKeyboard };
    struct Keyboard {
        std::string folder;  // state file and decoded log
        std::string model;   // name, layout name or type; empty: the first one not yet taken
    };
    When when = When::Never;
    std::vector<Keyboard> keyboards;
};

class DeviceLink final : public CatalogueDevices {
public:
    explicit DeviceLink(VirtualKeyboardRequest request);
    ~DeviceLink() override;

    // --- CatalogueDevices ---
    void AddMatch(const KeyboardEntry& entry) override;
    /// Attaches the virtual keyboards when asked (and, for WhenNoKeyboard, when no catalogued
    /// keyboard is plugged in), then starts hot-plug notifications. UI thread, once.
    void RegisterHotPlug(const std::vector<KeyboardEntry>& keyboards) override;
    void Refresh() override;
    void SetCurrentType(int deviceType) override;
    bool HasOpenInterfaces() override;
    int FindEntry(int vid, int pid, const WideString& productName, int mode) override;

    /// Binds commands to the keyboard of `deviceType` and returns its connection mode (-1 when
    /// it is not connected). Worker thread.
    int BindCommandsAndReadMode(int deviceType);
    /// The firmware release the connected keyboard reports (e.g. 0x0105), or −1 when none is
    /// open. Any thread.
    int FirmwareRelease();
    /// Tells the hot-plug handler which catalogue lines the last scan found. Any thread.
    void SetPresentLines(const std::vector<bool>& connected);

    /// Starts the worker thread. UI thread, after RegisterHotPlug.
    void StartWorker(Tessarin::WorkerHost& host, Tessarin::KeyboardSession& session);
    /// Stops the worker and the hot-plug monitor. UI thread.
    void Stop();
    /// Appends a task for the worker (values: see device/TaskCodes.h). Any thread.
    void QueueTask(int code, int value = 0);
    /// True when no task waits (also before the worker starts). Any thread.
    bool QueueEmpty() const;
    /// True when the last scan found a catalogued keyboard, so device tasks run. Any thread.
    bool KeyboardReady() const;
    /// Wakes the worker to ask again whether live colours are wanted. Any thread.
    void WakeForLiveColours();
    /// Sends "apply light" at once. UI thread.
    void ApplyLight();
    /// The next frame is preceded by "direct colour on". Any thread.
    void MarkDirectColour();
    /// A script's live frame for the worker (see DeviceWorker::OfferFrame). Any thread.
    void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys);
    /// Drops a script's frame that waits; the next one switches to direct colours again. Any
    /// thread.
    void EndLiveFrames();

    /// Plugs a virtual keyboard in or pulls it out, through the same hot-plug path as a real
    /// keyboard: the one `model` names (as --virtual-keyboard-model does), the first when it is
    /// empty. With a folder the "unplugged" marker file is set or removed (the keyboard watches
    /// it), so the socket and the file always agree. False when no such virtual keyboard is
    /// attached. Any thread.
    bool PlugVirtualKeyboard(bool plugged, const std::string& model = std::string());

    /// The attached virtual keyboards, in the order they were asked for.
    const std::vector<std::shared_ptr<Tessarin::VirtualKeyboard>>& virtualKeyboards() const {
        return virtualKeyboards_;
    }

private:
    /// The virtual keyboards the request names, with their catalogue keyboards; empty (with a
    /// line on stderr) when a model is not in the catalogue.
    std::vector<Tessarin::VirtualKeyboardModel> VirtualModels(
        const std::vector<KeyboardEntry>& keyboards) const;
    void AttachVirtualKeyboards(const std::vector<KeyboardEntry>& keyboards);

    VirtualKeyboardRequest request_;
    std::vector<Tessarin::DeviceMatch> matches_;
    std::vector<KeyboardEntry> keyboards_;  // the catalogue's keyboard list
    std::vector<std::shared_ptr<Tessarin::VirtualKeyboard>> virtualKeyboards_;
    std::vector<int> virtualTypes_;  // the device type of each virtual keyboard
    std::unique_ptr<Tessarin::HotplugHandler> hotplug_;
    std::unique_ptr<Tessarin::HidHotplugMonitor> monitor_;
    std::unique_ptr<DatabaseDeviceData> data_;
    std::unique_ptr<Tessarin::DeviceCommands> commands_;
    std::unique_ptr<Tessarin::DeviceWorker> worker_;
};
