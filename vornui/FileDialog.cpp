// FileDialog.cpp — open and save dialog from toolkit controls.
#include "vornui/FileDialog.h"

#include <stdlib.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "base/TextConvert.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MText.h"

namespace fs = std::filesystem;

namespace VornUI {
namespace {

// The dialog size in pixels. The control rectangles in InitUI are laid out inside it.
constexpr int kWidth = 560;
constexpr int kHeight = 424;

/// `*` and `?` wildcards, letters compared without case.
bool WildcardMatch(const wchar_t* pattern, const wchar_t* text) {
    // An empty pattern matches only an empty text.
    if (*pattern == 0) return *text == 0;
    if (*pattern == L'*') {
        // A `*` tries every suffix of the text, the empty one included. For example, "*.xml"
        // matches "a.XML" once the suffix ".XML" is reached, because letters are compared through
        // towlower.
        for (const wchar_t* t = text;; ++t) {
            if (WildcardMatch(pattern + 1, t)) return true;
            if (*t == 0) return false;
        }
    }
    if (*text == 0) return false;
    if (*pattern != L'?' && std::towlower(wint_t(*pattern)) != std::towlower(wint_t(*text)))
        return false;
    return WildcardMatch(pattern + 1, text + 1);
}

// Falls back to "/" when HOME is unset or empty.
std::string HomeFolder() {
    const char* home = getenv("HOME");
    return home && *home ? home : "/";
}

bool LessNoCase(const WideString& a, const WideString& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return std::towlower(wint_t(x)) < std::towlower(wint_t(y)); });
}

}  // namespace

FileDialog::FileDialog(Mode mode, std::vector<FileFilter> filters, std::string folder,
                       WideString defaultName, FileDialogTexts texts)
    : m_mode(mode),
      m_filters(std::move(filters)),
      m_folder(std::move(folder)),
      m_defaultName(std::move(defaultName)),
      m_texts(std::move(texts)) {
    // With no filters given, a single "*" filter is added, so Matches and DefaultExtension always
    // have a filter to index.
    if (m_filters.empty()) m_filters.push_back({L"*", {L"*"}});
}

bool FileDialog::CreateOver(HWND owner) {
    const WideString& title = m_mode == Mode::Open ? m_texts.openTitle : m_texts.saveTitle;
    if (!Create(owner, title.c_str(), WS_POPUP, 0, CRect(0, 0, kWidth, kHeight))) return false;
    CenterWindow();
    return true;
}

bool FileDialog::Run(HWND owner) {
    // The window is created only if it does not exist yet, so a dialog already made with
    // CreateOver is reused. Success needs both IDOK and a non-empty m_result.
    if (!GetSafeHwnd() && !CreateOver(owner)) return false;
    return ShowModal(SW_SHOW) == IDOK && !m_result.empty();
}

