// The custom-key dialog in each mode: what it lists, what it refuses with which message (staying
// open), and the row it stores — with its extra data for the keys that run on this computer.
#include <sys/stat.h>

#include <fstream>

#include "KeyPageFixture.h"
#include "base/TextConvert.h"
#include "keys/CustomKeyDlg.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CKeyCapture.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MText.h"

namespace keys_test {
namespace {

// The fixture runs each test against a device database in a fresh temporary folder with one
// profile, and records the dialog's messages instead of showing them.
class CustomKeyDlgTest : public VornUI::testing::HeadlessDialogTest {
protected:
    // The profile added here supplies the `profileId` that every request, row lookup and profile
    // list in the tests refers to.
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        ASSERT_TRUE(database().OpenForDevice(FromUtf8(data_.path()) + L"/", L"Test keyboard"));
        ProfileData profile;
        profile.name = L"Profile 1";
        profileId = database().AddProfile(profile);
    }
    // The window is destroyed and its pending messages are processed while the dialog object still
    // exists, and only then is the object freed and the database closed, so late messages never
    // reach a freed dialog.
    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
        native::ProcessPending();
        dlg.reset();
        database().CloseForDevice();
        HeadlessDialogTest::TearDown();
    }
    static DeviceDatabase& database() { return DeviceDatabase::Instance(); }

