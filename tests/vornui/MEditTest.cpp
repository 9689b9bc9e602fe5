// MEditTest.cpp — the self-drawn text editing shared by the edit box and the list editors: key
// editing, limits and filters, the clipboard, typed CJK text, mouse placement, and the edit box's
// notifications.
#include "HeadlessDialog.h"

#include "vornui/Notifications.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/TextEditor.h"
#include "vornui/native/Clipboard.h"

namespace VornUI::testing {
namespace {

using K = TextEditor::KeyResult;

TEST(TextEditorKeys, EditAndMoveLikeAOneLineBox) {
    // Every row: text, anchor, caret, key, ctrl, shift → text, anchor, caret, result.
    struct Case {
        const wchar_t* text;
        int anchor, caret;
        UINT key;
        bool ctrl, shift;
        const wchar_t* after;
        int anchorAfter, caretAfter;
        K result;
    };
    // Backspace at the start and Delete at the end change nothing and report Moved. A selection is
    // deleted whichever way it runs. Left or Right without Shift collapses the selection to its
    // start or end. Ctrl+A selects all. 'Q' is Ignored, since typed characters go through OnChar.
    const Case cases[] = {
        {L"abc", 3, 3, VK_BACK, false, false, L"ab", 2, 2, K::Changed},
        {L"abc", 0, 0, VK_BACK, false, false, L"abc", 0, 0, K::Moved},
        {L"abc", 1, 1, VK_DELETE, false, false, L"ac", 1, 1, K::Changed},
        {L"abc", 3, 3, VK_DELETE, false, false, L"abc", 3, 3, K::Moved},
        {L"abcdef", 1, 4, VK_BACK, false, false, L"aef", 1, 1, K::Changed},
        {L"abcdef", 4, 1, VK_DELETE, false, false, L"aef", 1, 1, K::Changed},
        {L"abc", 3, 3, VK_HOME, false, false, L"abc", 0, 0, K::Moved},
        {L"abc", 1, 1, VK_END, false, true, L"abc", 1, 3, K::Moved},
        {L"abc", 2, 2, VK_LEFT, false, true, L"abc", 2, 1, K::Moved},
        {L"abcd", 1, 3, VK_LEFT, false, false, L"abcd", 1, 1, K::Moved},
        {L"abcd", 1, 3, VK_RIGHT, false, false, L"abcd", 3, 3, K::Moved},
        {L"abc", 0, 0, VK_LEFT, false, false, L"abc", 0, 0, K::Moved},
        {L"abc", 1, 1, 'A', true, false, L"abc", 0, 3, K::Moved},
        {L"abc", 1, 1, VK_RETURN, false, false, L"abc", 1, 1, K::Enter},
        {L"abc", 1, 1, VK_ESCAPE, false, false, L"abc", 1, 1, K::Escape},
        {L"abc", 1, 1, 'Q', false, false, L"abc", 1, 1, K::Ignored},
    };
    for (const Case& c : cases) {
        TextEditor editor;
        editor.SetText(c.text);
        editor.SetSelection(c.anchor, c.caret);
        K result = editor.OnKeyDown(c.key, c.ctrl, c.shift);
        // Labels a failing row by its key code and the length of its starting text.
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " on text of " << wcslen(c.text));
        EXPECT_EQ(editor.GetText(), c.after);
        EXPECT_EQ(editor.GetAnchor(), c.anchorAfter);
        EXPECT_EQ(editor.GetCaret(), c.caretAfter);
        EXPECT_EQ(result, c.result);
    }
}

TEST(TextEditorInput, LimitsFiltersAndSurrogatesApplyToTypingAndPasting) {
    TextEditor digits;
    digits.SetNumberOnly(true);
    digits.SetLimit(3);
    // Ranging over the literal array also passes its terminating zero unit, which must not change
    // the text. '4' is dropped because it would be a fourth digit.
    for (char16_t unit : u"1a2-34") digits.OnChar(unit);
    EXPECT_EQ(digits.GetText(), L"123") << "number-only with limit 3 keeps three digits";
    digits.SelectAll();
    // "9x87654" is filtered to "987654", then cut to the limit, giving "987" in place of the
    // selected "123".
    EXPECT_TRUE(digits.InsertText(L"9x87654"));
    EXPECT_EQ(digits.GetText(), L"987") << "a paste replaces the selection, filtered and cut";
    EXPECT_FALSE(digits.InsertText(L"xyz")) << "nothing typeable: nothing changes";
    EXPECT_EQ(digits.GetText(), L"987");

    TextEditor text;
    text.SetLimit(10);
    // The emoji arrives as two surrogate code units that must be joined into one character. The
    // tab is dropped as a control character.
    for (char16_t unit : std::u16string(u"\U0001F600你好\t")) text.OnChar(unit);
    EXPECT_EQ(text.GetText(), L"\U0001F600你好")
        << "surrogate halves join; control characters are dropped";
    // SetText is cut to the limit too: 14 characters become the first 10.
    text.SetText(L"01234567890123");
    EXPECT_EQ(text.GetText(), L"0123456789");
}

TEST(TextEditorInput, ClipboardCopiesWhatShowsAndPastesAtTheCaret) {
    // The clipboard checks below depend on this dummy video start succeeding.
    ASSERT_TRUE(StartDummyVideo());
    TextEditor editor;
    editor.SetText(L"hello world");
    editor.SetSelection(0, 5);
    // Copying leaves the text alone and reports Moved. Cutting then removes "hello", and End plus
    // paste appends it to " world".
    EXPECT_EQ(editor.OnKeyDown('C', true, false), K::Moved);
    EXPECT_EQ(native::GetClipboardText(), L"hello");
    EXPECT_EQ(editor.OnKeyDown('X', true, false), K::Changed);
    EXPECT_EQ(editor.GetText(), L" world");
    editor.OnKeyDown(VK_END, false, false);
    EXPECT_EQ(editor.OnKeyDown('V', true, false), K::Changed);
    EXPECT_EQ(editor.GetText(), L" worldhello");

    TextEditor secret;
    // With the mask '*', copying all of "pw" puts "**" on the clipboard and not the real text.
    secret.SetPassword(true, L'*');
    secret.SetText(L"pw");
    secret.SelectAll();
    secret.OnKeyDown('C', true, false);
    EXPECT_EQ(native::GetClipboardText(), L"**") << "a password never reaches the clipboard";
}

TEST(TextEditorGeometry, MousePlacementFindsTheNearestBoundary) {
    TextEditor editor;
    // Narrow 'i' and wide 'W' make the character boundaries unevenly spaced.
    editor.SetText(L"iiiiWWWW");
    CRect box(10, 0, 400, 20);
    // An x left of the box maps to index 0, and one far right of it maps to the end, 8.
    EXPECT_EQ(editor.IndexAt(box, 0), 0);
    EXPECT_EQ(editor.IndexAt(box, 1000), 8);
    // Expecting 8 here means SetText leaves the caret at the end of the text.
    int mid = editor.IndexAt(box, editor.CaretRect(box).left);
    EXPECT_EQ(mid, 8) << "the caret's own x maps back to the caret";
    // Pressing at the box's left edge and dragging past its right edge selects the whole text.
    editor.PressAt(box, 10, false);
    editor.DragTo(box, 1000);
    EXPECT_EQ(editor.GetSelectedText(), L"iiiiWWWW");
    // A long text scrolls so that the caret stays inside the box.
    editor.SetText(std::wstring(200, L'W'));
    CRect caret = editor.CaretRect(box);
    EXPECT_GE(caret.left, box.left);
    EXPECT_LE(caret.right, box.right);
}

using EditTest = HeadlessDialogTest;
constexpr UINT kEdit = 40;
constexpr UINT kOther = 41;

TEST_F(EditTest, TypingThroughTheInputMethodNotifiesEveryChangeAndEndsOnEnter) {
    MEdit* edit = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        edit = static_cast<MEdit*>(d.CreateControl(L"MEdit", kEdit, CRect(20, 20, 220, 50), L""));
    });
    Click(60, 35);
    ASSERT_TRUE(edit->IsEditing());
    // The two CJK characters arrive as one text event, and 'A' follows as a second one.
    native::InjectText(Hwnd(), "键盘");
    Pump();
    native::InjectText(Hwnd(), "A");
    Pump();
    EXPECT_EQ(edit->GetEditText(), L"键盘A");
    Key(VK_BACK);
    EXPECT_EQ(edit->GetEditText(), L"键盘");
    Key(VK_RETURN);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(edit->GetTitle(), L"键盘");
    // The click gives EDITBEGIN, PRESSED and CLICKED. Four EDITCHANGE follow, which counts one per
    // typed character of the three and one for Backspace. Enter ends with EDITEND.
    std::vector<UINT> expected = {VN_EDITBEGIN,  VN_PRESSED,    VN_CLICKED,    VN_EDITCHANGE,
                                  VN_EDITCHANGE, VN_EDITCHANGE, VN_EDITCHANGE, VN_EDITEND};
    EXPECT_EQ(dlg.Codes(kEdit), expected);
}

