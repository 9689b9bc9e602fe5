// FileDialogTest.cpp — the toolkit's open and save dialog on a small folder tree: what it lists
// under each filter, folder navigation, refusing a missing file, the replace confirmation, the
// default extension, and a modal run finished by a click.
#include "HeadlessDialog.h"

#include <fstream>

#include "base/TextConvert.h"
#include "vornui/FileDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"

namespace VornUI::testing {
namespace {

// Fixture that builds a "files" tree under the temporary program folder: a subfolder, a dot-named
// folder, and four files that differ in letter case, extension and script. The listing tests use
// it to check order, filtering and which entries stay hidden.
class FileDialogTest : public HeadlessDialogTest {
protected:
    // The base SetUp has to run first, because it sets folder_, which root_ is built from.
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        root_ = folder_ / "files";
        std::filesystem::create_directories(root_ / "Macros");
        std::filesystem::create_directories(root_ / ".hidden");
        // Each file gets one character; the stream is a temporary, so it closes at the end of the
        // statement.
        for (const char* name : {"b.xml", "A.XML", "notes.txt", "宏.xml"})
            std::ofstream(root_ / name) << "x";
    }
    // Makes a dialog that starts in root_ with the XML filter first, so the first listing is
    // filtered to *.xml. It then shows the dialog and pumps queued messages before the test reads
    // its state.
    std::unique_ptr<FileDialog> Make(FileDialog::Mode mode, WideString name = L"") {
        std::vector<FileFilter> filters = {{L"XML (*.xml)", {L"*.xml"}}, {L"All files", {L"*"}}};
        auto dlg = std::make_unique<FileDialog>(mode, filters, root_.string(), name);
        EXPECT_TRUE(dlg->CreateOver(nullptr));
        dlg->ShowWindow(SW_SHOW);
        Pump();
        return dlg;
    }
    // Sets the name box's text directly; a test that needs the dialog to react to the change sends
    // VN_EDITCHANGE itself.
    static void Type(FileDialog& dlg, const wchar_t* name) {
        static_cast<MEdit*>(dlg.GetControl(FileDialog::kNameEdit))->SetTitle(name);
    }
    std::filesystem::path root_;
};

// A.XML matches "*.xml", so matching ignores letter case. The dot-named folder appears under
// neither filter: "All files" gives 5 entries, namely Macros/, A.XML, b.xml, notes.txt and 宏.xml.
TEST_F(FileDialogTest, ListsFoldersFirstThenFilesOfTheChosenFilter) {
    auto dlg = Make(FileDialog::Mode::Open);
    EXPECT_EQ(dlg->GetEntries(),
              (std::vector<WideString>{L"Macros/", L"A.XML", L"b.xml", L"宏.xml"}));
    auto* combo = static_cast<MComboBox*>(dlg->GetControl(FileDialog::kFilterCombo));
    combo->SetCurSel(1);
    // After changing the combo's selection, the test sends the VN_CLICKED note itself, and the
    // dialog lists the folder again on that note.
    dlg->OnMessage(FileDialog::kFilterCombo, VN_CLICKED, 1, 0);
    EXPECT_EQ(dlg->GetEntries().size(), 5u) << "all files";
    // Row 0 is Macros/, so clicking it enters the empty subfolder.
    dlg->OnMessage(FileDialog::kList, VN_CLICKED, 0, 0);  // the folder row
    EXPECT_EQ(dlg->GetFolder(), (root_ / "Macros").string());
    EXPECT_TRUE(dlg->GetEntries().empty());
    dlg->OnMessage(FileDialog::kUpButton, VN_CLICKED, 0, 0);
    EXPECT_EQ(dlg->GetFolder(), root_.string());
}

// A name that matches no file leaves the path empty and puts a message in the status line.
TEST_F(FileDialogTest, OpenRefusesAMissingFileAndTakesAnExistingOne) {
    auto dlg = Make(FileDialog::Mode::Open);
    Type(*dlg, L"missing.xml");
    dlg->Accept();
    EXPECT_TRUE(dlg->GetPath().empty());
    EXPECT_FALSE(dlg->GetStatus().empty());
    Type(*dlg, L"Macros");
    dlg->Accept();
    EXPECT_EQ(dlg->GetFolder(), (root_ / "Macros").string()) << "a typed folder is entered";
    dlg->OnMessage(FileDialog::kUpButton, VN_CLICKED, 0, 0);
    // Row 3 is 宏.xml, since the XML filter still applies after going up: Macros/ is 0, A.XML 1,
    // b.xml 2.
    dlg->OnMessage(FileDialog::kList, VN_CLICKED, 3, 0);  // 宏.xml
    dlg->Accept();
    EXPECT_EQ(dlg->GetPath(), (root_ / "宏.xml").string());
}

// The name "b" gets .xml added and then matches the existing b.xml, so the first Accept asks about
// replacing. Once VN_EDITCHANGE withdraws the question, it takes two Accepts: one asks again and
// one confirms.
TEST_F(FileDialogTest, SaveAsksBeforeReplacingAndAddsTheExtension) {
    auto dlg = Make(FileDialog::Mode::Save, L"b");
    dlg->Accept();
    EXPECT_TRUE(dlg->IsConfirmingReplace()) << "b.xml exists";
    EXPECT_TRUE(dlg->GetPath().empty());
    Type(*dlg, L"b.xml");
    dlg->OnMessage(FileDialog::kNameEdit, VN_EDITCHANGE, 0, 0);
    EXPECT_FALSE(dlg->IsConfirmingReplace()) << "changing the name withdraws the question";
    dlg->Accept();
    dlg->Accept();
    EXPECT_EQ(dlg->GetPath(), (root_ / "b.xml").string());

    auto fresh = Make(FileDialog::Mode::Save, L"profile 1");
    fresh->Accept();
    EXPECT_FALSE(fresh->IsConfirmingReplace());
    EXPECT_EQ(fresh->GetPath(), (root_ / "profile 1.xml").string());
}

// The clicks are queued at fixed client points before Run, so the modal loop handles them. Going
// by Run's result, the first point accepts and the second cancels.
TEST_F(FileDialogTest, ModalRunEndsWithTheClickedButton) {
    std::vector<FileFilter> filters = {{L"XML (*.xml)", {L"*.xml"}}};
    FileDialog dlg(FileDialog::Mode::Save, filters, root_.string(), L"new");
    ASSERT_TRUE(dlg.CreateOver(nullptr));
    HWND h = dlg.GetSafeHwnd();
    native::InjectMouseMove(h, 390, 365);
    native::InjectMouseButton(h, native::MouseButton::Left, true, 390, 365);
    native::InjectMouseButton(h, native::MouseButton::Left, false, 390, 365);
    EXPECT_TRUE(dlg.Run(nullptr));
    EXPECT_EQ(dlg.GetPath(), (root_ / "new.xml").string());

    FileDialog cancel(FileDialog::Mode::Open, filters, root_.string());
    ASSERT_TRUE(cancel.CreateOver(nullptr));
    h = cancel.GetSafeHwnd();
    native::InjectMouseMove(h, 500, 365);
    native::InjectMouseButton(h, native::MouseButton::Left, true, 500, 365);
    native::InjectMouseButton(h, native::MouseButton::Left, false, 500, 365);
    EXPECT_FALSE(cancel.Run(nullptr));
    EXPECT_TRUE(cancel.GetPath().empty());
}

// Keys injected before Run reach the dialog once its loop starts; Enter saves "typed.xml" and
// Escape leaves no path.
TEST_F(FileDialogTest, EnterAcceptsAndEscapeCancels) {
    std::vector<FileFilter> filters = {{L"XML (*.xml)", {L"*.xml"}}};
    FileDialog enter(FileDialog::Mode::Save, filters, root_.string(), L"typed");
    ASSERT_TRUE(enter.CreateOver(nullptr));
    native::InjectKey(enter.GetSafeHwnd(), VK_RETURN, true);
    native::InjectKey(enter.GetSafeHwnd(), VK_RETURN, false);
    EXPECT_TRUE(enter.Run(nullptr));
    EXPECT_EQ(enter.GetPath(), (root_ / "typed.xml").string());

    FileDialog escape(FileDialog::Mode::Save, filters, root_.string(), L"typed");
    ASSERT_TRUE(escape.CreateOver(nullptr));
    native::InjectKey(escape.GetSafeHwnd(), VK_ESCAPE, true);
    native::InjectKey(escape.GetSafeHwnd(), VK_ESCAPE, false);
    EXPECT_FALSE(escape.Run(nullptr));
    EXPECT_TRUE(escape.GetPath().empty());
}

}  // namespace
}  // namespace VornUI::testing
