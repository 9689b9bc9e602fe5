// KeyPage.cpp — the key page: building, laying out, loading a profile's keys, clicking keys, the
// key menu and the key function list.
#include "keys/KeyPage.h"

#include <algorithm>

#include "app/PageHost.h"
#include "app/PanelLook.h"
#include "app/TextNumbers.h"
#include "base/NumberText.h"
#include "device/TaskCodes.h"
#include "keys/KeyFunctions.h"
#include "keys/ShellTexts.h"
#include "storage/DeviceDatabase.h"
#include "vornui/MDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"
#include "widgets/CKeyboardTips.h"
#include "widgets/KeyFuncControl.h"
#include "widgets/KeyboardCtrl.h"

using namespace VornUI;

namespace {

// Layout adds the keyboard picture's height below this offset to find where the cards start.
constexpr int kViewTop = 12;  // the keyboard picture's distance from the page's top
constexpr int kCardGap = 8;
constexpr int kProfileCardWidth = 262;
// The functions card is made 16 wider than this, which leaves 8 on each side of the list.
constexpr int kFunctionsWidth = 904;  // the key function list's cells span 0 … 903
constexpr int kFunctionsHeight = 237;
constexpr Color kHintColour = 0xFF8A97A8;
// The key function list's media and web cells, codes 232 … 249, take texts 250 … 267.
constexpr int kFirstMediaCode = 232;
// Eighteen codes, so code 232 takes text kMediaKeyFirst and code 240 takes kMediaKeyFirst + 8.
constexpr int kLastMediaCode = 249;
// Items of the key function list from this first value on are stored as type 12.
constexpr int kExtendedFunctionCode = 500;

}  // namespace

// profiles_ is given *dialogs_ and texts_ here. That is correct only when both are declared before
// profiles_ in the class, since members are built in declaration order. The two callbacks let the
// profile part reload this page's keys and ask whether a code is on the current layout.
KeyPage::KeyPage(PageHost& host, std::unique_ptr<KeyPageDialogs> dialogs, ProfileTexts texts,
                 std::unique_ptr<KeyActionRunner> actions)
    : host_(host),
      dialogs_(std::move(dialogs)),
      actions_(std::move(actions)),
      texts_(std::move(texts)),
      assignments_(DeviceDatabase::Instance()),
      profiles_(
          host, *dialogs_, texts_, *this, [this] { LoadKeyPage(); },
          [this](int keyCode) { return KeyOnLayout(keyCode); }) {}

KeyPage::~KeyPage() = default;

// Wires the page to the window's dialogs, the shell's texts and the runner of this computer; the
// constructor itself takes any dialogs, texts and runner.
std::unique_ptr<Page> MakeKeyPage(PageHost& host) {
    return std::make_unique<KeyPage>(host, MakeWindowDialogs(host.Window()), ShellTexts(),
                                     MakeComputerActions(host));
}

// Empty when no loader was given, so the controls then get empty titles.
WideString KeyPage::Text(int number) const {
    return texts_.loadText ? texts_.loadText(number) : WideString();
}

// --- building and layout ----------------------------------------------------------------------

void KeyPage::Build(MPanel& panel) {
    // Each control pointer may be null when CreateControl fails, and every later use checks it.
    panel_ = &panel;
    view_ =
        static_cast<KeyboardCtrl*>(panel.CreateControl(L"KeyboardCtrl", kKeyboardView, CRect()));
    if (view_) {
        view_->SetKeyboardCtrlMode(KeyboardCtrl::ModeSelect);
        view_->EnableKBTips(1);
        // A screen reader hears what each key does in the current profile.
        view_->SetKeyDescriber([this](const KeyInfo& key) {
            // The describer asks for the current profile each time a key is spoken, so it follows
            // profile changes without being set again.
            KeyMacroData row;
            const bool stored =
                assignments_.Get(host_.Profiles().CurrentProfile(), int(key.code), row);
            return keyfn::SpokenKey(key.name, stored ? &row : nullptr, texts_);
        });
    }
    profiles_.Build(panel);

    functionsCard_ = panel_look::AddCard(panel, kFunctionsBackground);
    functionsHeading_ = panel_look::AddHeading(panel, kFunctionsHeading);
    hint_ = static_cast<MText*>(panel.CreateControl(L"MText", kHint, CRect()));
    if (hint_) {
        hint_->SetTextColor(kHintColour);
        hint_->SetFontWidth(12);
        hint_->SetAlignment(DT_RIGHT, DT_VCENTER);
        // Longer translations take a second line instead of losing their beginning.
        hint_->EnableMultiLine(1);
        hint_->EnableVCenter(1);
        hint_->SetMouseResponse(0);
    }
    functions_ = static_cast<KeyFuncControl*>(
        panel.CreateControl(L"KeyFuncControl", kKeyFunctions, CRect()));
    if (functions_) {
        functions_->SetImage(L"img_customkey.png", 4);
        functions_->SetTextColor(0xFFFFFFFF);
        functions_->SetFontWidth(12);
        functions_->InitItemInfo();
    }
    // Called last so that titles, access names and key tips are filled only once every control
    // exists.
    ApplyLanguage();
}

