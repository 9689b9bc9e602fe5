// SessionBus.cpp — the two places a session bus is announced.
#include "base/SessionBus.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

bool SessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    const std::string socket = std::string(runtime) + "/bus";
    return access(socket.c_str(), F_OK) == 0;
}
