// KeyActions.h — carrying out on this computer what a key asks for when the keyboard (or
// `Tessarin --key-action`) reports it: start a program, open a web page, paste a text. The key
// page decides which key does what; a runner does it. Tests give the page a recording runner.
#pragma once

#include <memory>

#include "base/WideString.h"

class PageHost;

class KeyActionRunner {
public:
    virtual ~KeyActionRunner() = default;
    /// Starts the program (or desktop entry) at `path`. True when something started.
    virtual bool StartProgram(const WideString& path) = 0;
    /// Opens `address` (already with its scheme) in the desktop's browser.
    virtual bool OpenAddress(const WideString& address) = 0;
    /// Pastes `text` into the window that has the keyboard focus; the clipboard's text is
    /// restored afterwards. UI thread.
    virtual bool PasteText(const WideString& text) = 0;
    /// Tells the user, while the window is hidden, that a key's action did not run: a desktop
    /// notification (said on stderr when the desktop has no notification service). Returns at
    /// once.
    virtual void Notify(const WideString& message) = 0;
};

/// The runner of this computer: detached program starts, xdg-open, the clipboard and XTest.
/// `host` runs the clipboard's restoration on the UI thread.
std::unique_ptr<KeyActionRunner> MakeComputerActions(PageHost& host);

/// A stored address as a browser takes it: trimmed, and "https://" in front when it names no
/// scheme ("example.org", "www.example.org/x", "localhost:8080"). Empty for an empty address.
WideString AddressWithScheme(const WideString& address);
