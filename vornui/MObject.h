// MObject.h — the root of the toolkit's object model: a class-name test, the two entry points
// through which a control talks to its parent (notifications and repaint requests), and the
// accessible object every window and control is (vornui/access/Accessible.h). UI thread.
#pragma once

#include "vornui/Types.h"
#include "vornui/access/Accessible.h"

namespace VornUI {

class MControl;

class MObject : public access::Accessible {
public:
    ~MObject() override = default;
    /// 1 when `name` equals GetClassNameW() exactly (case-sensitive), else 0.
    virtual int IsClass(const wchar_t* name);
    /// The concrete class name (L"MDialog", L"MButton" …); null for the abstract root.
    virtual const wchar_t* GetClassNameW() const { return nullptr; }
    virtual const wchar_t* GetObjectClass() { return nullptr; }
    virtual const wchar_t* BaseObjectClassName() { return nullptr; }
    /// A child control reports `code` (VN_*). The result goes back to the control, which ignores
    /// it.
    virtual LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam);
    /// A child asks for `rect` to be repainted; `stale` 1 when its look changed (re-render), 0
    /// when only its state frame changed.
    virtual LONG OnControlUpdate(CRect rect, int stale, MControl* control);
};

}  // namespace VornUI