    // Builds the context the dialog needs and opens it on `key` (4 unless given) of the test
    // profile. Texts read "T<number>", except 331, which reads "Makro". Each message is recorded
    // as "message|caption", so a test compares a single string. The program chooser ignores its
    // argument and returns `chosenProgram`. Calling this again replaces `dlg`, which frees the
    // previous dialog.
    CustomKeyDlg& OpenDialog(int mode, int key = 4, std::vector<ProfileItem> profiles = {}) {
        CustomKeyContext context;
        context.texts = NumberTexts();
        context.texts.loadText = [](int number) -> WideString {
            return number == 331 ? L"Makro" : L"T" + std::to_wstring(number);
        };
        // A name that starts with one of `words` gets that prefix replaced by `current`, which is
        // how the stored "Macro 1" is shown as "Makro 1" in the tests below. Any other name comes
        // back unchanged.
        context.texts.localiseDefaultName = [](const WideString& name,
                                               const std::vector<WideString>& words,
                                               const WideString& current) {
            for (const WideString& word : words)
                if (name.rfind(word, 0) == 0) return current + name.substr(word.size());
            return name;
        };
        context.profiles = std::move(profiles);
        context.chooseProgram = [this](const WideString&) { return chosenProgram; };
        context.showMessage = [this](const WideString& message, const WideString& caption) {
            messages.push_back(message + L"|" + caption);
        };
        CustomKeyRequest request{key, profileId, mode, {}};
        dlg = std::make_unique<CustomKeyDlg>(database(), request, std::move(context));
        EXPECT_TRUE(dlg->CreateOver(nullptr));
        dlg->ShowWindow(SW_SHOW);
        PumpDialog();
        return *dlg;
    }
    // Runs the queued messages, offering each one first to the dialog's PreTranslateMessage while
    // a dialog exists. This is how the injected mouse and key events in the combination test reach
    // the dialog.
    void PumpDialog() {
        native::ProcessPending(
            [this](MSG& msg) { return dlg && dlg->PreTranslateMessage(&msg) != 0; });
    }
    template <class Control>
    Control& Get(UINT id) {
        auto* control = dynamic_cast<Control*>(dlg->GetControl(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Gives -1 when the dialog has no control with that id, otherwise the control's visibility, so
    // a result of 0 means the control exists but is hidden.
    int Visible(UINT id) { return dlg->GetControl(id) ? dlg->GetControl(id)->IsVisible() : -1; }
    // Sets `macro_type` to -1 before the lookup, and the tests read -1 as "no row stored for this
    // key".
    KeyMacroData Row(int key = 4) {
        KeyMacroData row;
        row.macro_type = -1;
        database().GetKeyMacro(profileId, 0, key, row);
        return row;
    }
    // For the modes that keep extra data, `macro_value` is the id of that data's row. Only its
    // param is returned.
    WideString Param(const KeyMacroData& row) {
        WideString desc, param;
        int type = 0;
        database().GetKeyOtherData(row.macro_value, desc, param, type);
        return param;
    }
    // Stores a macro whose records have the given types, each pressing 'A' with a delay of 10, and
    // returns the new macro's id.
    int AddMacro(const WideString& name, std::vector<int> types) {
        const int id = database().AddMacro(name);
        std::vector<MacroRecord> records;
        for (int type : types) {
            MacroRecord record;
            record.type = type;
            record.value = 'A';
            record.delay_time = 10;
            records.push_back(record);
        }
        database().ReplaceMacroRecords(id, records);
        return id;
    }

    TempFolder data_;
    std::unique_ptr<CustomKeyDlg> dlg;
    int profileId = 0;
    std::vector<WideString> messages;
    WideString chosenProgram;
};

// The macro whose records are all delays is refused: it shows one message, stores no row and
// leaves `Saved()` false. The first macro is then stored with its id as the value, its localised
// name and a value2 of 0.
TEST_F(CustomKeyDlgTest, MacroModeListsTheMacrosAndRefusesOneThatPressesNoKey) {
    const int burst = AddMacro(L"Macro 1", {2, 3});
    AddMacro(L"Pauses", {1, 1});  // delays only
    CustomKeyDlg& d = OpenDialog(kKeyMacro);
    CRect client;
    d.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 660, 360));
    EXPECT_EQ(Get<MText>(CustomKeyDlg::kTitle).GetTitle(), L"T206");
    MComboBox& category = Get<MComboBox>(CustomKeyDlg::kCategory);
    ASSERT_EQ(category.GetCount(), 1);
    EXPECT_EQ(category.GetCurData(), kKeyMacro);
    MComboBox& value = Get<MComboBox>(CustomKeyDlg::kValue);
    ASSERT_EQ(value.GetCount(), 2);
    EXPECT_EQ(value.GetItemText(0), L"Makro 1") << "default names in the user's language";
    EXPECT_EQ(value.GetCurSel(), 0);
    // Each of these ids must name an existing control that is hidden in macro mode. A missing
    // control would give -1, not 0.
    for (UINT hidden : {38u, 39u, 40u, 41u, 42u, 43u, 46u}) EXPECT_EQ(Visible(hidden), 0) << hidden;

    value.SetCurSel(1);
    EXPECT_FALSE(d.Accept());
    EXPECT_EQ(messages, std::vector<WideString>{L"T293|T206"});
    EXPECT_EQ(Row().macro_type, -1);
    EXPECT_FALSE(d.Saved());

    value.SetCurSel(0);
    EXPECT_TRUE(d.Accept());
    const KeyMacroData row = Row();
    EXPECT_EQ(row.macro_type, kKeyMacro);
    EXPECT_EQ(row.macro_value, burst);
    EXPECT_EQ(row.macro_desc, L"Makro 1");
    EXPECT_EQ(row.macro_value2, 0);
    EXPECT_TRUE(d.Saved());
}

// An empty macro list is refused with the same message as a macro that presses no key.
TEST_F(CustomKeyDlgTest, WithoutMacrosTheMacroModeSaysThereIsNothingToPlay) {
    CustomKeyDlg& d = OpenDialog(kKeyMacro);
    EXPECT_EQ(Visible(CustomKeyDlg::kNoMacrosHint), 1)
        << "the empty list says where macros come from";
    EXPECT_EQ(Get<MText>(CustomKeyDlg::kNoMacrosHint).GetTitle(), L"T832");
    EXPECT_FALSE(d.Accept());
    EXPECT_EQ(messages, std::vector<WideString>{L"T293|T206"});

    // A macro made meanwhile on the macro page appears when the list reloads.
    AddMacro(L"Later", {2});
    // The macro is added after the dialog opened, so it appears only once the list is reloaded,
    // and the hint then hides.
    d.ReloadMacros();
    EXPECT_EQ(Get<MComboBox>(CustomKeyDlg::kValue).GetCount(), 1);
    EXPECT_EQ(Visible(CustomKeyDlg::kNoMacrosHint), 0);
}

// Index 12 stores the value 13 and the description "T713", which has the same offset as index 0's
// "T701". Index 14's data is 15.
TEST_F(CustomKeyDlgTest, ShortcutModeOffersTheFifteenShortcuts) {
    CustomKeyDlg& d = OpenDialog(kKeyShortcut);
    MComboBox& value = Get<MComboBox>(CustomKeyDlg::kValue);
    ASSERT_EQ(value.GetCount(), 15);
    EXPECT_EQ(value.GetItemText(0), L"T701");
    EXPECT_EQ(value.GetItemData(14), 15);
    value.SetCurSel(12);
    EXPECT_TRUE(d.Accept());
    const KeyMacroData row = Row();
    EXPECT_EQ(row.macro_type, kKeyShortcut);
    EXPECT_EQ(row.macro_value, 13);
    EXPECT_EQ(row.macro_desc, L"T713");
}

// In combination mode the capture control replaces the value list. Accepting before any key has
// been captured is refused.
TEST_F(CustomKeyDlgTest, CombinationModeTakesThePressedKeyWithTheModifiersHeld) {
    CustomKeyDlg& d = OpenDialog(kKeyCombination);
    EXPECT_EQ(Visible(CustomKeyDlg::kCapture), 1);
    EXPECT_EQ(Visible(CustomKeyDlg::kValue), 0);
    EXPECT_FALSE(d.Accept());
    EXPECT_EQ(messages.back(), L"T816|T205");

    // The capture box has the focus: Ctrl+F5 is pressed.
    const CPoint at = Get<CKeyCapture>(CustomKeyDlg::kCapture).GetRect().CenterPoint();
    // The click in the capture control's centre comes before the keys. `VK_F1 + 4` is F5, and it
    // is pressed and released with the Ctrl flag held.
    native::InjectMouseMove(dlg->GetSafeHwnd(), at.x, at.y);
    native::InjectMouseButton(dlg->GetSafeHwnd(), native::MouseButton::Left, true, at.x, at.y);
    native::InjectMouseButton(dlg->GetSafeHwnd(), native::MouseButton::Left, false, at.x, at.y);
    PumpDialog();
    native::InjectKey(dlg->GetSafeHwnd(), VK_F1 + 4, true, native::kInjectCtrl);
    native::InjectKey(dlg->GetSafeHwnd(), VK_F1 + 4, false, native::kInjectCtrl);
    PumpDialog();
    EXPECT_EQ(d.CapturedKey(), unsigned(VK_F1 + 4));
    EXPECT_EQ(Get<CCheckButton>(CustomKeyDlg::kCtrl).GetCheck(), 1);
    EXPECT_EQ(Get<CCheckButton>(CustomKeyDlg::kShift).GetCheck(), 0);
    EXPECT_EQ(Get<CKeyCapture>(CustomKeyDlg::kCapture).GetTitle(), L"Ctrl+F5");

    // The checks can be changed by hand afterwards.
    Get<CCheckButton>(CustomKeyDlg::kShift).SetCheck(1);
    d.OnMessage(CustomKeyDlg::kShift, VN_CLICKED, 0, 0);
    EXPECT_TRUE(d.Accept());
    const KeyMacroData row = Row();
    EXPECT_EQ(row.macro_type, kKeyCombination);
    EXPECT_EQ(row.macro_value, 62) << "F5's key code";
    EXPECT_EQ(row.macro_value2, kModifierControl | kModifierShift);
    EXPECT_EQ(row.macro_desc, L"Ctrl+Shift+F5");
}

// VN_CHECKKEY feeds keys straight to the dialog. A modifier alone leaves nothing captured, and
// 0xFF, for which the dialog has no keyboard code, makes Accept fail. VK_RETURN with the extended
// bit is then taken as a different key from plain Enter.
TEST_F(CustomKeyDlgTest, CombinationModeRefusesKeysTheKeyboardCannotSend) {
    CustomKeyDlg& d = OpenDialog(kKeyCombination);
    d.OnMessage(CustomKeyDlg::kCapture, VN_CHECKKEY, VK_SHIFT, 0);  // alone: waits for a key
    EXPECT_EQ(d.CapturedKey(), 0u);
    d.OnMessage(CustomKeyDlg::kCapture, VN_CHECKKEY, 0xFF, 0);  // no key of the keyboard
    EXPECT_FALSE(d.Accept());
    EXPECT_EQ(messages.back(), L"T817|T205");
    d.OnMessage(CustomKeyDlg::kCapture, VN_CHECKKEY, VK_RETURN, kKeyExtendedBit);
    EXPECT_TRUE(d.Accept());
    EXPECT_EQ(Row().macro_value, 88) << "the keypad's Enter";
}

TEST_F(CustomKeyDlgTest, TypedModesCheckTheirTextAndStoreItWithTheExtraData) {
    // The script is made executable so that it counts as a program that exists. The "missing"
    // path, in the same folder, is never created.
    const std::string program = data_ / "editor";
    std::ofstream(program) << "#!/bin/sh\n";
    chmod(program.c_str(), 0755);
    // Every row: mode, text typed (or chosen), message expected (empty: stored), stored
    // description, stored param.
    const struct {
        int mode;
        WideString typed;
        const wchar_t* message;
        WideString desc;
        WideString param;
    } kCases[] = {
        {kKeyStartProgram, L"", L"T820|T210", L"", L""},
        {kKeyStartProgram, FromUtf8(data_ / "missing"), L"T820|T210", L"", L""},
        {kKeyStartProgram, FromUtf8(program), L"", L"editor", FromUtf8(program)},
        {kKeyOpenWebPage, L"   ", L"T823|T211", L"", L""},
        {kKeyOpenWebPage, L"exa mple.org", L"T823|T211", L"", L""},
        {kKeyOpenWebPage, L" example.org/a?b=1 ", L"", L"example.org/a?b=1", L""},
        {kKeyPasteText, L"  ", L"T825|T212", L"", L""},
        {kKeyPasteText, L"Kind regards, Ann", L"", L"Kind regards, Ann", L""},
    };
    // Each case clears the recorded messages and the profile's keys, so a refused case can check
    // that no row exists. The program case goes through the Browse button and the chooser, and the
    // other cases type into the edit.
    for (const auto& c : kCases) {
        messages.clear();
        database().DeleteProfileKeys(profileId);
        CustomKeyDlg& d = OpenDialog(c.mode);
        EXPECT_EQ(Visible(CustomKeyDlg::kEdit), 1);
        EXPECT_EQ(Visible(CustomKeyDlg::kBrowse), c.mode == kKeyStartProgram ? 1 : 0);
        if (c.mode == kKeyStartProgram) {
            chosenProgram = c.typed;
            d.OnMessage(CustomKeyDlg::kBrowse, VN_CLICKED, 0, 0);
        } else {
            Get<MEdit>(CustomKeyDlg::kEdit).SetEditText(c.typed.c_str());
        }
        const bool stored = d.Accept();
        // An empty expected message means the case must be stored. Otherwise exactly that one
        // message must have been shown.
        EXPECT_EQ(stored, WideString(c.message).empty()) << ToUtf8(c.typed);
        if (!stored) {
            EXPECT_EQ(messages, std::vector<WideString>{c.message});
            EXPECT_EQ(Row().macro_type, -1);
        } else {
            const KeyMacroData row = Row();
            EXPECT_EQ(row.macro_type, c.mode);
            EXPECT_EQ(row.macro_desc, c.desc);
            EXPECT_EQ(Param(row), c.param);
        }
        // The dialog is closed before the next case, and OpenDialog then replaces it with a new
        // one.
        dlg->DestroyWindow();
        native::ProcessPending();
    }
}

// The list holds all three profiles, the current one included, but the first other profile is
// preselected. The stored description is its name and the param is its id in decimal.
TEST_F(CustomKeyDlgTest, ProfileSwitchOffersTheOtherProfilesFirst) {
    const std::vector<ProfileItem> profiles = {
        {profileId, L"Profile 1"}, {profileId + 1, L"Gaming"}, {profileId + 2, L"Office"}};
    CustomKeyDlg& d = OpenDialog(kKeySwitchProfile, 4, profiles);
    EXPECT_EQ(Get<MText>(CustomKeyDlg::kTitle).GetTitle(), L"T806");
    MComboBox& value = Get<MComboBox>(CustomKeyDlg::kValue);
    ASSERT_EQ(value.GetCount(), 3);
    EXPECT_EQ(value.GetCurData(), profileId + 1);
    EXPECT_TRUE(d.Accept());
    const KeyMacroData row = Row();
    EXPECT_EQ(row.macro_type, kKeySwitchProfile);
    EXPECT_EQ(row.macro_desc, L"Gaming");
    EXPECT_EQ(Param(row), std::to_wstring(profileId + 1));
}

// The key is refused even in shortcut mode, which accepts any other key, and no row is stored for
// it.
TEST_F(CustomKeyDlgTest, TheFnKeyIsNeverStored) {
    CustomKeyDlg& d = OpenDialog(kKeyShortcut, kFnKeyCode);
    EXPECT_FALSE(d.Accept());
    EXPECT_EQ(Row(kFnKeyCode).macro_type, -1);
}

}  // namespace
}  // namespace keys_test
