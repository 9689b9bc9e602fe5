// PageFixture.h — one page of the program on a headless main window (PageWindow.h), shared by the
// page tests: a real database file in the test's own folder, the page built on the window's panel,
// and a fake host. Input goes to that window (see HeadlessDialog.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "storage/DeviceDatabase.h"
#include "tests/app/FakePageHost.h"
#include "tests/app/PageWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/vornui/HeadlessDialog.h"

/// The fixture of a page of type `PageType` in a main window of type `Window` (a PageWindow).
/// A test's SetUp calls OpenWindow, makes `page`, then calls ShowPage.
template <class PageType, class Window = PageWindow>
class PageFixture : public VornUI::testing::HeadlessDialogTest {
protected:
    /// Opens the database in the test's folder and makes the window and its host, with the
    /// profile list loaded.
    void OpenWindow(std::unique_ptr<Window> made) {
        ASSERT_TRUE(database().OpenForDevice(
            WideString(data_.path().begin(), data_.path().end()) + L"/", L"Test keyboard"));
        window = std::move(made);
        host = std::make_unique<FakePageHost>(*window);
        host->Profiles().Load();
    }
    /// Shows the window, which builds `page` on its panel.
    void ShowPage() {
        window->page = page.get();
        window->Create(nullptr, L"Tessarin", VornUI::WS_POPUP, 0, VornUI::CRect(0, 0, 1280, 720));
        window->ShowWindow(VornUI::SW_SHOW);
    }
    void TearDown() override {
        if (window) window->DestroyWindow();
        VornUI::native::ProcessPending();
        page.reset();
        host.reset();
        window.reset();
        database().CloseForDevice();
        HeadlessDialogTest::TearDown();
    }
    VornUI::MDialog* InputWindow() const override { return window.get(); }
    static DeviceDatabase& database() { return DeviceDatabase::Instance(); }

    /// Control `id` of the page's panel (nullptr when there is none).
    template <class C = VornUI::MControl>
    C* Get(VornUI::UINT id) {
        for (VornUI::MControl* control : window->panel->GetControls())
            if (control->GetControlID() == id) return static_cast<C*>(control);
        return nullptr;
    }
    /// A click in the middle of control `id`, as the user makes it.
    void ClickOn(VornUI::UINT id) {
        VornUI::MControl* control = Get(id);
        ASSERT_NE(control, nullptr) << "control " << id;
        Click(control->GetPaintRect().CenterPoint());
    }

    TempFolder data_;
    std::unique_ptr<Window> window;
    std::unique_ptr<FakePageHost> host;
    std::unique_ptr<PageType> page;
};