// The panel is stored first because PlaceView, and the re-layout in PlaceKeyboardView, read
// panelRect_.
void KeyPage::Layout(const CRect& panel) {
    panelRect_ = panel;
    PlaceView();
    // Cards start below the picture. With panel.top at 0 and a picture 300 high, top is 0 + 12 +
    // 300 + 8 + 2 = 322.
    const int top = panel.top + kViewTop + std::max(place_.bottom - place_.top, 0) + kCardGap + 2;
    const CRect profileCard(panel.left + kCardGap, top, panel.left + kCardGap + kProfileCardWidth,
                            panel.bottom - kCardGap);
    profiles_.Layout(profileCard);

    const int left = profileCard.right + kCardGap;
    // The profile card ends at panel.left + 270, so this card starts at panel.left + 278. Its
    // width is the list plus 16, but it never extends past the panel's right edge.
    const CRect card(left, top, std::min(left + kFunctionsWidth + 16, panel.right),
                     profileCard.bottom);
    if (functionsCard_) functionsCard_->SetRect(card);
    if (functionsHeading_)
        functionsHeading_->SetRect(
            CRect(card.left + 12, card.top + 8, card.left + 300, card.top + 32));
    // The hint takes the strip to the right of the heading, from card.left + 300 to 12 short of
    // the card's right edge.
    if (hint_) hint_->SetRect(CRect(card.left + 300, card.top + 3, card.right - 12, card.top + 38));
    if (functions_)
        functions_->SetRect(CRect(card.left + 8, card.top + 40, card.left + 8 + kFunctionsWidth,
                                  card.top + 40 + kFunctionsHeight));
}

// A negative picture height is clamped to 0. The view spans the panel's full width, while the
// picture keeps place_'s own width.
void KeyPage::PlaceView() {
    if (!view_) return;
    const CRect& panel = panelRect_;
    const int height = std::max(place_.bottom - place_.top, 0);
    view_->SetRect(
        CRect(panel.left, panel.top + kViewTop, panel.right, panel.top + kViewTop + height));
    view_->SetWidthAndHeight(place_.right - place_.left, height);
}

void KeyPage::ApplyLanguage() {
    if (functionsHeading_) functionsHeading_->SetTitle(Text(text::kKeyFunctionsHeading).c_str());
    if (hint_) hint_->SetTitle(Text(text::kKeyPageHint).c_str());
    if (view_) view_->SetAccessName(Text(text::kAccessKeyboardView));
    if (functions_) {
        functions_->SetAccessName(Text(text::kKeyFunctionsHeading));
        for (int code = kFirstMediaCode; code <= kLastMediaCode; ++code)
            functions_->SetItemDesc(code, Text(text::kMediaKeyFirst + code - kFirstMediaCode));
    }
    profiles_.ApplyLanguage();
    LoadKeyPage();  // the tips' titles are language texts
}

// --- what the page hears ----------------------------------------------------------------------

void KeyPage::OnNotify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    // Notifications whose ids are not listed here go on to the profile part.
    static constexpr PageRoute<NotifyHandler> kRoutes[] = {
        {kKeyboardView, &KeyPage::OnKeyboardView},
        {kKeyFunctions, &KeyPage::OnKeyFunctions},
    };
    if (!RouteNotification(*this, kRoutes, id, code, wParam, lParam))
        profiles_.OnNotify(id, code, wParam, lParam);
}

// lParam carries the key code for a key action and the chosen row for either menu; every message
// returns 1.
LRESULT KeyPage::OnPageMessage(UINT msg, WPARAM, LPARAM lParam) {
    if (msg == kMsgKeyAction) {
        RunKeyAction(int(lParam));
    } else if (msg == kMsgProfileMenu) {
        profiles_.OnMenu(UINT(lParam));
    } else if (msg == kMsgKeyMenu) {
        static constexpr std::pair<KeyMenuRow, MenuHandler> kRows[] = {
            {kMenuRestore, &KeyPage::OnRestore},         {kMenuDisable, &KeyPage::OnDisable},
            {kMenuMacro, &KeyPage::OnCustomKey},         {kMenuShortcut, &KeyPage::OnCustomKey},
            {kMenuCombination, &KeyPage::OnCustomKey},   {kMenuProgram, &KeyPage::OnCustomKey},
            {kMenuWebPage, &KeyPage::OnCustomKey},       {kMenuText, &KeyPage::OnCustomKey},
            {kMenuSwitchProfile, &KeyPage::OnCustomKey},
        };
        // The row is both the lookup key and the handler's argument, so the shared OnCustomKey can
        // tell which row was chosen.
        CallHandlerOf(*this, kRows, UINT(lParam), UINT(lParam));
    }
    return 1;
}

