// WorkerHost.h — what the worker needs of the main window: the device scan with its connection
// view, page reloads, the window's enabled state, the wait dialog, the upgrade tasks, and the
// answer to "are live colours wanted now, and from where?". The worker calls these on its own
// thread; an implementation hands every change of windows or controls to the UI thread (and waits
// where the next step depends on it). The worker knows no page: it asks, the host answers.
#pragma once

#include <vector>

#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"

namespace Tessarin {

/// What a scan found.
struct ScanOutcome {
    bool present = false;  // at least one configuration interface is open
    bool matched = false;  // a catalogued keyboard was found among them
};

/// Which pages reload from the database after a sequence.
enum class PageReload {
    AsLayoutSays,  // the pages the keyboard's layout offers (task 5)
    All,           // the macro, key and light pages (after a reset)
    Keys,          // the key page (after the keys of a deleted macro were cleared)
};

class WorkerHost {
public:
    virtual ~WorkerHost() = default;
    /// Refreshes the device manager, marks the present keyboards, configures another connected
    /// one when the configured keyboard is not connected, binds commands to the configured
    /// keyboard and updates the connection view.
    virtual ScanOutcome ScanDevices() = 0;
    /// Makes the connected keyboard of `deviceType` the configured one: its database and layout
    /// load, every page reloads for it, commands are bound to it and its connection view follows. A
    /// keyboard that is not connected (any more) leaves everything as it is. Returns what the last
    /// scan found.
    virtual ScanOutcome SelectKeyboard(int deviceType) = 0;
    /// Runs upgrade task 14, 15, 16 or 17.
    virtual void RunUpgradeTask(int code) = 0;

    virtual void DisableMainWindow() = 0;
    virtual void EnableMainWindow() = 0;
    /// Closes the wait dialog when one is open.
    virtual void CloseWaitDialog() = 0;
    /// A long write has written `done` of `total` keys (shown on the wait dialog when one is
    /// open; `done` 0 starts the count).
    virtual void ShowProgress(int done, int total) {
        (void)done;
        (void)total;
    }
    virtual void ReloadPages(PageReload which) = 0;

    /// Whether live frames are wanted now (a live lighting mode is chosen) and from which
    /// source. Asked whenever the worker wakes with an empty queue.
    virtual LiveSource LiveColoursWanted() = 0;
    /// Makes the next live frame on the worker's own wake-up (renders it, or samples the
    /// screen), fills `keys` with its colours and shows them on the page's keyboard view. False
    /// when there is no frame to send. `keys` is reused between frames. Called with None once
    /// live frames end (the mode changed, the keyboard went): the sources let go of the sound
    /// server and the screen on the thread that drove them.
    virtual bool RenderLiveColours(LiveSource source, std::vector<ViewKey>& keys) = 0;
};

}  // namespace Tessarin