void FileDialog::InitUI(CRect) {
    LoadBKImage(L"bk_prompt.png");
    SetBackMode(BackFrame, 8);
    auto* title = static_cast<MText*>(
        CreateControl(L"MText", 9, CRect(16, 8, 400, 34),
                      (m_mode == Mode::Open ? m_texts.openTitle : m_texts.saveTitle).c_str()));
    if (title) title->EnableVCenter(1);
    m_path = static_cast<MText*>(CreateControl(L"MText", kPathText, CRect(16, 42, 470, 72), L""));
    if (m_path) {
        m_path->EnableVCenter(1);
        m_path->SetTextColor(0xFFADADAD);
    }
    if (auto* up = static_cast<MButton*>(CreateControl(
            L"MButton", kUpButton, CRect(480, 38, 544, 74), m_texts.upButton.c_str())))
        up->SetImage(L"btn_apply.png", 4);
    // A darker well under the list shows where the entries are, also in an empty folder.
    if (auto* well = static_cast<CArea*>(CreateArea(L"CArea", 8, CRect(16, 80, 544, 296))))
        well->SetTransparent(60, 60, 0x1A120C);
    // The list uses the same rectangle as the well area. Areas are painted first, so the list
    // draws over it.
    m_list = static_cast<DListBox*>(CreateControl(L"DListBox", kList, CRect(16, 80, 544, 296)));
    if (m_list) {
        m_list->SetItemHeight(27);
        m_list->SetImage(L"icon\\icon_circle.png", 2);
    }
    if (auto* label = static_cast<MText*>(CreateControl(
            L"MText", kNameLabel, CRect(16, 306, 108, 340), m_texts.fileName.c_str())))
        label->EnableVCenter(1);
    m_name = static_cast<MEdit*>(
        CreateControl(L"MEdit", kNameEdit, CRect(110, 306, 544, 340), m_defaultName.c_str()));
    if (m_name) {
        m_name->SetImage(L"img_edit.png", 4);
        m_name->SetLimitText(255);
    }
    m_combo = static_cast<MComboBox*>(
        CreateControl(L"MComboBox", kFilterCombo, CRect(110, 348, 336, 382), L""));
    if (m_combo) {
        m_combo->SetImage(L"img_combobox.png", 4);
        for (size_t i = 0; i < m_filters.size(); ++i)
            m_combo->AddItem(m_filters[i].name.c_str(), LONG(i));
        // Selecting entry 0 matches the initial m_filter of 0.
        m_combo->SetCurSel(0);
    }
    m_status =
        static_cast<MText*>(CreateControl(L"MText", kStatusText, CRect(16, 388, 544, 418), L""));
    if (m_status) {
        m_status->EnableVCenter(1);
        m_status->SetTextColor(0xFFFDA811);
    }
    const WideString& ok = m_mode == Mode::Open ? m_texts.openButton : m_texts.saveButton;
    if (auto* b = static_cast<MButton*>(
            CreateControl(L"MButton", kOkButton, CRect(344, 348, 440, 382), ok.c_str())))
        b->SetImage(L"btn_apply.png", 4);
    if (auto* b = static_cast<MButton*>(CreateControl(
            L"MButton", kCancelButton, CRect(448, 348, 544, 382), m_texts.cancelButton.c_str())))
        b->SetImage(L"btn_apply.png", 4);
    std::error_code ec;
    // Falls back to the home folder when the start folder is empty, is not a directory, or cannot
    // be listed.
    if (m_folder.empty() || !fs::is_directory(m_folder, ec) || !SetFolder(m_folder))
        SetFolder(HomeFolder());
}

bool FileDialog::Matches(const WideString& name) const {
    // The index is clamped into the filter range. m_filters is never empty, so the upper bound is
    // at least 0.
    const FileFilter& filter =
        m_filters[size_t(std::clamp(m_filter, 0, int(m_filters.size()) - 1))];
    for (const WideString& pattern : filter.patterns)
        if (WildcardMatch(pattern.c_str(), name.c_str())) return true;
    // A filter with no patterns matches every name.
    return filter.patterns.empty();
}

bool FileDialog::SetFolder(const std::string& folder) {
    std::error_code ec;
    // weakly_canonical resolves "..", "." and symlinks in the existing part of the path. If it
    // fails, the given path is used as it is.
    fs::path target = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) target = fs::path(folder);
    std::vector<Entry> entries;
    fs::directory_iterator it(target, fs::directory_options::skip_permission_denied, ec);
    // Returning here, before any member changes, keeps the old folder and listing when the new one
    // cannot be opened.
    if (ec) {
        SetStatus(m_texts.cannotRead);
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // An error while iterating ends the listing, and the entries read so far are kept.
        if (ec) break;
        WideString name = FromUtf8(it->path().filename().string());
        // Names starting with '.' are hidden.
        if (name.empty() || name[0] == L'.') continue;
        std::error_code typeError;
        // If the entry type cannot be read, it counts as a file.
        bool folderEntry = it->is_directory(typeError);
        entries.push_back({name, folderEntry});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Folders sort before files. Within each group, names are compared without case.
        if (a.folder != b.folder) return a.folder;
        return LessNoCase(a.name, b.name);
    });
    m_folder = target.string();
    m_entries = std::move(entries);
    // A pending replace confirmation belongs to the old folder, so it is dropped.
    m_confirm.clear();
    SetStatus(L"");
    Fill();
    return true;
}

void FileDialog::Fill() {
    if (m_path) m_path->SetTitle(FromUtf8(m_folder).c_str());
    if (!m_list) return;
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        // Folders are always listed. Files are listed only when they match the active filter.
        if (!e.folder && !Matches(e.name)) continue;
        // The item data is the index into m_entries, not the row, because filtered files leave
        // gaps. OnMessage maps a clicked row back through GetItemData.
        m_list->AddItem((e.folder ? e.name + L"/" : e.name).c_str(), LONG(i));
    }
}

std::vector<WideString> FileDialog::GetEntries() const {
    std::vector<WideString> shown;
    if (!m_list) return shown;
    for (int i = 0; i < m_list->GetItemCount(); ++i) shown.push_back(m_list->GetItemText(i));
    return shown;
}

