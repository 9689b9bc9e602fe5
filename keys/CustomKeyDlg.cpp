// CustomKeyDlg.cpp — the custom-key dialog's controls, its modes and what OK stores.
#include "keys/CustomKeyDlg.h"

#include <sys/stat.h>

#include <iterator>

#include "app/DialogLook.h"
#include "app/ShellWindows.h"
#include "app/TextNumbers.h"
#include "app/UIMessageBox.h"
#include "base/TextConvert.h"
#include "base/WideTrim.h"
#include "keys/KeyCodes.h"
#include "keys/KeyFunctions.h"
#include "keys/KeyNames.h"
#include "storage/DeviceDatabase.h"
#include "vornui/FileDialog.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/WindowMessages.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CKeyCapture.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MText.h"
#include "vornui/native/KeyMap.h"
#include "vornui/native/MessageLoop.h"

using namespace VornUI;

namespace {

// kAccent draws the frame around the key's name; kLabelColour is the colour MakeText gives every
// label before callers restyle some of them.
constexpr Color kAccent = 0xFF10A8FD;
constexpr Color kLabelColour = 0xFFB4BECB;
// One limit for the single edit box that the program, web-page and paste modes all share.
constexpr int kTextLimit = 1000;  // addresses, texts and paths
// The keypad's Enter has a virtual key of its own for the keyboard (the main Enter is 13).
constexpr unsigned kKeypadEnter = 108;
// The modifier checks in control order and the bits they stand for.
constexpr std::pair<CustomKeyDlg::ControlId, int> kModifierChecks[] = {
    {CustomKeyDlg::kShift, kModifierShift},
    {CustomKeyDlg::kCtrl, kModifierControl},
    {CustomKeyDlg::kWin, kModifierWindows},
    {CustomKeyDlg::kAlt, kModifierAlt},
};
// Captions of the four checks, index for index with kModifierChecks; InitUI pairs them by the same
// index, so both arrays must keep the same order and length.
constexpr const wchar_t* kModifierTitles[] = {L"Shift", L"Ctrl", L"Win", L"Alt"};

// True for the generic and side-specific Shift, Control, Alt and Windows keys; Capture ignores
// these, so holding Ctrl before the real key does not end the capture with Ctrl itself.
bool IsModifierKey(unsigned vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case 0xA3:  // right Control
        case 0xA4:  // left Alt
        case 0xA5:  // right Alt
            return true;
        default:
            return false;
    }
}

