// SessionBus.h — whether the user's session bus can be reached as it is. Asked before anything
// connects: D-Bus libraries that find no bus start one of their own ("autolaunch" on X11), a bus
// daemon that outlives the program and whatever it then starts (the accessibility bus) with it.
#pragma once

/// True when DBUS_SESSION_BUS_ADDRESS names a bus or $XDG_RUNTIME_DIR/bus exists. Any thread.
bool SessionBusAvailable();
