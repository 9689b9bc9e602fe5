// ControlFactory.cpp — the class-name registry.
#include "vornui/ControlFactory.h"

#include <map>
#include <mutex>
#include <string>

#include "vornui/MControl.h"

namespace VornUI {
namespace {

struct Entry {
    ControlCreator creator;
    unsigned tables;
};

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::wstring, Entry>& Registry() {
    static std::map<std::wstring, Entry> registry;  // guarded by RegistryLock()
    return registry;
}

}  // namespace

bool RegisterControlClass(const wchar_t* className, ControlCreator creator, unsigned tables) {
    if (!className || !*className || !creator) return false;
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry()[className] = Entry{creator, tables};
    return true;
}

MControl* ConstructControl(const wchar_t* className, FactoryTable table, MObject* parent, UINT id,
                           CRect rect, const wchar_t* title, int visible, int enabled) {
    if (!className || !*className) return nullptr;
    ControlCreator creator = nullptr;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto it = Registry().find(className);
        if (it == Registry().end() || !(it->second.tables & table)) return nullptr;
        creator = it->second.creator;
    }
    return creator(parent, id, rect, title, visible, enabled);
}

}  // namespace VornUI
