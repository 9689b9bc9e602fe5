// InstanceRequests.h — which window messages the request socket of the running instance passes
// to the main window: only those the program documents (README, "Where things live at run
// time"). Any other number — a window's close or destroy message, a page's private one — is
// answered "error" and reaches nothing. Any thread (a pure function).
#pragma once

#include <cstdint>

/// True for "message 1691 0 610" (exit in order), "message 2022 0 0" (read the language
/// again) and "message 1092 0 <key code 1 to 255>" (a key's computer-side action).
bool IsDocumentedRequest(uint32_t message, uint64_t wParam, int64_t lParam);
