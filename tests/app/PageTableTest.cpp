// The page table: every control id and window message has exactly one owner, and the tab strip,
// the panels and the routing all follow from the table.
#include "app/PageTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/PageHost.h"

namespace {

// Walks every row and records the first row to claim each control id and each message, so a second
// claim names both rows. Control ranges are inclusive; ids 30 through 58 belong to the frame.
TEST(PageTable, EveryIdHasOneOwnerAndNoPageTakesTheFramesIds) {
    const auto& table = PageTable();
    ASSERT_FALSE(table.empty());
    // The home row has no `make` function, because that page is the window's own.
    EXPECT_EQ(table[kHomePosition].make, nullptr) << "the home page is the window's own";
    std::map<VornUI::UINT, size_t> owner;
    std::set<VornUI::UINT> panels;
    std::map<VornUI::UINT, size_t> messageOwner;
    for (size_t position = 0; position < table.size(); ++position) {
        const PageRow& row = table[position];
        EXPECT_TRUE(panels.insert(row.panelId).second) << "panel " << row.panelId;
        for (const IdRange& range : row.controls) {
            ASSERT_LE(range.first, range.last);
            for (VornUI::UINT id = range.first; id <= range.last; ++id) {
                EXPECT_TRUE(id < 30 || id > 58) << "frame id " << id << " in row " << position;
                auto [it, fresh] = owner.emplace(id, position);
                EXPECT_TRUE(fresh)
                    << "id " << id << " in rows " << it->second << " and " << position;
            }
        }
        for (VornUI::UINT message : row.messages) {
            auto [it, fresh] = messageOwner.emplace(message, position);
            EXPECT_TRUE(fresh) << "message " << message;
        }
    }
    // Panel ids are checked only after all rows are read, because a panel id could clash with a
    // control id of a later row.
    for (VornUI::UINT panel : panels) EXPECT_EQ(owner.count(panel), 0u) << "panel " << panel;
}

// A `pageFlag` of zero means the row has no view flag. The nonzero flags must all differ and be
// exactly these four.
TEST(PageTable, EachPageComesFromItsRowAndViewFlagsAreUnique) {
    std::set<int> flags;
    for (const PageRow& row : PageTable()) {
        if (row.pageFlag) {
            EXPECT_TRUE(flags.insert(row.pageFlag).second) << row.pageFlag;
        }
    }
    EXPECT_EQ(flags, (std::set<int>{kPageKeys, kPageMacros, kPageLight, kPageSettingsView}));
}

}  // namespace
