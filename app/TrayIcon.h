// TrayIcon.h — the main window's tray item: the program icon with a tip naming the software and
// the keyboard being configured, a left click that brings the window back, and the menu with the
// close-behaviour choice (command 200) and exit (command 100). Clicks arrive on the bus thread
// and are posted to the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/UiThread.h"
#include "base/WideString.h"

class StatusNotifierItem;

/// The program's icon: the shipped picture ("icon/tessarin.png" in the program folder), or
/// when that is missing one drawn by code (a keyboard outline on the accent colour).
struct ProgramIcon {
    static constexpr int kSize = 32;
    int width = kSize;
    int height = kSize;
    std::vector<std::uint32_t> argb;  // width × height, 0xAARRGGBB, not premultiplied
    static ProgramIcon Draw();
    /// The shipped picture when it can be read, else Draw().
    static ProgramIcon Load();
};

class TrayIcon {
public:
    static constexpr int kCommandExit = 100;
    static constexpr int kCommandCloseChoice = 200;

    /// `activate` and `command` run on the UI thread.
    TrayIcon(UiThreadGate& gate, std::function<void()> activate,
             std::function<void(int command)> command);
    ~TrayIcon();

    /// Adds the item with `tooltip` (cut to 127 characters). False when no tray host runs. UI
    /// thread.
    bool Add(const WideString& tooltip);
    /// Takes the item away when it was added. UI thread.
    void Remove();
    bool IsAdded() const;
    /// Sets the menu texts again from the language file. UI thread.
    void ApplyTexts();
    /// Replaces the tooltip (e.g. with the keyboard being configured). UI thread.
    void SetTooltip(const WideString& tooltip);

private:
    UiThreadGate& gate_;
    std::function<void()> activate_;
    std::function<void(int)> command_;
    std::unique_ptr<StatusNotifierItem> item_;
};
