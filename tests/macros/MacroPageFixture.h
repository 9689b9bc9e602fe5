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
#include "tests/app/FakePageHost.h"
#include "tests/support/TempFolder.h"
#include "tests/vornui/HeadlessDialog.h"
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

/// The main window of the test: the macro page's panel and the window's forwarding.
class PageWindow : public MDialog {
public:
    Page* page = nullptr;
    MPanel* panel = nullptr;
    static constexpr CRect kPanel{80, 65, 1279, 719};

    void InitUI(CRect) override {
        panel = static_cast<MPanel*>(CreateControl(L"MTabLayout", 53, kPanel));
        page->Build(*panel);
        page->Layout(kPanel);
    }
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override {
        page->OnNotify(id, code, wParam, lParam);
        return 0;
    }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kMsgMacroListMenu) return page->OnPageMessage(msg, wParam, lParam);
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
};

class MacroPageTest : public VornUI::testing::HeadlessDialogTest {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override {
        HeadlessDialogTest::SetUp();
        ASSERT_TRUE(database().OpenForDevice(
            WideString(data_.path().begin(), data_.path().end()) + L"/", L"Test keyboard"));
        window = std::make_unique<PageWindow>();
        host = std::make_unique<FakePageHost>(*window);
        host->Profiles().Load();
        auto fakeDialogs = std::make_unique<FakeMacroDialogs>();
        dialogs = fakeDialogs.get();
        auto fakeGrab = std::make_unique<FakeKeyboardGrab>();
        grab = fakeGrab.get();
        page = std::make_unique<MacroPage>(*host, std::move(fakeDialogs), std::move(fakeGrab),
                                           NumberTexts());
        window->page = page.get();
        window->Create(nullptr, L"Tessarin", WS_POPUP, 0, CRect(0, 0, 1280, 720));
        window->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        if (window) window->DestroyWindow();
        native::ProcessPending();
        page.reset();
        host.reset();
        window.reset();
        database().CloseForDevice();
        HeadlessDialogTest::TearDown();
    }

    static DeviceDatabase& database() { return DeviceDatabase::Instance(); }
    // The page's window stands in for the fixture's own dialog.
    void Pump() {
        native::ProcessPending(
            [this](MSG& msg) { return window && window->PreTranslateMessage(&msg) != 0; });
    }
    HWND Hwnd() const { return window->GetSafeHwnd(); }
    void Click(int x, int y) {
        native::InjectMouseMove(Hwnd(), x, y);
        Pump();
        native::InjectMouseButton(Hwnd(), native::MouseButton::Left, true, x, y);
        Pump();
        native::InjectMouseButton(Hwnd(), native::MouseButton::Left, false, x, y);
        Pump();
    }
    void Key(UINT vk) {
        native::InjectKey(Hwnd(), vk, true);
        native::InjectKey(Hwnd(), vk, false);
        Pump();
    }

    template <class C>
    C* Get(UINT id) {
        for (MControl* control : window->panel->GetControls())
            if (control->GetControlID() == id) return static_cast<C*>(control);
        return nullptr;
    }
    /// A click in the middle of control `id`, as the user makes it.
    void ClickOn(UINT id) {
        MControl* control = Get<MControl>(id);
        ASSERT_NE(control, nullptr) << "control " << id;
        const CRect r = control->GetPaintRect();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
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
    static MacroRecord Record(int type, int value, int delay, const WideString& desc) {
        MacroRecord record;
        record.type = type;
        record.value = value;
        record.delay_time = delay;
        record.desc = desc;
        return record;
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

    TempFolder data_;
    std::unique_ptr<PageWindow> window;
    std::unique_ptr<FakePageHost> host;
    std::unique_ptr<MacroPage> page;
    FakeMacroDialogs* dialogs = nullptr;
    FakeKeyboardGrab* grab = nullptr;
};

}  // namespace macros_test
