// AtspiObjects.h — the UI thread's side of the bridge: which toolkit object has which path, the
// program's root object (its windows are its children), the answer to every call, and the
// toolkit's events turned into AT-SPI signals. One per process, attached once the registry has
// embedded the program; until then calls are answered but no event is sent. UI thread only.
// Internal to vornui/native/access/.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vornui/access/AccessEvents.h"

namespace VornUI::native::access {

class AtspiCall;
class AtspiServer;
using VornUI::access::Accessible;

/// The program itself: its name, and its shown windows as children.
class ProgramRoot final : public Accessible {
public:
    WideString AccessName() const override { return m_name; }
    std::vector<Accessible*> AccessChildren() const override;
    void SetName(WideString name) { m_name = std::move(name); }

private:
    WideString m_name;
};

class AtspiObjects final : public VornUI::access::EventSink {
public:
    static AtspiObjects& Get();

    void SetProgramName(WideString name) { m_root.SetName(std::move(name)); }
    /// The registry embedded the program under (desktopName, desktopPath): events flow now.
    void Attach(AtspiServer* server, std::string desktopName, std::string desktopPath);
    bool IsAttached() const { return m_server != nullptr; }
    /// Answers `call` (a method of an object's interface, or a property).
    void Answer(AtspiCall& call);

    ProgramRoot& Root() { return m_root; }
    /// The object at `path`, null when there is none (any more).
    Accessible* Find(const std::string& path) const;
    /// The path of `object`, given one the first time it is asked for.
    std::string PathOf(const Accessible* object);
    /// An AT-SPI object reference (so) for `object`; null gives the null reference.
    GVariant* Ref(const Accessible* object);
    /// The reference of the desktop the program is a child of.
    GVariant* DesktopRef() const;
    const std::string& BusName() const;

    // --- EventSink ---
    void FocusMoved(Accessible* to) override;
    void StateChanged(Accessible& object, VornUI::access::State state, bool on) override;
    void NameChanged(Accessible& object) override;
    void DescriptionChanged(Accessible& object) override;
    void ValueChanged(Accessible& object) override;
    void SelectionChanged(Accessible& object) override;
    void ChildShown(Accessible& child, bool shown) override;
    void WindowActivated(Accessible& window, bool active) override;
    void Gone(Accessible& object) override;

private:
    AtspiObjects() = default;
    void Emit(Accessible& object, const char* interface, const char* member, const char* detail,
              int detail1, GVariant* anyData);
    void AnswerProperties(Accessible& object, AtspiCall& call);

    AtspiServer* m_server = nullptr;
    std::string m_desktopName;
    std::string m_desktopPath;
    ProgramRoot m_root;
    std::unordered_map<const Accessible*, std::uint64_t> m_ids;
    std::unordered_map<std::uint64_t, Accessible*> m_objects;
    std::uint64_t m_nextId = 1;
    Accessible* m_focus = nullptr;  // what AT-SPI last heard had the focus
};

}  // namespace VornUI::native::access