void FileDialog::SetStatus(const WideString& text) {
    if (m_status) m_status->SetTitle(text.c_str());
}

WideString FileDialog::GetStatus() const {
    return m_status ? m_status->GetTitle() : WideString();
}

WideString FileDialog::DefaultExtension() const {
    const FileFilter& filter =
        m_filters[size_t(std::clamp(m_filter, 0, int(m_filters.size()) - 1))];
    // A default extension comes only from a single pattern of the form "*.ext" with no further
    // wildcards. For example, "*.xml" gives ".xml", while "*.*" and "*" give none.
    if (filter.patterns.size() != 1) return {};
    const WideString& p = filter.patterns[0];
    if (p.size() < 3 || p.compare(0, 2, L"*.") != 0 ||
        p.find_first_of(L"*?", 2) != WideString::npos)
        return {};
    return p.substr(1);
}

void FileDialog::Accept() {
    // Leading and trailing spaces are trimmed, and an empty name does nothing.
    WideString name = m_name ? m_name->GetEditText() : WideString();
    while (!name.empty() && name.back() == L' ') name.pop_back();
    while (!name.empty() && name.front() == L' ') name.erase(name.begin());
    if (name.empty()) return;
    fs::path typed(ToUtf8(name));
    // A relative name is joined to the current folder, and an absolute one is used as typed.
    fs::path path = typed.is_absolute() ? typed : fs::path(m_folder) / typed;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // Typing a folder navigates into it. In Open mode the name box is then cleared.
        if (SetFolder(path.string()) && m_name && m_mode == Mode::Open) m_name->SetTitle(L"");
        return;
    }
    if (m_mode == Mode::Save) {
        WideString ext = DefaultExtension();
        // The extension is added only when the name has none. For example, "report" under "*.xml"
        // becomes "report.xml", but "report.txt" stays unchanged.
        if (!ext.empty() && !path.has_extension()) path += ToUtf8(ext);
        if (!fs::is_directory(path.parent_path(), ec)) {
            SetStatus(m_texts.cannotRead);
            return;
        }
        if (fs::exists(path, ec)) {
            // An existing directory is refused silently.
            if (fs::is_directory(path, ec)) return;
            // The first press records the path and asks. A second press with the same path
            // continues and replaces it. Editing the name or picking an entry clears m_confirm, so
            // the question is asked again.
            if (m_confirm != path.string()) {
                m_confirm = path.string();
                SetStatus(m_texts.replaceQuestion);
                return;
            }
        }
    } else if (!fs::is_regular_file(path, ec)) {
        SetStatus(m_texts.notFound);
        return;
    }
    // m_result is set before DoOK, so Run sees a non-empty path.
    m_result = path.string();
    DoOK();
}

LONG FileDialog::OnMessage(UINT id, UINT code, UINT wParam, LPARAM) {
    switch (id) {
        case kUpButton:
            // The parent of "/" is "/", so pressing Up at the root lists the root again.
            if (code == VN_CLICKED) SetFolder(fs::path(m_folder).parent_path().string());
            return 0;
        case kList: {
            if (code != VN_CLICKED || !m_list) return 0;
            // wParam is the clicked row, and its item data is the index into m_entries. That index
            // is checked before use.
            LONG index = m_list->GetItemData(int(wParam));
            if (index < 0 || index >= LONG(m_entries.size())) return 0;
            Entry entry = m_entries[size_t(index)];
            if (entry.folder)
                SetFolder((fs::path(m_folder) / ToUtf8(entry.name)).string());
            else if (m_name) {
                m_name->SetTitle(entry.name.c_str());
                m_confirm.clear();
                SetStatus(L"");
            }
            return 0;
        }
        case kNameEdit:
            if (code == VN_EDITCHANGE) {
                m_confirm.clear();
                SetStatus(L"");
            }
            return 0;
        case kFilterCombo:
            if (code == VN_CLICKED && m_combo) {
                // A negative selection (nothing selected) falls back to the first filter.
                m_filter = std::max(0, m_combo->GetCurSel());
                Fill();
            }
            return 0;
        case kOkButton:
            if (code == VN_CLICKED) Accept();
            return 0;
        case kCancelButton:
            if (code == VN_CLICKED) DoCancel();
            return 0;
        default:
            return 0;
    }
}

// Returning 1 marks Enter and Escape as handled, and 0 leaves any other key to the default
// handling.
int FileDialog::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_RETURN) {
        Accept();
        return 1;
    }
    if (key == VK_ESCAPE) {
        DoCancel();
        return 1;
    }
    return 0;
}

}  // namespace VornUI