void KeyPage::OnKeyboardLoaded(const LayoutInfo&) {
    // The new layout may not have the old key, so the selection is dropped before the reload.
    selectedKey_ = 0;
    profiles_.Refill();
    LoadKeyPage();
}

void KeyPage::Reload() {
    profiles_.Refill();
    LoadKeyPage();
}

void KeyPage::OnPageEvent(PageEvent event) {
    // An open custom-key dialog lists the macros as they are now.
    if (event == PageEvent::MacrosChanged) dialogs_->MacrosChanged();
    // Each listed event refills the profile list and reloads every key's mark and tip; any other
    // event changes nothing here.
    switch (event) {
        case PageEvent::ProfileChanged:
        case PageEvent::ProfilesChanged:
        case PageEvent::KeysChanged:
        case PageEvent::MacrosChanged:  // tips show macro names
            profiles_.Refill();
            LoadKeyPage();
            break;
        default:
            break;
    }
}

// --- the keyboard view ------------------------------------------------------------------------

void KeyPage::ClearKeyboardView() {
    selectedKey_ = 0;
    if (view_) view_->ClearItem();
}

// place_ is stored even without a view, so that Layout can size the picture later. The page
// re-lays out here only after Build has set panel_.
void KeyPage::PlaceKeyboardView(const LayoutRect&, const WideString& image, int width, int height) {
    // The page places the picture itself: centred, above the profile and function cards.
    place_ = {0, 0, width, height};
    if (!view_) return;
    view_->SetKeyboardImage(image);
    if (panel_) Layout(panelRect_);
}

void KeyPage::AddKeyToView(const LayoutKey& key) {
    if (!view_) return;
    const LayoutRect& r = key.rect;
    view_->AddKeyItem(key.name, key.desc, DWORD(key.code), CRect(r.left, r.top, r.right, r.bottom),
                      key.icon);
}

bool KeyPage::KeyOnLayout(int keyCode) const {
    const std::vector<LayoutKey>& keys = host_.Layout().keys;
    // An empty layout makes every code count as present.
    if (keys.empty()) return true;
    return std::any_of(keys.begin(), keys.end(),
                       [keyCode](const LayoutKey& key) { return key.code == keyCode; });
}

void KeyPage::LoadKeyPage() {
    // The list's mark is cleared first, even when there is no view, so no earlier pick stays
    // marked.
    if (functions_) functions_->SetItemCheckByItemData(0, 0, 0);
    if (!view_) return;
    const ProfileList& profiles = host_.Profiles();
    // Without a selected profile there is nothing to edit.
    const bool editable = profiles.SelectedIndex() >= 0;
    view_->SetEnabled(editable ? 1 : 0);
    if (functions_) functions_->SetEnabled(editable ? 1 : 0);
    view_->ResetAllItemCheck();
    view_->ResetTipKey();
    // Each stored row marks its key and sets its tip; keys without a row keep the cleared state
    // from the resets above.
    for (const KeyMacroData& row : assignments_.Load(profiles.CurrentProfile())) {
        view_->SetKeyCheck(DWORD(row.key_code), 1);
        // For computer-action rows other than profile switching, Store wrote the extra data's id
        // into macro_value, and that id is the value IsActionUnconfirmed checks below.
        keyfn::KeyDescription tip = keyfn::DescribeKey(row, texts_);
        // An imported action that waits for the user's yes says so in its tip.
        if (tip.shown && row.macro_type != kKeySwitchProfile &&
            IsComputerActionType(row.macro_type) &&
            DeviceDatabase::Instance().IsActionUnconfirmed(row.macro_value))
            tip.text += L"\n" + Text(text::kActionUnconfirmedTip);
        if (tip.shown) view_->SetTipKey(DWORD(row.key_code), tip.title, tip.text);
    }
    // The selected key stays selected (ResetAllItemCheck clears the view's selection).
    if (selectedKey_ > 0) {
        // The view selects by item index, so the key's code is searched for among its items.
        // ShowKey then marks the key's function in the list again.
        const std::vector<KeyInfo*> keys = view_->GetKeyItems();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (int(keys[i]->code) == selectedKey_) view_->SetSelectItem(int(i));
        }
        ShowKey(selectedKey_);
    }
    // Repainted once, after all marks and tips are set.
    view_->RepaintKeys();
    AskToConfirmSoon();
}

