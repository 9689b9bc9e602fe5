// MObject.cpp — the root object's base behaviour.
#include "vornui/MObject.h"

#include <cwchar>

namespace VornUI {

int MObject::IsClass(const wchar_t* name) {
    const wchar_t* own = GetClassNameW();
    // A null name, or a class that returns a null name, is never a match.
    if (!name || !own) return 0;
    return std::wcscmp(name, own) == 0 ? 1 : 0;
}

LONG MObject::OnBaseMessage(UINT, UINT, UINT, LPARAM) {
    // The default ignores every child notification.
    return 0;
}

LONG MObject::OnControlUpdate(CRect, int, MControl*) {
    // The default repaints nothing.
    return 0;
}

}  // namespace VornUI
