// KeyPageActions.cpp — the key page's keys that run on this computer: carrying them out, saying
// when one cannot run, and the one confirmation the actions of an imported profile wait for.
#include <algorithm>
#include <cstdio>

#include "app/PageHost.h"
#include "app/TextNumbers.h"
#include "base/NumberText.h"
#include "base/WideFormat.h"
#include "keys/ImportedActions.h"
#include "keys/KeyPage.h"
#include "storage/DeviceDatabase.h"
#include "storage/KeyFunctionTypes.h"

void KeyPage::RunKeyAction(int keyCode) {
    KeyMacroData row;
    if (!actions_ || keyCode < 1 ||
        !assignments_.Get(host_.Profiles().CurrentProfile(), keyCode, row) ||
        !IsComputerActionType(row.macro_type)) {
        return;
    }
    DeviceDatabase& database = DeviceDatabase::Instance();
    if (row.macro_type != kKeySwitchProfile && database.IsActionUnconfirmed(row.macro_value)) {
        Tell(Text(text::kActionWaits));
        return;
    }
    WideString desc, param;
    int type = 0;
    database.GetKeyOtherData(row.macro_value, desc, param, type);
    switch (row.macro_type) {
        case kKeyStartProgram:
            if (!actions_->StartProgram(param)) Tell(FormatWide(Text(text::kProgramFailed), param));
            break;
        case kKeyOpenWebPage: {
            // The address as the key was given it (rows of older files keep it only there).
            const WideString address = AddressWithScheme(desc.empty() ? row.macro_desc : desc);
            if (!actions_->OpenAddress(address))
                Tell(FormatWide(Text(text::kAddressFailed), address));
            break;
        }
        case kKeyPasteText:
            actions_->PasteText(desc.empty() ? row.macro_desc : desc);
            break;
        case kKeySwitchProfile:
            profiles_.SwitchTo(ParseDecimal(param));
            break;
        default:
            break;
    }
}

void KeyPage::Tell(const WideString& message) {
    if (host_.WindowVisible())
        host_.ShowNotice(message);
    else
        actions_->Notify(message);
}

void KeyPage::OnShown(bool shown) {
    shown_ = shown;
    if (!shown) return;
    // Coming back to the page asks again about what was declined before.
    declined_.clear();
    AskToConfirmSoon();
}

void KeyPage::AskToConfirmSoon() {
    // Asked from a posted task: a page event or a reload may come in the middle of another
    // control's work, where a modal question must not open.
    if (!shown_ || confirmPending_) return;
    confirmPending_ = true;
    host_.PostToUi([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        confirmPending_ = false;
        ConfirmImportedActions();
    });
}

void KeyPage::ConfirmImportedActions() {
    if (!shown_) return;
    DeviceDatabase& database = DeviceDatabase::Instance();
    std::vector<WaitingAction> waiting =
        WaitingActions(database, host_.Profiles().CurrentProfile());
    std::erase_if(waiting, [this](const WaitingAction& action) {
        return declined_.count(action.macroValue);
    });
    if (waiting.empty()) return;
    const WideString list = ListWaitingActions(
        waiting, [this](int code) { return KeyName(code); },
        [this](int type) {
            return Text(type == kKeyStartProgram  ? text::kActionProgram
                        : type == kKeyOpenWebPage ? text::kActionAddress
                                                  : text::kActionPaste);
        });
    std::vector<int> rows;
    for (const WaitingAction& action : waiting) rows.push_back(action.macroValue);
    if (!dialogs_->ConfirmList(Text(text::kConfirmActionsText) + L"\n\n" + list,
                               Text(text::kConfirmActionsTitle))) {
        declined_.insert(rows.begin(), rows.end());
        return;
    }
    database.ConfirmActions(rows);
    LoadKeyPage();
}

WideString KeyPage::KeyName(int keyCode) const {
    for (const LayoutKey& key : host_.Layout().keys)
        if (key.code == keyCode && !key.name.empty()) return key.name;
    wchar_t code[8];
    std::swprintf(code, 8, L"0x%02X", unsigned(keyCode));
    return code;
}
