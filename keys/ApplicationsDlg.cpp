// ApplicationsDlg.cpp — the dialog's controls and its two lists.
#include "keys/ApplicationsDlg.h"

#include "app/DialogLook.h"
#include "app/Language.h"
#include "app/TextNumbers.h"
#include "base/WideFormat.h"
#include "storage/ProfileApplications.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MText.h"

using namespace VornUI;

namespace {

constexpr Color kGreyText = 0xFFA0A0A0;
constexpr DWORD kCardColour = 0x2A1E14;  // 0x00BBGGRR, the cards of the main window's columns

// Compares with profile_apps::SameApplication rather than string equality, so two ids it treats as
// one application count as listed.
bool Listed(const std::vector<WideString>& ids, const WideString& id) {
    for (const WideString& known : ids)
        if (profile_apps::SameApplication(known, id)) return true;
    return false;
}

}  // namespace

ApplicationsDlg::ApplicationsDlg(WideString profileName, std::vector<WideString> open,
                                 std::vector<WideString> chosen)
    : profileName_(std::move(profileName)), open_(std::move(open)), chosen_(std::move(chosen)) {}

// Returns confirmed_, which only the Confirm button sets; Cancel closes with it unchanged.
bool ApplicationsDlg::Run(HWND parent) {
    RunCentred(parent, L"ApplicationsDlg", {kWidth, kHeight});
    return confirmed_;
}

// The base initialisation runs first, then Fill populates whichever of the two lists exist.
int ApplicationsDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    Fill();
    return 1;
}

void ApplicationsDlg::InitUI(CRect client) {
    dialog_look::PaintPopupBackground(*this);
    const int w = client.Width(), h = client.Height();
    // Static captions are made not to respond to the mouse. A failed CreateControl yields null,
    // which each caller that uses the returned control checks.
    auto text = [this](UINT id, CRect place, const WideString& title) {
        auto* control = static_cast<MText*>(CreateControl(L"MText", id, place, title.c_str()));
        if (control) control->SetMouseResponse(0);
        return control;
    };
    auto button = [this](UINT id, CRect place, int number) {
        const WideString title = LoadText(number);
        auto* control = static_cast<MButton*>(CreateControl(L"MButton", id, place, title.c_str()));
        if (control) {
            control->SetImage(L"btn_apply.png", 4);
            dialog_look::MarkButtonWithoutSkin(*this, *control);
        }
        return control;
    };
    const WideString title =
        FormatWide(LoadText(text::kApplicationsTitle).c_str(), profileName_.c_str());
    if (MText* heading = text(kTitle, CRect(20, 12, w - 20, 42), title)) {
        heading->SetTextColor(dialog_look::kAccent);
        heading->SetFontWidth(16);
    }
    if (MText* hint = text(kHint, CRect(20, 44, w - 20, 84), LoadText(text::kApplicationsHint))) {
        hint->SetTextColor(kGreyText);
        hint->SetAlignment(DT_LEFT, DT_TOP);
        hint->EnableMultiLine(1);
    }
    // The two columns share the width left after three 20-pixel margins. With w = 600, half = 270,
    // so the left column spans 20 to 290 and the right one 310 to 580.
    const int half = (w - 60) / 2;
    text(kOpenCaption, CRect(20, 90, 20 + half, 112), LoadText(text::kOpenWindows));
    text(kUsedCaption, CRect(40 + half, 90, w - 20, 112), LoadText(text::kUsedFor));
    // Each list on a card, its rows marked as the profile list marks them.
    for (const auto& [id, place] : {std::pair{kOpenCard, CRect(20, 116, 20 + half, 300)},
                                    std::pair{kUsedCard, CRect(40 + half, 116, w - 20, 300)}}) {
        if (auto* card = static_cast<CArea*>(CreateControl(L"CArea", id, place))) {
            card->SetTransparent(25, 25, kCardColour);
            card->SetMouseResponse(0);
        }
    }
    // Each list sits 4 pixels inside its card, e.g. a card from 20 to 290 holds a list from 24 to
    // 286 when half = 270, so the card shows as a border around it.
    openList_ = static_cast<DListBox*>(
        CreateControl(L"DListBox", kOpenList, CRect(24, 120, 16 + half, 296)));
    usedList_ = static_cast<DListBox*>(
        CreateControl(L"DListBox", kUsedList, CRect(44 + half, 120, w - 24, 296)));
    for (DListBox* list : {openList_, usedList_})
        if (list) list->SetImage(L"icon\\icon_circle.png", 2);
    button(kAddButton, CRect(20, 308, 20 + half, 338), text::kAddApplication);
    button(kRemoveButton, CRect(40 + half, 308, w - 20, 338), text::kRemoveApplication);
    text(kOtherCaption, CRect(20, 352, 190, 380), LoadText(text::kOtherApplication));
    otherEdit_ =
        static_cast<MEdit*>(CreateControl(L"MEdit", kOtherEdit, CRect(190, 350, w - 140, 380)));
    if (otherEdit_) {
        otherEdit_->SetImage(L"img_edit.png", 4);
        otherEdit_->SetLimitText(int(profile_apps::kMaxIdLength));
    }
    button(kOtherAddButton, CRect(w - 130, 350, w - 20, 380), text::kAddApplication);
    button(kConfirmButton, CRect(w - 240, h - 48, w - 130, h - 18), text::kConfirm);
    button(kCancelButton, CRect(w - 120, h - 48, w - 20, h - 18), text::kCancel);
    EnableDialogKeys(kConfirmButton, kCancelButton);
}

