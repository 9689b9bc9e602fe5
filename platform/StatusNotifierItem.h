// StatusNotifierItem.h — the program's tray item on the session bus: an icon with a tooltip that
// a tray host (any StatusNotifierWatcher) shows, a left click that reports "activate", and a
// small menu whose chosen rows report their command numbers. Runs its own bus thread; the
// callbacks come from that thread and must hand their work to the UI thread themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/WideString.h"

class StatusNotifierItem {
public:
    struct MenuRow {
        int command = 0;  // reported when the row is chosen; also the row's id in the menu
        WideString label;
    };

    /// An icon as premultiplied-free ARGB pixels, row by row (0xAARRGGBB).
    struct Icon {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> argb;
    };

    struct Callbacks {
        std::function<void()> activate;            // left click on the icon
        std::function<void(int command)> command;  // a menu row was chosen
    };

    StatusNotifierItem(WideString id, WideString tooltip, Icon icon, std::vector<MenuRow> menu,
                       Callbacks callbacks);
    /// Removes the item from the bus and stops the bus thread.
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    /// Puts the item on the session bus and registers it with the tray host. False when there is
    /// no session bus or no tray host answered within `timeoutMs` (nothing stays on the bus then).
    /// UI thread, once.
    bool Add(int timeoutMs = 1000);
    /// Takes the item off the bus (the tray host drops its icon). UI thread.
    void Remove();
    bool IsAdded() const;

    /// Replaces the menu rows' labels (after a language change). Any thread.
    void SetMenu(std::vector<MenuRow> menu);
    /// Replaces the tooltip (the title stays the one given at construction). Any thread.
    void SetTooltip(const WideString& tooltip);

    struct Bus;

private:
    std::unique_ptr<Bus> bus_;
};
