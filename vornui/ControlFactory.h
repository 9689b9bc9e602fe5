// ControlFactory.h — creating controls by class name. Each control class registers itself with
// the tables it may be created from (a window's CreateControl, a panel's CreateControl), so a new
// control needs no change here. Registration runs at load time, from static initialisers on the
// main thread before main(); lookups on the UI thread. No lock: nothing else runs then.
#pragma once

#include "vornui/Types.h"

namespace VornUI {

class MControl;
class MObject;

using ControlCreator = MControl* (*)(MObject* parent, UINT id, CRect rect, const wchar_t* title,
                                     int visible, int enabled);

enum FactoryTable : unsigned { kWindowFactory = 1, kPanelFactory = 2, kBothFactories = 3 };

/// Makes `className` creatable from `tables`. A second registration of a name replaces the first.
bool RegisterControlClass(const wchar_t* className, ControlCreator creator, unsigned tables);
/// A new control of `className` from `table`, or null when the name is empty or not registered
/// there. The caller sets its manager and adopts it.
MControl* ConstructControl(const wchar_t* className, FactoryTable table, MObject* parent, UINT id,
                           CRect rect, const wchar_t* title, int visible, int enabled);

/// Registers a class at load time. `make` is an expression using parent, id, rect, title,
/// visible, enabled, e.g. `new MButton(parent, id, rect, title, visible, enabled)`.
#define VORNUI_REGISTER_CONTROL(ClassName, tables, make)                                  \
    namespace {                                                                           \
    [[maybe_unused]] const bool kRegistered_##ClassName = ::VornUI::RegisterControlClass( \
        L## #ClassName,                                                                   \
        [](::VornUI::MObject* parent, ::VornUI::UINT id, ::VornUI::CRect rect,            \
           const wchar_t* title, int visible, int enabled) -> ::VornUI::MControl* {       \
            (void)parent;                                                                 \
            (void)id;                                                                     \
            (void)rect;                                                                   \
            (void)title;                                                                  \
            (void)visible;                                                                \
            (void)enabled;                                                                \
            return make;                                                                  \
        },                                                                                \
        tables);                                                                          \
    }

}  // namespace VornUI
