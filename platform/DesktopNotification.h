// DesktopNotification.h — a message in the desktop's notification area
// (org.freedesktop.Notifications on the session bus), for what the user must hear about while
// the window may be hidden: a key whose program or web page could not be opened.
#pragma once

#include <string>

/// Shows `summary` with `body` (UTF-8) as a desktop notification from `application`. Waits at
/// most two seconds for the notification service; false when there is none or it refused. Any
/// thread (each call has its own bus connection); the UI thread should call it from a worker.
bool ShowDesktopNotification(const std::string& application, const std::string& summary,
                             const std::string& body);
