// PageTable.h — the one list of the main window's pages: where each sits in the tab strip, its tab
// text and icons, its panel, the layout flag that shows its tab and its keyboard view, the control
// ids and window messages it owns, and how it is made. The home page is row 0 and is the window's
// own (no page object). Adding a page is one row here and one class in its folder.
#pragma once

#include <memory>
#include <vector>

#include "app/Page.h"
#include "vornui/Types.h"

class PageHost;

/// A closed range of control ids.
struct IdRange {
    VornUI::UINT first = 0;
    VornUI::UINT last = 0;
    bool Contains(VornUI::UINT id) const { return id >= first && id <= last; }
};

struct PageRow {
    int itemId = 0;      // the tab item's id (0 home, 1 keys, 2 macros, 3 light, 5 settings)
    int textNumber = 0;  // tab text and page title
    const wchar_t* tabIcon = L"";        // icon in the tab strip
    const wchar_t* titleIcon = L"";      // icon beside the page title
    VornUI::UINT panelId = 0;            // the page's panel (an MTabLayout of the window)
    int pageFlag = 0;                    // layout flag: tab shown, keyboard view, reload (0: none)
    bool atFoot = false;                 // the tab sits at the foot of the strip
    std::vector<IdRange> controls;       // ids of the page's controls
    std::vector<VornUI::UINT> messages;  // window messages the page takes
    std::unique_ptr<Page> (*make)(PageHost&) = nullptr;  // null for the home page
};

/// The pages in tab order; a row's index is its tab position. Any thread (built once).
const std::vector<PageRow>& PageTable();

/// Tab positions of the pages the window itself refers to.
inline constexpr int kHomePosition = 0;
inline constexpr int kKeysPosition = 1;
