// MacroPageFixture.h — the macro page on a headless main window: a real database file, the page
// built on its panel, the window forwarding its controls' notifications and the list menu's
// message, a fake host, scripted dialogs and a fake keyboard grab. Texts are "T<number>" (the
// texts with a number or a name in them keep their "%d" and "%s"), so tests see which text was
// shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeKeyboardGrab.h"
#include "FakeMacroDialogs.h"
#include "macros/MacroPage.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/PageFixture.h"
#include "tests/macros/MacroRecordRows.h"
#include "vornui/Notifications.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MPanel.h"
#include "widgets/CRecordList.h"

namespace macros_test {

using namespace VornUI;

inline WideString T(int number) {
    switch (number) {
        case 856:
            return L"recording %d of %d";
        case 863:
            return L"skipped %d";
        case 867:
            return L"delete %s?";
        case 1172:
            return L"shortened to %d: %s";
        default:
            return L"T" + std::to_wstring(number);
    }
}

inline MacroTexts NumberTexts() {
    MacroTexts texts;
    texts.load = [](int number) { return T(number); };
    texts.shownName = [](const WideString& stored) { return stored; };
    return texts;
}

class MacroPageTest : public PageFixture<MacroPage> {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override {
        HeadlessDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            OpenWindow(std::make_unique<PageWindow>(53, std::vector<UINT>{kMsgMacroListMenu})));
        auto fakeDialogs = std::make_unique<FakeMacroDialogs>();
        dialogs = fakeDialogs.get();
        auto fakeGrab = std::make_unique<FakeKeyboardGrab>();
        grab = fakeGrab.get();
        page = std::make_unique<MacroPage>(*host, std::move(fakeDialogs), std::move(fakeGrab),
                                           NumberTexts());
        ShowPage();
        Pump();
    }

    /// A notification of control `id`, as the window forwards it.
    void Notify(UINT id, UINT code = VN_CLICKED, UINT wParam = 0, LPARAM lParam = 0) {
        page->OnNotify(id, code, wParam, lParam);
        Pump();
    }
    /// Makes a macro named `name` with `records` and shows the list again.
    int AddMacro(const WideString& name, const std::vector<MacroRecord>& records = {}) {
        const int id = database().AddMacro(name);
        EXPECT_TRUE(database().ReplaceMacroRecords(id, records));
        page->LoadMacroList();
        return id;
    }
    std::vector<MacroRecord> Stored(int id) {
        std::vector<MacroRecord> records;
        database().LoadMacroRecords(id, records);
        return records;
    }
    /// The rows of the record list as "name type delay".
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> rows;
        for (RecordItem* item : Get<CRecordList>(MacroPage::kRecordList)->GetRecordItems())
            rows.push_back(item->text + L" " + std::to_wstring(item->type) + L" " +
                           std::to_wstring(item->delay));
        return rows;
    }
    std::vector<std::wstring> StoredRows(int id) {
        std::vector<std::wstring> rows;
        for (const MacroRecord& r : Stored(id))
            rows.push_back(r.desc + L" " + std::to_wstring(r.type) + L" " +
                           std::to_wstring(r.delay_time));
        return rows;
    }

    FakeMacroDialogs* dialogs = nullptr;
    FakeKeyboardGrab* grab = nullptr;
};

}  // namespace macros_test
