// PageHost.h — what a page of the main window may ask of the window: the window itself (owner of
// the page's dialogs and menus), the loaded keyboard, the profile list and the current profile,
// the worker's task queue, the wait dialog, and the other pages. The main window implements it
// for every page; tests give a page a fake.
#pragma once

#include <functional>
#include <vector>

#include "app/KeyboardEntry.h"
#include "app/LayoutInfo.h"
#include "app/Page.h"
#include "base/WideString.h"
#include "platform/DesktopSession.h"

namespace VornUI {
class MDialog;
}  // namespace VornUI
class ProfileList;

class PageHost {
public:
    virtual ~PageHost() = default;

    // --- the window -----------------------------------------------------------------------
    /// The main window: the parent of the page's dialogs, menus and message boxes. UI thread.
    virtual VornUI::MDialog& Window() = 0;
    /// True while the main window is shown (not hidden in the tray). Any thread.
    virtual bool WindowVisible() = 0;
    /// Shows `text` for a while on the window's notice line, under its title. UI thread.
    virtual void ShowNotice(const WideString& text) = 0;
    /// Shows the wait dialog over the window until the worker has run the task just queued; does
    /// nothing when no keyboard is ready to run it. Returns when it closed. UI thread.
    virtual void ShowWaitDialog() = 0;
    /// Runs `task` on the UI thread soon (for a page's own threads). Any thread.
    virtual void PostToUi(std::function<void()> task) = 0;
    /// How the window follows the focused application (for the light page's sources line).
    /// UI thread.
    virtual Tessarin::FocusSource FocusSourceInUse() { return Tessarin::FocusSource::External; }

    // --- the loaded keyboard (UI thread) -----------------------------------------------------
    /// The loaded keyboard's layout (empty before one is selected).
    virtual const LayoutInfo& Layout() = 0;
    /// The loaded keyboard's device type (0 before one is selected).
    virtual int DeviceType() = 0;
    /// The software's identity and addresses (config.xml).
    virtual const SoftwareInfo& Software() = 0;
    /// The catalogue's interface list with the connected marks of the last scan.
    virtual std::vector<KeyboardEntry> Interfaces() = 0;
    /// The most events one macro recording may hold for the loaded keyboard.
    virtual int MacroRecordLimit() = 0;
    /// Words that new profile names may not contain (lower case).
    virtual const std::vector<WideString>& BlockedWords() = 0;
    /// Deletes the loaded keyboard's database file, then selects the keyboard of `deviceType`
    /// again: a new database is made (with its default profiles) and the layout is read, so
    /// every page hears OnKeyboardLoaded. For restoring the defaults. UI thread.
    virtual void RenewKeyboardDatabase(int deviceType) = 0;

    // --- profiles ----------------------------------------------------------------------------
    /// The profile list of the open database (the current profile is its CurrentProfile()).
    /// UI thread.
    virtual ProfileList& Profiles() = 0;
    /// The current profile, as the worker writes it. Any thread.
    virtual int CurrentProfile() = 0;

    // --- the worker --------------------------------------------------------------------------
    /// Appends a task for the worker (values: see device/TaskCodes.h). Any thread.
    virtual void QueueTask(int code, int value = 0) = 0;
    /// True when no task waits. Pages change some values only then. Any thread.
    virtual bool TaskQueueEmpty() = 0;
    /// True when a catalogued keyboard is present, so queued device tasks will run. Any thread.
    virtual bool KeyboardReady() = 0;
    /// Sends "apply light" at once: the one command the UI thread sends itself. UI thread.
    virtual void ApplyLight() = 0;
    /// The next frame the worker sends is preceded by "direct colour on". Any thread.
    virtual void MarkDirectColour() = 0;
    /// The page's answer to "live colours wanted?" may have changed; the worker asks again.
    /// Any thread.
    virtual void LiveColoursChanged() = 0;

    // --- the other pages ---------------------------------------------------------------------
    /// Tells every other page (and outside listeners) what `from` changed. A profile event also
    /// makes the profile list's current profile the one the worker writes. UI thread.
    virtual void NotifyPages(const Page* from, PageEvent event) = 0;
};