TEST_F(EditTest, FocusMovingAwayEndsEditingAndReadOnlyNeverEdits) {
    MEdit* edit = nullptr;
    MEdit* other = nullptr;
    RecordingDialog& dlg = Open([&](RecordingDialog& d, CRect) {
        edit =
            static_cast<MEdit*>(d.CreateControl(L"MEdit", kEdit, CRect(20, 20, 220, 50), L"abc"));
        other =
            static_cast<MEdit*>(d.CreateControl(L"MEdit", kOther, CRect(20, 80, 220, 110), L""));
        // The read-only box is clicked below. It should report only PRESSED and CLICKED, with no
        // EDITBEGIN.
        other->SetReadOnly(1);
    });
    Click(60, 35);
    ASSERT_TRUE(edit->IsEditing());
    Click(60, 95);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(dlg.Codes(kEdit).back(), UINT(VN_EDITEND));
    EXPECT_FALSE(other->IsEditing());
    EXPECT_EQ(dlg.Codes(kOther), (std::vector<UINT>{VN_PRESSED, VN_CLICKED}));
}

TEST_F(EditTest, NumberBoxKeepsThreeDigitsAndCtrlKeysUseTheClipboard) {
    MEdit* edit = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        edit = static_cast<MEdit*>(d.CreateControl(L"MEdit", kEdit, CRect(20, 20, 220, 50), L"25"));
        // Set directly on the fields before the first click. The editing that starts there follows
        // both settings.
        edit->m_numberOnly = 1;
        edit->m_limitText = 3;
    });
    Click(60, 35);
    // Typed onto "25": 'x' and '-' are refused, '6' makes "256", and '7' and '8' no longer fit.
    native::InjectText(Hwnd(), "x6-78");
    Pump();
    EXPECT_EQ(edit->GetEditText(), L"256")
        << "letters are refused and the fourth digit does not fit";
    Key('A', native::kInjectCtrl);
    Key('C', native::kInjectCtrl);
    EXPECT_EQ(native::GetClipboardText(), L"256");
    Key('X', native::kInjectCtrl);
    EXPECT_EQ(edit->GetEditText(), L"");
    // The box was emptied by the cut. The paste "1a2345" filters to "12345" and is cut to "123".
    native::SetClipboardText(L"1a2345");
    Key('V', native::kInjectCtrl);
    EXPECT_EQ(edit->GetEditText(), L"123");
}

TEST_F(EditTest, DraggingInsideTheBoxSelectsAndTypingReplacesTheSelection) {
    MEdit* edit = nullptr;
    Open([&](RecordingDialog& d, CRect) {
        edit = static_cast<MEdit*>(
            d.CreateControl(L"MEdit", kEdit, CRect(20, 20, 320, 50), L"one two"));
    });
    // The first click only starts editing. The press at x = 26, near the box's left edge of 20,
    // and the drag to 310 then select all of "one two", which typing replaces.
    Click(200, 35);
    ASSERT_TRUE(edit->IsEditing());
    Move(26, 35);
    Press(26, 35);
    Move(310, 35);
    Release(310, 35);
    EXPECT_EQ(edit->GetEditor().GetSelectedText(), L"one two");
    native::InjectText(Hwnd(), "z");
    Pump();
    EXPECT_EQ(edit->GetEditText(), L"z");
}

}  // namespace
}  // namespace VornUI::testing
