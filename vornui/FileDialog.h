// FileDialog.h — the toolkit's own open and save dialog, drawn with its controls so it looks like
// the program and runs wherever the toolkit runs: a folder path with an Up button, the folder's
// sub-folders and matching files, a file-name box, the caller's filters, and a confirmation
// before a save replaces an existing file. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "vornui/MDialog.h"

namespace VornUI {

class DListBox;
class MComboBox;
class MEdit;
class MText;
class MButton;

struct FileFilter {
    WideString name;                   // shown, e.g. "Profile files (*.xml)"
    std::vector<WideString> patterns;  // "*.xml", "*" …
};

/// The words the dialog shows; the program passes its own language's texts.
struct FileDialogTexts {
    WideString openTitle = L"Open";
    WideString saveTitle = L"Save as";
    WideString openButton = L"Open";
    WideString saveButton = L"Save";
    WideString cancelButton = L"Cancel";
    WideString upButton = L"Up";
    WideString fileName = L"File name";
    WideString replaceQuestion = L"The file already exists. Press Save again to replace it.";
    WideString notFound = L"The file does not exist.";
    WideString cannotRead = L"The folder cannot be read.";
};

class FileDialog : public MDialog {
public:
    enum class Mode { Open, Save };
    enum : UINT {
        kPathText = 10,
        kUpButton = 11,
        kList = 12,
        kNameLabel = 13,
        kNameEdit = 14,
        kFilterCombo = 15,
        kStatusText = 16,
        kOkButton = 17,
        kCancelButton = 18
    };

    /// `folder` is where the dialog starts (the home folder when empty or unreadable);
    /// `defaultName` fills the name box (save). Filters keep the caller's order; the first is
    /// active.
    FileDialog(Mode mode, std::vector<FileFilter> filters, std::string folder,
               WideString defaultName = L"", FileDialogTexts texts = {});
    const wchar_t* GetClassNameW() const override { return L"FileDialog"; }

    /// Shows the dialog modally over `owner`. True when a file was chosen (GetPath()).
    bool Run(HWND owner);
    /// Creates the window without running it (tests drive it themselves).
    bool CreateOver(HWND owner);
    /// The chosen file (file-system path), empty before a choice.
    const std::string& GetPath() const { return m_result; }
    const std::string& GetFolder() const { return m_folder; }
    /// Lists `folder`; false (and the old folder kept) when it cannot be read.
    bool SetFolder(const std::string& folder);
    /// The entries shown, folders first (names ending in '/').
    std::vector<WideString> GetEntries() const;
    /// What the OK button does: navigate into a typed folder, refuse a missing file when
    /// opening, ask once before replacing when saving, else finish with the path.
    void Accept();
    int IsConfirmingReplace() const { return !m_confirm.empty(); }
    WideString GetStatus() const;

    void InitUI(CRect client) override;
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    /// Enter does what OK does and Escape what Cancel does, wherever the focus is. UI thread.
    int OnKeyDown(UINT key, UINT, UINT) override;

private:
    struct Entry {
        WideString name;
        bool folder;
    };
    void Fill();
    bool Matches(const WideString& name) const;
    void SetStatus(const WideString& text);
    WideString DefaultExtension() const;

    Mode m_mode;
    std::vector<FileFilter> m_filters;
    int m_filter = 0;
    std::string m_folder;
    WideString m_defaultName;
    FileDialogTexts m_texts;
    std::vector<Entry> m_entries;
    std::string m_result;
    std::string m_confirm;  // the path a save would replace, waiting for the second press
    MText* m_path = nullptr;
    DListBox* m_list = nullptr;
    MEdit* m_name = nullptr;
    MComboBox* m_combo = nullptr;
    MText* m_status = nullptr;
};

}  // namespace VornUI
