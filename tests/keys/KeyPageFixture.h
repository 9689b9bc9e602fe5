// KeyPageFixture.h — the key page on a headless main window: a real database file, a layout of a
// few keys, the page built on its panel, the window forwarding its controls' notifications and
// menu messages, a fake host and scripted dialogs. Texts are "T<number>" (text 809 keeps its
// "%d"), so tests see which text was shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeKeyPageDialogs.h"
#include "keys/KeyPage.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/PageFixture.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MPanel.h"
#include "widgets/KeyboardCtrl.h"

namespace keys_test {

using namespace VornUI;

inline ProfileTexts NumberTexts() {
    ProfileTexts texts;
    texts.loadText = [](int number) -> WideString {
        if (number == 809) return L"skipped %d";
        if (number == 1172) return L"shortened to %d: %s";
        // The imported actions' lines and the failures name what they are about.
        if (number >= 1111 && number <= 1113) return L"T" + std::to_wstring(number) + L" %s=%s";
        if (number == 1115 || number == 1116) return L"T" + std::to_wstring(number) + L" %s";
        return L"T" + std::to_wstring(number);
    };
    texts.currentLanguage = [] { return 1033; };
    texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>&,
                                   const WideString&) { return name; };
    return texts;
}

/// What the keys that run on this computer asked for, in order ("program <path>", "open
/// <address>", "paste <text>").
class RecordingActions : public KeyActionRunner {
public:
    std::shared_ptr<std::vector<WideString>> done = std::make_shared<std::vector<WideString>>();
    bool StartProgram(const WideString& path) override {
        done->push_back(L"program " + path);
        return *opens;
    }
    bool OpenAddress(const WideString& address) override {
        done->push_back(L"open " + address);
        return *opens;
    }
    bool PasteText(const WideString& text) override {
        done->push_back(L"paste " + text);
        return true;
    }
    void Notify(const WideString& message) override { done->push_back(L"notify " + message); }
    /// Whether the program and address actions succeed (shared: the page owns the runner).
    std::shared_ptr<bool> opens = std::make_shared<bool>(true);
};

/// Keys of the test layout: code and rectangle in the picture (40 × 30 each, in one row).
inline LayoutInfo TestLayout() {
    LayoutInfo layout;
    layout.page_flags = kPageKeys;
    const int codes[] = {4, 5, 6, 7, 30, 44, 175, 224};
    int x = 10;
    for (int code : codes) {
        LayoutKey key;
        key.code = code;
        key.name = L"K" + std::to_wstring(code);
        key.desc = key.name;
        key.rect = {x, 10, x + 40, 40};
        x += 50;
        layout.keys.push_back(key);
    }
    layout.picture = {0, 0, 420, 50, L"none.png"};
    return layout;
}

class KeyPageTest : public PageFixture<KeyPage> {
protected:
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            OpenWindow(std::make_unique<PageWindow>(51, std::vector<UINT>{1092, 1825, 1826})));
        host->layout = TestLayout();
        auto fake = std::make_unique<FakeKeyPageDialogs>();
        dialogs = fake.get();
        MakePage(std::move(fake));
        ShowPage();
        LoadLayout();
        Pump();
    }
    /// Builds the page under test with a runner that records the keys' actions.
    void MakePage(std::unique_ptr<FakeKeyPageDialogs> fake) {
        auto recording = std::make_unique<RecordingActions>();
        actions = recording->done;
        opens = recording->opens;
        page =
            std::make_unique<KeyPage>(*host, std::move(fake), NumberTexts(), std::move(recording));
    }

    /// What the catalogue does when a keyboard's layout is loaded.
    void LoadLayout() {
        page->ClearKeyboardView();
        const LayoutPicture& picture = host->layout.picture;
        page->PlaceKeyboardView({0, 0, picture.width, picture.height}, L"keyboard\\none.png",
                                picture.width, picture.height);
        for (const LayoutKey& key : host->layout.keys) page->AddKeyToView(key);
        page->OnKeyboardLoaded(host->layout);
    }

    KeyboardCtrl& View() { return *page->View(); }
    DListBox& List() { return *page->Profiles().List(); }
    int Current() { return host->Profiles().CurrentProfile(); }
    int ProfileId(int index) { return host->Profiles().Items().at(size_t(index)).id; }

    /// The key's rectangle in window coordinates.
    CRect KeyRect(int code) {
        for (KeyInfo* key : View().GetKeyItems()) {
            if (int(key->code) != code) continue;
            CRect r = key->rect;
            const CRect view = View().GetRect();
            const int offsetX = (view.Width() - host->layout.picture.width) / 2;
            r.OffsetRect(view.left + offsetX, view.top);
            return r;
        }
        return {};
    }
    void ClickKey(int code, bool right = false) { Click(KeyRect(code).CenterPoint(), right); }
    void PressRow(int row, bool right = false) {
        const CRect list = List().GetPaintRect();
        Click({list.left + 80, list.top + row * List().GetItemHeight() + 10}, right);
    }
    void Choose(UINT message, UINT row) {
        window->OnWindowMessage(message, 0, LPARAM(row));
        Pump();
    }
    /// A key's stored row (type -1 when the key keeps its own function).
    KeyMacroData Row(int code, int profile = 0) {
        KeyMacroData row;
        row.macro_type = -1;
        database().GetKeyMacro(profile ? profile : Current(), 0, code, row);
        return row;
    }
    KeyInfo Key(int code) {
        for (KeyInfo* key : View().GetKeyItems()) {
            if (int(key->code) == code) {
                KeyInfo copy;
                copy.code = key->code;
                copy.checked = key->checked;
                copy.tip_title = key->tip_title;
                copy.tip_text = key->tip_text;
                return copy;
            }
        }
        return {};
    }
    void Store(int code, int type, int value, const WideString& desc = L"", int profile = 0) {
        KeyMacroData row;
        row.profile = profile ? profile : Current();
        row.key_code = code;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_desc = desc;
        ASSERT_GT(database().SaveKeyMacro(row), 0);
    }

    FakeKeyPageDialogs* dialogs = nullptr;
    std::shared_ptr<std::vector<WideString>> actions;
    std::shared_ptr<bool> opens;
};

}  // namespace keys_test