void KeyPage::OnKeyboardView(UINT code, UINT, LPARAM lParam) {
    // Only left and right clicks act, and a right click opens the menu only when the key could be
    // selected.
    if (code != VN_CLICKED && code != VN_RCLICK) return;
    if (!SelectKey(int(lParam))) return;
    if (code == VN_RCLICK) ShowKeyMenu();
}

bool KeyPage::SelectKey(int keyCode) {
    // A code of 0 or below means no key: the list's mark is cleared and the caller stops.
    selectedKey_ = keyCode > 0 ? keyCode : 0;
    if (selectedKey_ == 0) {
        if (functions_) functions_->SetItemCheckByItemData(0, 0, 0);
        return false;
    }
    // selectedKey_ is positive here, so NoKey cannot come back, and Accept shows the Fn key's
    // message.
    if (!Accept(KeyAssignments::CheckKey(selectedKey_))) {
        // The Fn key cannot be chosen: nothing stays selected that a pick could change.
        selectedKey_ = 0;
        if (view_) {
            view_->SetSelectItem(-1);
            view_->RepaintKeys();
        }
        if (functions_) functions_->SetItemCheckByItemData(0, 0, 0);
        return false;
    }
    ShowKey(selectedKey_);
    return true;
}

void KeyPage::ShowKeyMenu() {
    if (!view_) return;
    // The key's tip balloon would cover the menu (and, shown late, take its activation away).
    if (CKeyboardTips* tips = view_->GetTipsWindow(); tips && tips->IsShown())
        tips->ShowWindow(SW_HIDE);
    // The menu opens where the mouse was released on the view, converted to screen coordinates.
    // The chosen row comes back as kMsgKeyMenu, which OnPageMessage routes.
    CPoint at = view_->GetLastReleasePoint();
    host_.Window().ClientToScreen(&at);
    dialogs_->ShowMenu(at, kMsgKeyMenu,
                       {
                           {kMenuRestore, Text(text::kRestoreDefaultKey)},
                           {kMenuMacro, Text(text::kMacro)},
                           {kMenuShortcut, Text(text::kShortcut)},
                           {kMenuCombination, Text(text::kKeyCombination)},
                           {kMenuProgram, Text(text::kStartProgram)},
                           {kMenuWebPage, Text(text::kOpenWebPage)},
                           {kMenuText, Text(text::kPasteText)},
                           {kMenuSwitchProfile, Text(text::kSwitchProfile)},
                           {kMenuDisable, Text(text::kDisableKey)},
                       });
}

// --- assigning --------------------------------------------------------------------------------

