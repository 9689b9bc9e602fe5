// The key page's keys: loading a profile's assignments into the keyboard view.
#include "KeyPageFixture.h"
#include "device/TaskCodes.h"
#include "vornui/Notifications.h"

namespace keys_test {
namespace {

TEST_F(KeyPageTest, LoadingMarksTheAssignedKeysWithTheirTips) {
    Store(4, kKeyDisabled, 1, L"T202");
    Store(5, kKeyShortcut, 13, L"stored");
    Store(6, kKeyMouse, 4, L"Wheel");
    Store(7, kKeySwitchProfile, 9, L"Gaming");
    Store(30, kKeyCombination, 4, L"A", ProfileId(1));  // another profile's key
    page->Reload();
    // Every row: key code, checked, tip title, tip text.
    const struct {
        int code;
        int checked;
        const wchar_t* title;
        const wchar_t* text;
    } kKeys[] = {
        {4, 1, L"T202", L""},       {5, 1, L"T209", L"T713"}, {6, 1, L"T207", L""},
        {7, 1, L"T806", L"Gaming"}, {30, 0, L"", L""},        {44, 0, L"", L""},
    };
    for (const auto& key : kKeys) {
        const KEY_INFO shown = Key(key.code);
        EXPECT_EQ(shown.checked, key.checked) << key.code;
        EXPECT_EQ(shown.tip_title, key.title) << key.code;
        EXPECT_EQ(shown.tip_text, key.text) << key.code;
    }

    // Another page changed the keys: the view follows.
    database().DeleteProfileKeys(Current());
    page->OnPageEvent(PageEvent::KeysChanged);
    EXPECT_EQ(Key(4).checked, 0);
    EXPECT_EQ(Key(5).tip_title, L"");
}

}  // namespace
}  // namespace keys_test