// Both lists are rebuilt from scratch. The open list hides any window already chosen, and the used
// list mirrors chosen_ row for row, which lets RemoveSelected turn a row index into a vector
// index.
void ApplicationsDlg::Fill() {
    if (openList_) {
        openList_->DeleteAllItems();
        for (const WideString& id : open_)
            if (!Listed(chosen_, id)) openList_->AddString(id.c_str(), 0, -1);
    }
    if (usedList_) {
        usedList_->DeleteAllItems();
        for (const WideString& id : chosen_) usedList_->AddString(id.c_str(), 0, -1);
    }
}

void ApplicationsDlg::Add(const WideString& id) {
    const WideString clean = profile_apps::Clean(id);
    // The duplicate check runs on the cleaned id, so an id differing only in what Clean removes is
    // not added twice. Fill then also drops the id from the open list.
    if (clean.empty() || Listed(chosen_, clean)) return;
    chosen_.push_back(clean);
    Fill();
}

void ApplicationsDlg::AddSelected() {
    if (!openList_ || openList_->GetCurSel() < 0) return;
    // The row's text is the window id itself, so it goes through the same cleaning and duplicate
    // check as a typed id.
    Add(openList_->GetItemText(openList_->GetCurSel()));
}

void ApplicationsDlg::RemoveSelected() {
    if (!usedList_) return;
    const int selected = usedList_->GetCurSel();
    // No selection, or a row beyond chosen_, leaves the list unchanged.
    if (selected < 0 || selected >= int(chosen_.size())) return;
    chosen_.erase(chosen_.begin() + selected);
    Fill();
}

void ApplicationsDlg::AddTyped() {
    if (!otherEdit_) return;
    const WideString typed = otherEdit_->GetEditText();
    // Text that cleans to empty stays in the box. Anything else clears the box, even when Add
    // skipped it as already listed.
    if (profile_apps::Clean(typed).empty()) return;
    Add(typed);
    otherEdit_->SetEditText(L"");
}

LONG ApplicationsDlg::OnMessage(UINT id, UINT code, UINT, LPARAM) {
    // Only clicks are handled; every other notification is ignored, and 0 is returned for all
    // messages.
    if (code != VN_CLICKED) return 0;
    switch (id) {
        case kAddButton:
            AddSelected();
            break;
        case kRemoveButton:
            RemoveSelected();
            break;
        case kOtherAddButton:
            AddTyped();
            break;
        case kConfirmButton:
            // Adding the typed text first means an id left in the box is kept without pressing its
            // own Add button.
            AddTyped();  // a typed id not yet added counts
            confirmed_ = true;
            DoOK();
            break;
        case kCancelButton:
            // Cancel closes through DoOK just as Confirm does. Only confirmed_ tells them apart,
            // and it stays false here, so Run returns false.
            DoOK();
            break;
        default:
            break;
    }
    return 0;
}
