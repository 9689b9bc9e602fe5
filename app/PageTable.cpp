// PageTable.cpp — the rows of the page table.
#include "app/PageTable.h"

#include "app/SettingsPage.h"
#include "app/TextNumbers.h"
#include "app/WindowMessageNumbers.h"
#include "keys/KeyPage.h"
#include "lighting/LightPage.h"
#include "macros/MacroPage.h"

// Control ids: each page owns the block the window routes to it, plus a block of its own for
// controls added beyond the classic set. The window messages a page takes are named in
// app/WindowMessageNumbers.h.
const std::vector<PageRow>& PageTable() {
    // The lambda runs once, on the first call; function-local static initialisation is thread-safe
    // in C++, which is why any thread may call this.
    static const std::vector<PageRow> table = [] {
        std::vector<PageRow> rows;
        // The home row has no flag, no control ids, no messages and no make function: the window
        // handles it itself.
        rows.push_back(
            {0, text::kHomeTitle, L"icon\\tab_home.png", L"", 50, 0, false, {}, {}, nullptr});
        rows.push_back({1,
                        text::kKeysTitle,
                        L"icon\\tab_customkey.png",
                        L"icon\\icon_keyboard.png",
                        51,
                        kPageKeys,
                        false,
                        {{60, 69}, {1100, 1199}},
                        {kMsgKeyAction, kMsgKeyMenu, kMsgProfileMenu},
                        &MakeKeyPage});
        rows.push_back({2,
                        text::kMacrosTitle,
                        L"icon\\tab_macro.png",
                        L"icon\\icon_macro.png",
                        53,
                        kPageMacros,
                        false,
                        {{150, 188}, {1300, 1399}},
                        {kMsgMacroListMenu},
                        &MakeMacroPage});
        rows.push_back({3,
                        text::kLightTitle,
                        L"icon\\tab_light.png",
                        L"icon\\icon_lightmode.png",
                        52,
                        kPageLight,
                        false,
                        {{71, 149}, {1200, 1299}},
                        {},
                        &MakeLightPage});
        // The settings row is position 4 but has item id 5, so positions and ids differ from here
        // on; atFoot moves its tab to the strip's foot.
        rows.push_back({5,
                        text::kSettingsTitle,
                        L"icon\\tab_config.png",
                        L"icon\\icon_config.png",
                        54,
                        kPageSettingsView,
                        true,
                        {{189, 199}, {1400, 1499}},
                        {kMsgDownloadProgress, kMsgUpgradeEvent},
                        &MakeSettingsPage});
        // The push order is the tab order, so kHomePosition 0 and kKeysPosition 1 must stay in
        // step with the first two rows.
        return rows;
    }();
    return table;
}
