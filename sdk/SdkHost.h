// SdkHost.h — what the SDK server's keyboard controller (SdkKeyboard.h) asks of the main window:
// the loaded keyboard, the light page's own actions (so a client's change is stored, shown and
// sent exactly as a click would be), the live frames, and the light page's notice of who drives
// the lights. The main window implements it (app/WindowSdk.h); tests give a fake.
//
// UI thread, except the calls marked otherwise.
#pragma once

#include <string>
#include <vector>

#include "app/LayoutInfo.h"
#include "app/ScriptHost.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"

namespace sdk {

class SdkHost {
public:
    virtual ~SdkHost() = default;

    /// The loaded keyboard's layout (empty before one is loaded).
    virtual const LayoutInfo& Layout() = 0;
    virtual script::KeyboardStatus Keyboard() = 0;
    /// The light page's actions, or null when there is no light page.
    virtual script::LightActions* Light() = 0;
    /// Where the light page takes live frames from now (music, screen).
    virtual Tessarin::LiveSource PageLiveSource() = 0;
    /// True when the worker has no task waiting: per-key colours are written no faster than the
    /// keyboard takes them. Any thread.
    virtual bool DeviceIdle() = 0;
    /// A frame of key colours for the worker, which sends the newest at most kScriptFrameRate
    /// times a second. Any thread.
    virtual void OfferLiveFrame(std::vector<Tessarin::ViewKey> keys) = 0;
    /// Ends the frames: the one waiting is dropped; with `sendMode` the selected light mode goes
    /// to the keyboard again (without, the caller sends a mode of its own next).
    virtual void EndLiveFrames(bool sendMode) = 0;
    /// Tells the light page which client drives the lights live; empty: none does.
    virtual void ShowDriver(const std::string& client) = 0;
};

}  // namespace sdk
