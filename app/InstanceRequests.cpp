// InstanceRequests.cpp — the documented window messages of the request socket.
#include "app/InstanceRequests.h"

bool IsDocumentedRequest(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (wParam != 0) return false;
    switch (message) {
        case 1691:  // the exit request, with its code
            return lParam == 610;
        case 2022:  // "LCID" changed: apply the language
            return lParam == 0;
        case 1092:  // a key's action, by device key code
            return lParam >= 1 && lParam <= 255;
        default:
            return false;
    }
}
