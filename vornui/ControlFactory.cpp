// ControlFactory.cpp — the class-name registry.
#include "vornui/ControlFactory.h"

#include <map>
#include <string>

#include "vornui/MControl.h"

namespace VornUI {
namespace {

// A registered creator together with the FactoryTable bits naming the tables it may be constructed
// from.
struct Entry {
    ControlCreator creator;
    unsigned tables;
};

// A function-local static is built on first use, so registrations from static initialisers in
// other files work whatever order those files initialise in.
std::map<std::wstring, Entry>& Registry() {
    static std::map<std::wstring, Entry> registry;
    return registry;
}

}  // namespace

bool RegisterControlClass(const wchar_t* className, ControlCreator creator, unsigned tables) {
    if (!className || !*className || !creator) return false;
    // operator[] inserts or overwrites, so a second registration of a name replaces the first.
    Registry()[className] = Entry{creator, tables};
    return true;
}

MControl* ConstructControl(const wchar_t* className, FactoryTable table, MObject* parent, UINT id,
                           CRect rect, const wchar_t* title, int visible, int enabled) {
    if (!className || !*className) return nullptr;
    auto it = Registry().find(className);
    // The tables are a bitmask: a class registered with kPanelFactory (2) and asked for from
    // kWindowFactory (1) gives 2 & 1 = 0, so null.
    if (it == Registry().end() || !(it->second.tables & table)) return nullptr;
    return it->second.creator(parent, id, rect, title, visible, enabled);
}

}  // namespace VornUI