// stat follows the UTF-8 path; false when it does not exist, cannot be read or names a directory
// or other non-regular file, so ReadFunction refuses such paths as programs.
bool IsRegularFile(const WideString& path) {
    struct stat info {};
    return stat(ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Cuts after the last slash or backslash: "/usr/bin/gimp" gives "gimp"; a path with neither comes
// back whole, and one ending in a slash gives an empty name.
WideString FileNameOf(const WideString& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == WideString::npos ? path : path.substr(slash + 1);
}

}  // namespace

// assignments_ and database_ both use the caller's database, which must outlive the dialog; the
// context is moved in.
CustomKeyDlg::CustomKeyDlg(DeviceDatabase& database, const CustomKeyRequest& request,
                           CustomKeyContext context)
    : assignments_(database),
      database_(database),
      request_(request),
      context_(std::move(context)) {}

// Empty when the context has no text loader, so labels and messages then show blank.
WideString CustomKeyDlg::Text(int number) const {
    return context_.texts.loadText ? context_.texts.loadText(number) : WideString();
}

// The text number naming the request's mode, used for the title, the single category item and
// message captions; 0 for any other mode.
int CustomKeyDlg::TitleText() const {
    switch (request_.mode) {
        case kKeyMacro:
            return text::kMacro;
        case kKeyShortcut:
            return text::kShortcut;
        case kKeyCombination:
            return text::kKeyCombination;
        case kKeyStartProgram:
            return text::kStartProgram;
        case kKeyOpenWebPage:
            return text::kOpenWebPage;
        case kKeyPasteText:
            return text::kPasteText;
        case kKeySwitchProfile:
            return text::kSwitchProfile;
        default:
            return 0;
    }
}

// Run and the tests both create the window through here before anything is shown.
bool CustomKeyDlg::CreateOver(HWND owner) {
    return CreateCentred(owner, L"CustomKeyDlg", {kWidth, kHeight}, WS_EX_TOOLWINDOW);
}

// ShowModal returns when the dialog closes; saved_ is set only by Accept after a store, so the
// close button, Escape or a refused OK all give false.
bool CustomKeyDlg::Run(HWND owner) {
    if (!CreateOver(owner)) return false;
    ShowModal(SW_SHOW);
    return saved_;
}

// Returns null when the control could not be created; every caller checks it before restyling.
MText* CustomKeyDlg::MakeText(UINT id, CRect rect, const WideString& title) {
    auto* label = static_cast<MText*>(CreateControl(L"MText", id, rect, title.c_str()));
    if (label) {
        label->SetTextColor(kLabelColour);
        label->SetFontWidth(14);
        label->SetAlignment(DT_LEFT, DT_VCENTER);
        label->SetMouseResponse(0);
    }
    return label;
}

// Builds the controls of every mode once; ShowModeControls and FillValues then work on the stored
// pointers, so they must run after all controls exist.
void CustomKeyDlg::InitUI(CRect client) {
    SetLayeredWindow(1);
    dialog_look::PaintPopupBackground(*this);
    // b and c are the client width and height; right-hand controls are placed from b, e.g. the
    // close button spans b-50 to b-20.
    const int b = client.Width(), c = client.Height();

    if (auto* bar =
            static_cast<CArea*>(CreateControl(L"CArea", kTitleBar, CRect(1, 1, b - 1, 51)))) {
        bar->SetTransparent(40, 40, 0x2A1E14);
        bar->SetMouseResponse(0);
    }
    // A 200-pixel box centred on the width: with b = 660 it spans 230 to 430.
    if (MText* title =
            MakeText(kTitle, CRect(b / 2 - 100, 1, b / 2 + 100, 51), Text(TitleText()))) {
        title->SetTextColor(0xFFFFFFFF);
        title->SetFontWidth(16);
        title->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    if (auto* close = static_cast<MButton*>(
            CreateControl(L"CImageButton", kClose, CRect(b - 50, 10, b - 20, 40)))) {
        close->SetImage(L"main_sysbtn_close.png", 4);
        close->SetTooltip(Text(text::kCancel).c_str());
    }
    if (auto* frame =
            static_cast<CArea*>(CreateControl(L"CArea", kKeyFrame, CRect(50, 130, 170, 198)))) {
        frame->SetTransparent(0, 0, 0x3A2A1C);
        frame->SetFrame(1, kAccent);
        frame->SetMouseResponse(0);
    }
    if (MText* key = MakeText(kKeyName, CRect(50, 130, 170, 198),
                              Tessarin::DeviceCodeName(uint32_t(request_.keyCode)))) {
        key->SetTextColor(0xFFFFFFFF);
        key->SetFontWidth(16);
        key->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    MakeText(kCategoryLabel, CRect(200, 130, 320, 160), Text(text::kFunctionLabel));

    // The category combo holds one item, the request's mode with the mode as its data, so the
    // function kind cannot be changed here.
    category_ =
        static_cast<MComboBox*>(CreateControl(L"MComboBox", kCategory, CRect(200, 160, 400, 198)));
    if (category_) {
        category_->SetImage(L"img_combobox.png", 4);
        category_->SetAccessName(Text(text::kFunctionLabel));
        category_->AddItem(Text(TitleText()).c_str(), request_.mode);
        category_->SetCurSel(0);
    }
    // The value combo and the capture box share the same rectangle; ShowModeControls makes at most
    // one of them visible.
    value_ =
        static_cast<MComboBox*>(CreateControl(L"MComboBox", kValue, CRect(410, 160, b - 20, 198)));
    if (value_) value_->SetImage(L"img_combobox.png", 4);
    valueLabel_ = MakeText(kValueLabel, CRect(410, 130, b - 20, 160), L"");
    noMacrosHint_ = MakeText(kNoMacrosHint, CRect(200, 214, b - 20, 244), Text(text::kNoMacrosYet));

    // The fields of the other modes: the text box, the capture box with the modifier checks, and
    // the browse button. Each mode shows its own.
    edit_ =
        static_cast<MEdit*>(CreateControl(L"MEdit", kEdit, CRect(200, 236, b - 20, 274), L"", 0));
    if (edit_) {
        edit_->SetImage(L"img_edit.png", 4);
        edit_->m_limitText = kTextLimit;
    }
    capture_ = static_cast<CKeyCapture*>(
        CreateControl(L"CKeyCapture", kCapture, CRect(410, 160, b - 20, 198), L"", 0));
    if (capture_) {
        capture_->SetImage(L"img_edit.png", 4);
        capture_->SetTipInfo(Text(text::kCapturePrompt).c_str());
    }
    // The checks sit 105 pixels apart from x = 200: Shift at 200, Ctrl at 305, Win at 410, Alt at
    // 515; modifiers_[i] matches kModifierChecks[i] for Capture and ModifierBits.
    for (size_t i = 0; i < std::size(kModifierChecks); ++i) {
        const int x = 200 + int(i) * 105;
        modifiers_[i] = static_cast<CCheckButton*>(
            CreateControl(L"CCheckButton", kModifierChecks[i].first, CRect(x, 214, x + 100, 244),
                          kModifierTitles[i], 0));
        if (modifiers_[i]) modifiers_[i]->SetImage(L"btn_checkbox.png", 8);
    }
    browse_ = static_cast<MButton*>(
        CreateControl(L"CImageButton", kBrowse, CRect(b - 50, 240, b - 20, 270), L"", 0));
    if (browse_) {
        browse_->SetImage(L"btn_openfile.png", 4);
        browse_->SetTooltip(Text(text::kBrowse).c_str());
    }

    if (auto* ok = static_cast<MButton*>(CreateControl(
            L"MButton", kOk, CRect(b - 170, c - 50, b - 50, c - 12), Text(text::kOk).c_str()))) {
        ok->SetImage(L"btn_apply.png", 4);
        ok->SetFontWidth(14);
        dialog_look::MarkButtonWithoutSkin(*this, *ok);
    }
    // Enter does what OK does, Escape what the close button does (a key being captured or a
    // text being edited takes them first).
    EnableDialogKeys(kOk, kClose);
    ShowModeControls();
    FillValues();
}

// Listed modes (macro, shortcut, profile switch) show the value combo, combination mode the
// capture box and the four checks, typed modes (program, web page, paste) the edit box; the browse
// button shows only for a program.
void CustomKeyDlg::ShowModeControls() {
    const int mode = request_.mode;
    const bool listed = mode == kKeyMacro || mode == kKeyShortcut || mode == kKeySwitchProfile;
    const bool typed = mode == kKeyStartProgram || mode == kKeyOpenWebPage || mode == kKeyPasteText;
    if (value_) value_->SetVisible(listed ? 1 : 0);
    if (capture_) capture_->SetVisible(mode == kKeyCombination ? 1 : 0);
    for (CCheckButton* check : modifiers_) {
        if (check) check->SetVisible(mode == kKeyCombination ? 1 : 0);
    }
    if (edit_) {
        edit_->SetVisible(typed ? 1 : 0);
        // The program's path leaves room for the browse button.
        const int right = kWidth - 20;
        // Built from kWidth, not the client width: with 660 the box ends at 640, or at 602 for a
        // program path.
        edit_->SetRect(CRect(200, 236, mode == kKeyStartProgram ? right - 38 : right, 274));
    }
    if (browse_) browse_->SetVisible(mode == kKeyStartProgram ? 1 : 0);

    // label stays 0 for an unknown mode, leaving the label and access names empty; only the
    // program and address modes get a placeholder prompt.
    int label = 0, placeholder = 0;
    switch (mode) {
        case kKeyMacro:
            label = text::kMacroToPlayLabel;
            break;
        case kKeyShortcut:
            label = text::kShortcutToSendLabel;
            break;
        case kKeyCombination:
            label = text::kCaptureLabel;
            break;
        case kKeySwitchProfile:
            label = text::kTargetProfileLabel;
            break;
        case kKeyStartProgram:
            label = text::kProgramLabel;
            placeholder = text::kProgramPrompt;
            break;
        case kKeyOpenWebPage:
            label = text::kAddressLabel;
            placeholder = text::kAddressPrompt;
            break;
        case kKeyPasteText:
            label = text::kPasteLabel;
            break;
        default:
            break;
    }
    // The value's box and list are named after the label over them.
    const WideString valueName = label ? Text(label) : WideString();
    if (value_) value_->SetAccessName(valueName);
    if (edit_) edit_->SetAccessName(valueName);
    if (valueLabel_) {
        valueLabel_->SetTitle(valueName.c_str());
        // Typed values take the row under the combo boxes, their label above them.
        valueLabel_->SetRect(typed ? CRect(200, 206, kWidth - 20, 234)
                                   : CRect(410, 130, kWidth - 20, 160));
    }
    if (edit_ && placeholder) edit_->SetTipInfo(Text(placeholder).c_str());
}

// Every call clears the combo and hides the hint first, so ReloadMacros can call it again; item
// data is the macro id, the shortcut number or the profile id.
void CustomKeyDlg::FillValues() {
    if (!value_) return;
    value_->DelAllItems();
    if (noMacrosHint_) noMacrosHint_->SetVisible(0);
    switch (request_.mode) {
        case kKeyMacro: {
            std::vector<MacroData> macros;
            database_.LoadMacros(macros);
            // An empty macro list says where macros come from.
            if (noMacrosHint_ && macros.empty()) noMacrosHint_->SetVisible(1);
            for (const MacroData& macro : macros)
                value_->AddItem(keyfn::ShownMacroName(macro.name, context_.texts).c_str(),
                                macro.macro_id);
            break;
        }
        case kKeyShortcut:
            for (int shortcut = 1; shortcut <= kShortcutCount; ++shortcut)
                value_->AddItem(Text(keyfn::ShortcutTextNumber(shortcut)).c_str(), shortcut);
            break;
        case kKeySwitchProfile: {
            // The list index of the first profile other than the key's own: profiles 3, 5, 7 for a
            // key in profile 3 select index 1; with no other profile listed, index 0 is selected.
            int first = -1;
            for (const ProfileItem& profile : context_.profiles) {
                const int index = value_->AddItem(profile.shownName.c_str(), profile.id);
                // Switching to the profile the key is in changes nothing: another one comes first.
                if (first < 0 && profile.id != request_.profile) first = index;
            }
            value_->SetCurSel(first < 0 ? 0 : first);
            // Returns here so the generic first-item selection below does not overwrite this
            // choice.
            return;
        }
        default:
            return;
    }
    // The first macro or shortcut, or -1 for an empty list, which ReadFunction reads as value 0.
    value_->SetCurSel(value_->GetCount() > 0 ? 0 : -1);
}

// Keeps the choice across the refill by macro id, not position, since macros may have come or
// gone; a data of 0 skips reselection and leaves FillValues' first item.
void CustomKeyDlg::ReloadMacros() {
    if (request_.mode != kKeyMacro || !value_) return;
    const LONG chosen = value_->GetCurData();
    FillValues();
    if (chosen != 0) value_->SelectData(chosen);
}

// Each control reacts only to the notification it sends, and every message returns 0; a check
// click only redraws the combination text, since ModifierBits reads the checks when needed.
LONG CustomKeyDlg::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    switch (id) {
        case kClose:
            if (code == VN_CLICKED) DoCancel();
            break;
        case kOk:
            if (code == VN_CLICKED) Accept();
            break;
        case kCapture:
            if (code == VN_CHECKKEY) Capture(wParam, lParam);
            break;
        case kShift:
        case kCtrl:
        case kWin:
        case kAlt:
            if (code == VN_CLICKED) ShowCombination();
            break;
        case kBrowse:
            if (code == VN_CLICKED) Browse();
            break;
        default:
            break;
    }
    return 0;
}

void CustomKeyDlg::Capture(unsigned virtualKey, LPARAM keyData) {
    // A modifier pressed alone only waits for the key it modifies; the checks show which were
    // held when that key came.
    if (IsModifierKey(virtualKey)) return;
    // The main Enter and the keypad's Enter share VK_RETURN; the extended-key bit of the message's
    // lParam marks the keypad one.
    capturedKey_ =
        virtualKey == VK_RETURN && (keyData & kKeyExtendedBit) ? kKeypadEnter : virtualKey;
    // Every modifier bit with the keys that hold it (either side).
    struct HeldBy {
        int bit;
        UINT keys[3];
    };
    static constexpr HeldBy kHeld[] = {
        {kModifierShift, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}},
        {kModifierControl, {VK_CONTROL, VK_LCONTROL, 0xA3}},
        {kModifierWindows, {VK_LWIN, VK_RWIN, VK_LWIN}},
        {kModifierAlt, {VK_MENU, 0xA4, 0xA5}},
    };
    // Each check becomes ticked when any key listed for its bit is down as the captured key
    // arrives, overwriting a tick the user set by hand.
    for (size_t i = 0; i < std::size(kModifierChecks); ++i) {
        bool down = false;
        for (const HeldBy& held : kHeld) {
            if (held.bit != kModifierChecks[i].second) continue;
            for (UINT key : held.keys) down = down || native::IsKeyDown(key);
        }
        if (modifiers_[i]) modifiers_[i]->SetCheck(down ? 1 : 0);
    }
    ShowCombination();
}

// ORs the bit of every ticked check: Shift and Alt give kModifierShift | kModifierAlt; a check
// that was never created counts as unticked.
int CustomKeyDlg::ModifierBits() const {
    int bits = 0;
    for (size_t i = 0; i < std::size(kModifierChecks); ++i) {
        if (modifiers_[i] && modifiers_[i]->GetCheck()) bits |= kModifierChecks[i].second;
    }
    return bits;
}

// No text until a key is captured, so ticking checks first changes nothing; the layout's key name
// comes first, then the name of the device code the key maps to.
void CustomKeyDlg::ShowCombination() {
    if (!capture_ || capturedKey_ == 0) return;
    WideString name = Tessarin::VirtualKeyName(
        capturedKey_, Tessarin::KeyNameVariant::CustomKeyDialog, &native::VirtualKeyNameInLayout);
    if (name.empty())
        name = Tessarin::DeviceCodeName(Tessarin::VirtualKeyToDeviceCode(capturedKey_));
    capture_->SetTitle(keyfn::CombinationName(ModifierBits(), name).c_str());
}

// The context's chooser wins when set; otherwise the file dialog opens in the typed path's folder,
// or /usr/share/applications without a slash; an empty result leaves the box as it was.
void CustomKeyDlg::Browse() {
    const WideString current = edit_ ? TrimmedWide(edit_->GetEditText()) : WideString();
    WideString chosen;
    if (context_.chooseProgram) {
        chosen = context_.chooseProgram(current);
    } else {
        // Programs have no extension to filter by here: every file, or the desktop's entries.
        const std::vector<FileFilter> filters = {
            {Text(text::kProgramFilter), {L"*"}},
            {Text(text::kDesktopEntryFilter), {L"*.desktop"}},
        };
        std::string folder = "/usr/share/applications";
        if (const size_t slash = current.find_last_of(L'/'); slash != WideString::npos)
            folder = ToUtf8(current.substr(0, slash));
        chosen = shell_windows::ChooseFileToOpen(*this, Text(text::kChooseProgramTitle), filters,
                                                 folder);
    }
    if (!chosen.empty() && edit_) {
        edit_->SetEditText(chosen.c_str());
        edit_->SetTitle(chosen.c_str());
    }
}

// Goes to the context's handler when set, else a modal OK box over this dialog; message and
// caption are text numbers.
void CustomKeyDlg::Say(int message, int caption) {
    if (context_.showMessage) {
        context_.showMessage(Text(message), Text(caption));
    } else {
        ShowMessageBox(GetSafeHwnd(), Text(message), Text(caption), kMessageBoxOk);
    }
}

// Starts from an empty function of the request's mode and fills value, value2, desc and param as
// the mode needs; on false, Accept stores nothing.
bool CustomKeyDlg::ReadFunction(KeyFunction& function) {
    function = {};
    function.type = request_.mode;
    const int caption = TitleText();
    switch (request_.mode) {
        case kKeyMacro:
        case kKeyShortcut:
        case kKeySwitchProfile: {
            // Nothing selected (-1) gives value 0 and an empty description.
            const int index = value_ ? value_->GetCurSel() : -1;
            function.value = index >= 0 ? int(value_->GetItemData(index)) : 0;
            function.desc = index >= 0 ? value_->GetItemText(index) : WideString();
            if (request_.mode == kKeyMacro && database_.CountMacroKeyRecords(function.value) == 0) {
                // A macro without key presses (or no macro) would play nothing.
                Say(text::kMacroHasNoKeys, text::kMacro);
                return false;
            }
            if (request_.mode == kKeySwitchProfile) {
                if (function.value <= 0) return false;
                // The target id also travels as text: profile 7 gives param "7".
                function.param = std::to_wstring(function.value);
            }
            // Shortcuts are numbered from 1, so 0 means nothing usable was chosen.
            return function.value > 0;
        }
        case kKeyCombination: {
            if (capturedKey_ == 0) {
                Say(text::kCaptureMissing, caption);
                return false;
            }
            // Stored as the device code the keyboard sends, with the ticked modifiers in value2
            // and the capture box's shown text as description.
            const int code = int(Tessarin::VirtualKeyToDeviceCode(capturedKey_));
            if (KeyAssignments::CheckKey(code) != KeyRefusal::None) {
                Say(text::kCaptureUnusable, caption);
                return false;
            }
            function.value = code;
            function.value2 = ModifierBits();
            function.desc = capture_ ? capture_->GetTitle() : WideString();
            return true;
        }
        case kKeyStartProgram: {
            // Trimmed first, so surrounding spaces do not fail the file check; existence is
            // checked before absoluteness, so a relative path that does not resolve gets the
            // missing-program message.
            const WideString path = edit_ ? TrimmedWide(edit_->GetEditText()) : WideString();
            if (path.empty() || !IsRegularFile(path)) {
                Say(text::kProgramMissing, caption);
                return false;
            }
            // A relative path would start whatever the program's current folder holds then.
            if (path[0] != L'/') {
                Say(text::kRelativeProgramPath, caption);
                return false;
            }
            // desc keeps only the file name for display; param holds the full absolute path.
            function.desc = FileNameOf(path);
            function.param = path;
            return true;
        }
        case kKeyOpenWebPage: {
            const WideString address = edit_ ? TrimmedWide(edit_->GetEditText()) : WideString();
            // Any space, tab or line break inside the trimmed address refuses it; the address is
            // stored as typed, with no scheme added here.
            if (address.empty() || address.find_first_of(L" \t\r\n") != WideString::npos) {
                Say(text::kAddressMissing, caption);
                return false;
            }
            function.desc = address;
            return true;
        }
        case kKeyPasteText: {
            // Kept untrimmed, so leading and trailing spaces and line breaks are pasted as
            // entered; only an all-whitespace text is refused.
            const WideString text = edit_ ? edit_->GetEditText() : WideString();
            if (TrimmedWide(text).empty()) {
                Say(text::kPasteMissing, caption);
                return false;
            }
            function.desc = text;
            return true;
        }
        default:
            return false;
    }
}

bool CustomKeyDlg::Accept() {
    // The key itself is checked before the fields: a key CheckKey refuses closes the dialog as
    // cancelled, with nothing stored and no message.
    if (KeyAssignments::CheckKey(request_.keyCode) != KeyRefusal::None) {
        DoCancel();
        return false;
    }
    KeyFunction function;
    if (!ReadFunction(function)) return false;
    KeyMacroData stored;
    // stored is not read after the call.
    assignments_.Store(request_.profile, request_.keyCode, function, stored);
    // A failed write is not reported: the key page shows what the file holds.
    saved_ = true;
    DoOK();
    return true;
}