bool KeyPage::Accept(KeyRefusal refusal) {
    // Only None lets the caller go on. NoKey refuses silently, and each other refusal shows its
    // message first.
    switch (refusal) {
        case KeyRefusal::None:
            return true;
        case KeyRefusal::NoKey:
            return false;  // nothing to say: no key was chosen
        case KeyRefusal::FnKey:
            dialogs_->ShowMessage(Text(text::kFnKeyFixed), Text(text::kFnKeyFixedCaption));
            return false;
        case KeyRefusal::TooManyFunctionKeys:
            dialogs_->ShowMessage(Text(text::kTooManyFunctionKeys),
                                  Text(text::kTooManyFunctionKeysCaption));
            return false;
        case KeyRefusal::TooManyMacroKeys:
            dialogs_->ShowMessage(Text(text::kTooManyMacroKeys),
                                  Text(text::kTooManyMacroKeysCaption));
            return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

void KeyPage::OnKeyFunctions(UINT code, UINT, LPARAM) {
    // Only a press on a cell assigns; other notifications from the list are ignored.
    if (code != VN_PRESSED || !functions_) return;
    // A pick needs a key to give it to; the Fn key takes none.
    if (!Accept(KeyAssignments::CheckKey(selectedKey_))) return;
    int reserved = 0, value = 0, value2 = 0, value3 = 0;
    WideString name;
    if (!functions_->GetCurItemData(reserved, value, value2, value3, name)) return;
    KeyFunction function;
    // The list's value decides the stored type: 240 is below 500 and is stored as kKeyCombination,
    // while 512 is stored as kKeyExtendedCombination. The limit is checked for that type before
    // any value is copied.
    function.type = value < kExtendedFunctionCode ? kKeyCombination : kKeyExtendedCombination;
    if (!Accept(assignments_.CheckLimit(host_.Profiles().CurrentProfile(), function.type))) {
        ShowKey(selectedKey_);  // the list marks the stored function again, not the pick
        return;
    }
    function.value = value;
    function.value2 = value2;
    function.value3 = value3;
    function.desc = name;
    StoreAssignment(function);
}

// An empty KeyFunction stores type 0 with no values, through the same path as a pick from the
// list.
void KeyPage::OnRestore(UINT) {
    if (!Accept(KeyAssignments::CheckKey(selectedKey_))) return;
    StoreAssignment(KeyFunction{});
}

// Builds the same row as KeyAssignments::Disable, but goes through StoreAssignment so the view is
// refreshed, other pages are told and the keyboard write is queued.
void KeyPage::OnDisable(UINT) {
    if (!Accept(KeyAssignments::CheckKey(selectedKey_))) return;
    KeyFunction disabled;
    disabled.type = kKeyDisabled;
    disabled.value = 1;
    disabled.desc = Text(text::kDisableKey);
    StoreAssignment(disabled);
}

void KeyPage::OnCustomKey(UINT row) {
    // The key is read once, so the dialog, the reload and the write all use the same code.
    const int key = selectedKey_;
    if (!Accept(KeyAssignments::CheckKey(key))) return;
    static constexpr std::pair<KeyMenuRow, int> kModes[] = {
        {kMenuMacro, kKeyMacro},
        {kMenuShortcut, kKeyShortcut},
        {kMenuCombination, kKeyCombination},
        {kMenuProgram, kKeyStartProgram},
        {kMenuWebPage, kKeyOpenWebPage},
        {kMenuText, kKeyPasteText},
        {kMenuSwitchProfile, kKeySwitchProfile},
    };
    // A row that is not in kModes leaves mode at 0, which CheckLimit passes.
    int mode = 0;
    for (const auto& [menuRow, type] : kModes) {
        if (menuRow == row) mode = type;
    }
    const int profile = host_.Profiles().CurrentProfile();
    if (!Accept(assignments_.CheckLimit(profile, mode))) return;
    // The dialog does the storing itself; when it returns false, nothing is reloaded or written.
    if (!dialogs_->EditKey({key, profile, mode, host_.Profiles().Items()})) return;
    // Other pages are told first, then this page reloads its marks, and the key is queued for
    // writing.
    host_.NotifyPages(this, PageEvent::KeysChanged);
    LoadKeyPage();
    ApplyKey(key);
}

void KeyPage::StoreAssignment(const KeyFunction& function) {
    // The key is copied before Store because a failed store clears selectedKey_, yet ShowKey and
    // ApplyKey must still handle this key.
    const int key = selectedKey_;
    KeyMacroData stored;
    if (assignments_.Store(host_.Profiles().CurrentProfile(), key, function, stored) < 1 && view_) {
        // Nothing stored (restored, or the write failed): the key shows its default state.
        view_->SetSelectItem(-1);
        selectedKey_ = 0;
    }
    // Shows the key's stored state: a row gets its mark and tip, and no row clears both.
    ShowKey(key);
    if (view_) view_->RepaintKeys();
    // Other pages are told and the keyboard write is queued whether or not anything was stored.
    host_.NotifyPages(this, PageEvent::KeysChanged);
    ApplyKey(key);
}

// With no row, an empty description clears the key's tip, and the list's mark goes back to none.
void KeyPage::ShowKey(int keyCode) {
    KeyMacroData row;
    const bool stored = assignments_.Get(host_.Profiles().CurrentProfile(), keyCode, row);
    if (view_) {
        view_->SetKeyCheck(DWORD(keyCode), stored ? 1 : 0);
        const keyfn::KeyDescription tip =
            stored ? keyfn::DescribeKey(row, texts_) : keyfn::KeyDescription{};
        view_->SetTipKey(DWORD(keyCode), tip.title, tip.text);
        view_->KeyDescriptionsChanged();
    }
    if (!functions_) return;
    // The list marks the key's function when it is one of its cells.
    if (stored && (row.macro_type == kKeyCombination || row.macro_type == kKeyExtendedCombination))
        functions_->SetItemCheckByItemData(row.macro_value, row.macro_value2, row.macro_value3);
    else
        functions_->SetItemCheckByItemData(0, 0, 0);
}

// Each change of assignment is sent to the device as a write-keys task for this key code, and the
// wait dialog is shown.
void KeyPage::ApplyKey(int keyCode) {
    host_.QueueTask(Tessarin::kTaskWriteKeys, keyCode);
    host_.ShowWaitDialog();
}
