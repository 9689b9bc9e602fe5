// Page.h — one page of the main window behind its tab: it builds its controls on its panel, lays
// them out, handles the notifications and window messages of its own ids, follows the language,
// the loaded keyboard, the database and the other pages' changes, and is told when it shows or
// hides. The main window builds every page from the page table and only forwards to it.
//
// UI thread, except the two live-colour calls, which the worker thread makes.
#pragma once

#include <type_traits>
#include <vector>

#include "app/LayoutInfo.h"
#include "base/WideString.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"
#include "vornui/Types.h"

namespace VornUI {
class MPanel;
}  // namespace VornUI

/// A change one page made that others may have to follow. The main window passes each to every
/// page but the one that made it (and to outside listeners).
enum class PageEvent {
    ProfileChanged,   // another profile became current (its keys are loaded and written)
    ProfilesChanged,  // profiles were added, renamed or removed
    MacrosChanged,    // macros were added, renamed or removed (key functions list them)
    KeysChanged,      // key assignments of the current profile changed
    LightChanged,     // the light mode or its settings changed
    LanguageChanged,  // the language changed (each page also gets ApplyLanguage)
    KeyboardChanged,  // another keyboard (or its renewed database) is configured: outside
                      // listeners only, pages hear OnKeyboardLoaded
};

class Page {
public:
    virtual ~Page() = default;

    /// Creates the page's controls as children of `panel` (rectangles may stay empty until
    /// Layout). Once, while the main window builds itself.
    virtual void Build(VornUI::MPanel& panel) = 0;
    /// Places the controls; `panel` is the panel's rectangle in window coordinates.
    virtual void Layout(const VornUI::CRect& panel) = 0;

    /// A notification of one of the page's controls (ids of its table row). `wParam`/`lParam`
    /// are the control's.
    virtual void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                          VornUI::LPARAM lParam) = 0;
    /// A window message listed in the page's table row (its menus' choices). Returns the
    /// message's result.
    virtual VornUI::LRESULT OnPageMessage(VornUI::UINT, VornUI::WPARAM, VornUI::LPARAM) {
        return 0;
    }

    /// Sets every text again from the current language.
    virtual void ApplyLanguage() {}
    /// A keyboard was selected: its database is open and `layout` is loaded.
    virtual void OnKeyboardLoaded(const LayoutInfo&) {}
    /// Reads the page's state from the database again (after the worker's reload or a reset).
    virtual void Reload() {}
    /// Stores what the page keeps for a newly loaded keyboard that others read before anybody
    /// opened the page (the light page's modes, which scripts, the SDK server and the status
    /// read). Asked of every page, built or not, once a keyboard loaded and after reloads.
    virtual void PrepareStore(const LayoutInfo&) {}
    /// The page became the shown one (true) or stopped being shown, also when the window is
    /// hidden or shown again.
    virtual void OnShown(bool) {}
    /// Another page changed something this page may show.
    virtual void OnPageEvent(PageEvent) {}
    /// Whether the page must run although nobody opened it yet, because it keeps something going
    /// on the keyboard (a live light mode chosen earlier). Asked of pages not built yet once a
    /// keyboard loaded and after reloads; a page that answers true is built then.
    virtual bool RunsUnseen() { return false; }

    /// The page's keyboard view, for pages whose table row names a view flag: the catalogue
    /// clears it, places it with the layout's picture, then adds every key.
    virtual void ClearKeyboardView() {}
    virtual void PlaceKeyboardView(const LayoutRect&, const WideString& /*image*/, int /*width*/,
                                   int /*height*/) {}
    virtual void AddKeyToView(const LayoutKey&) {}

    /// Whether this page wants live frames now and from where. Worker thread: answer from state
    /// that is safe to read there (atomics).
    virtual Tessarin::LiveSource LiveColoursWanted() { return Tessarin::LiveSource::None; }
    /// Makes the next live frame, fills `keys` with its colours and publishes them for the page's
    /// keyboard view, which takes them on the UI thread (the worker touches no control); with
    /// None, live frames ended and the page lets go of their sources. Worker thread.
    virtual bool RenderLiveColours(Tessarin::LiveSource, std::vector<Tessarin::ViewKey>&) {
        return false;
    }
};

/// One row of a page's routing table: the notifications of the controls `first` to `last` go to
/// `handler`, a member of the page taking (code, wParam, lParam) or (id, code, wParam, lParam).
template <class Handler>
struct PageRoute {
    constexpr PageRoute(VornUI::UINT id, Handler to) : first(id), last(id), handler(to) {}
    constexpr PageRoute(VornUI::UINT from, VornUI::UINT through, Handler to)
        : first(from), last(through), handler(to) {}
    VornUI::UINT first;
    VornUI::UINT last;
    Handler handler;
};

/// Hands a notification to the handler of the first row of `routes` whose ids hold `id`; false
/// when no row does. UI thread.
template <class PageType, class Routes>
bool RouteNotification(PageType& page, const Routes& routes, VornUI::UINT id, VornUI::UINT code,
                       VornUI::UINT wParam, VornUI::LPARAM lParam) {
    for (const auto& route : routes) {
        if (id < route.first || id > route.last) continue;
        if constexpr (std::is_invocable_v<decltype(route.handler), PageType&, VornUI::UINT,
                                          VornUI::UINT, VornUI::UINT, VornUI::LPARAM>)
            (page.*route.handler)(id, code, wParam, lParam);
        else
            (page.*route.handler)(code, wParam, lParam);
        return true;
    }
    return false;
}

/// Calls `(owner.*handler)(arguments...)` for the first row of `table` (pairs of an id and a
/// member of `owner`, such as a menu's rows) whose id is `id`; false when no row has it. UI
/// thread.
template <class Owner, class Table, class... Arguments>
bool CallHandlerOf(Owner& owner, const Table& table, VornUI::UINT id,
                   const Arguments&... arguments) {
    for (const auto& [rowId, handler] : table) {
        if (VornUI::UINT(rowId) != id) continue;
        (owner.*handler)(arguments...);
        return true;
    }
    return false;
}
