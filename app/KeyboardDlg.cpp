// KeyboardDlg.cpp — the main window's construction, frame, home page, layout and start.
#include "app/KeyboardDlg.h"

#include <utility>

#include "app/DialogLook.h"
#include "app/KeyboardChoice.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/SettingsPage.h"
#include "app/SoftwareIdentity.h"
#include "app/TextNumbers.h"
#include "base/TextConvert.h"
#include "lighting/LightColours.h"
#include "platform/Folders.h"
#include "storage/DeviceDatabase.h"
#include "storage/ForbiddenWords.h"
#include "vornui/access/AccessWords.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/NativeWindow.h"

using namespace VornUI;

namespace {

constexpr Color kAccent = dialog_look::kAccent;
// Used for the version and rights lines of the home page.
constexpr Color kGreyText = 0xFF969696;
constexpr Color kNoticeColour = 0xFFFFC04D;  // amber: something changed that the user did not do
constexpr int kTabTransparency = 0;          // the tab strip's background is opaque
// These three names are also returned by FirstPaintPictures, so the warm-up decodes the same files
// that CreateFrame assigns.
constexpr const wchar_t* kBackgroundPicture = L"main_bkg.png";
constexpr const wchar_t* kCaptionPicture = L"pic_caption.png";
constexpr const wchar_t* kLogoPicture = L"logo\\logo.png";

}  // namespace

// Members are built in the order the header declares them, not the order of this list. gate_ and
// link_ exist before catalogue_ and tray_ take them, pages_ before scripting_, and scripting_
// before sdk_, so reordering those declarations would hand out unbuilt objects. Tray commands go
// into OnCommand as window commands.
KeyboardDlg::KeyboardDlg(VirtualKeyboardRequest virtualKeyboard, ExitHandler exit)
    : exit_(std::move(exit)),
      link_(std::move(virtualKeyboard)),
      catalogue_(*this, link_, *this, GetProgramFolder(), GetDataFolder(GetSoftwareName())),
      tray_(
          gate_, [this] { BringBack(); }, [this](int command) { OnCommand(WPARAM(command), 0); }),
      pages_(*this, link_, catalogue_, gate_),
      scripting_(std::make_unique<WindowScripting>(pages_, catalogue_, link_)),
      sdk_(std::make_unique<WindowSdk>(pages_, *scripting_, link_)),
      upgrades_(*this, ToUtf8(GetDataFolder(GetSoftwareName()) + L"temp/"),
                ToUtf8(GetProgramFolder()) + "tessarin-upgrade") {}

// Built only from constants and the page table, so it can run before any window exists. Page rows
// with an empty tab icon add nothing.
std::vector<WideString> KeyboardDlg::FirstPaintPictures() {
    std::vector<WideString> pictures{kBackgroundPicture, kCaptionPicture, kLogoPicture};
    for (const PageRow& row : PageTable())
        if (*row.tabIcon) pictures.emplace_back(row.tabIcon);
    return pictures;
}

// The servers holding pages_ and link_ stop first. The upgrade download and its thread follow,
// then the gate and the device link. The tray item and the keyboard's database go last.
KeyboardDlg::~KeyboardDlg() {
    scripting_->Stop();
    sdk_->Stop();
    upgrades_.Stop();  // a running download ends at once, so its thread stops in time
    upgradeRunner_.Stop();
    gate_.Close();
    link_.Stop();
    tray_.Remove();
    DeviceDatabase::Instance().CloseForDevice();
}

UINT KeyboardDlg::Run() {
    const WideString title = GetSoftwareName();
    // Made hidden and shown by the modal loop once centred, so it never flashes in the corner.
    if (!Create(nullptr, title.c_str(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                CRect(0, 0, kWidth, kHeight))) {
        // A failed Create returns UINT(-1) without entering the modal loop.
        return UINT(-1);
    }
    CenterWindow();
    return ShowModal(SW_SHOW);
}

int KeyboardDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    // The frame is painted first; the catalogue with its database, the tray item and the worker
    // follow on the modal loop's first turn, so the window shows without waiting for them.
    gate_.Post([this] { FinishStart(); });
    return 1;
}

void KeyboardDlg::FinishStart() {
    // The frame is painted synchronously here, because the steps below run on the UI thread and
    // would otherwise hold back the first paint until they finish.
    if (IsWindowVisible()) {
        Invalidate();
        SendMessageW(WM_PAINT);
    }
    // The catalogue is loaded here, before the worker starts and its two first tasks are queued:
    // the software check, then the first connection.
    IdentityStep();
    scripting_->Start();
    scripting_->SetSdkSwitch(sdk_.get());
    if (auto* settings = pages_.Find<SettingsPage>()) settings->SetSdkSwitch(sdk_.get());
    pages_.SetNoticeLine([this](const WideString& text) { ShowNotice(text); });
    sdk_->Start();
    SetMTimer(10);
    link_.StartWorker(*this, pages_);
    link_.QueueTask(Tessarin::kTaskSoftwareCheck);
    link_.QueueTask(Tessarin::kTaskFirstConnection);
    // std::exchange empties afterFirstPaint_ before the loop, so a step that registers another
    // step adds it to the fresh vector, where it does not run now.
    for (const auto& step : std::exchange(afterFirstPaint_, {})) step();
}

void KeyboardDlg::IdentityStep() {
    // The single-instance socket takes the place of a window property; the tray item follows.
    if (m_hWnd && !SetIconFile(ToUtf8(GetProgramFolder()) + "icon/tessarin.png")) {
        const ProgramIcon icon =
            ProgramIcon::Draw();  // opaque, so straight and premultiplied agree
        m_hWnd->SetIcon(reinterpret_cast<const std::uint8_t*>(icon.argb.data()), icon.width,
                        icon.height, icon.width * 4);
    }
    tray_.Add(GetSoftwareName());
    if (auto* page = pages_.Find<SettingsPage>()) {
        // Through these hooks the settings page asks whether the tray item exists and can refresh
        // the close button's tooltip.
        page->SetCloseChoiceHooks(
            {[this] { return tray_.IsAdded(); }, [this] { SetCloseTooltip(); }});
    }
    // Read before LoadCatalogue, which receives it. ScanDevices also reads it when it chooses a
    // keyboard after a scan.
    rememberedKeyboard_ = ReadSettingInt(kRememberedKeyboardSetting);
    catalogue_.LoadCatalogue(rememberedKeyboard_);
    SetUpgradeSources();
    pages_.SetBlockedWords(ForbiddenWords());
}

void KeyboardDlg::InitUI(CRect client) {
    // The words screen readers say for the toolkit's actions, in the program's language.
    access::SetActionWords(
        [](access::Verb verb) { return LoadText(text::kActionWordFirst + int(verb)); });
    // A colour is named by its colour-name index added to the first colour-word text number.
    access::SetColourWords([](DWORD colour) {
        return LoadText(text::kColourWordFirst + int(light::NameColour(colour)));
    });
    m_pm.SetBackColor(0x1D1712, 0x10A8FD);
    // The whole window is a picture with controls on it: a press on the picture, a label or an
    // empty part of a page moves the window.
    m_pm.EnableDragOverDecorations(1);
    // Order matters. pages_.Build creates the panel that CreateHomePage fills, and without that
    // panel nothing is added. MakeDecorationsPassive needs every control created, SetCloseTooltip
    // needs the close button, and UISize places everything last.
    CreateFrame(client);
    pages_.Build();
    CreateHomePage();
    MakeDecorationsPassive();
    SetCloseTooltip();
    UISize(client);
}

void KeyboardDlg::CreateFrame(CRect) {
    // Controls are created with empty rectangles and a null result is skipped; UISize gives each
    // one its place later.
    if (auto* background =
            static_cast<MPicture*>(CreateControl(L"MPicture", kBackground, CRect()))) {
        background->SetImage(kBackgroundPicture, 1);
    }
    for (UINT id : {kBorderLeft, kBorderRight, kBorderTop, kBorderBottom}) {
        if (auto* border = static_cast<CArea*>(CreateControl(L"CArea", id, CRect()))) {
            border->SetTransparent(50, 50, 0xFDA810);
        }
    }
    if (auto* spare = static_cast<CArea*>(CreateControl(L"CArea", kSpareArea, CRect()))) {
        spare->SetTransparent(kTabTransparency, kTabTransparency, 0);
    }
    if (auto* caption = static_cast<MPicture*>(CreateControl(L"MPicture", kCaption, CRect()))) {
        caption->SetImage(kCaptionPicture, 1);
    }
    if (auto* logo = static_cast<MPicture*>(CreateControl(L"MPicture", kLogo, CRect()))) {
        logo->SetImage(kLogoPicture, 1);
    }
    // The name of the keyboard being configured, once the catalogue is read.
    modelName_ = static_cast<MText*>(CreateControl(L"MText", kModelName, CRect()));
    if (modelName_) {
        modelName_->SetFont(nullptr, 20, FontStyleBold);
        modelName_->SetTextColor(kAccent);
        modelName_->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    noticeLine_ = static_cast<MText*>(CreateControl(L"MText", kNoticeLine, CRect(), L"", 0));
    if (noticeLine_) {
        noticeLine_->SetFontWidth(12);
        noticeLine_->SetTextColor(kNoticeColour);
        noticeLine_->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    pageTitle_ = static_cast<MText*>(CreateControl(L"MText", kPageTitle, CRect()));
    if (pageTitle_) pageTitle_->SetFontWidth(22);
    pageIcon_ = static_cast<MPicture*>(CreateControl(L"MPicture", kPageLogo, CRect()));
    if (pageIcon_) pageIcon_->SetImage(kLogoPicture, 1);

    closeButton_ =
        static_cast<CImageButton*>(CreateControl(L"CImageButton", kCloseButton, CRect()));
    if (closeButton_ && !closeButton_->SetImage(L"main_sysbtn_close.png", 4)) {
        closeButton_->SetTitle(L"\u2715");  // drawn as a glyph when the skin lacks the image
        closeButton_->SetFontWidth(18);
    }
    minimiseButton_ =
        static_cast<CImageButton*>(CreateControl(L"CImageButton", kMinimiseButton, CRect()));
    if (minimiseButton_ && !minimiseButton_->SetImage(L"main_sysbtn_min.png", 4)) {
        minimiseButton_->SetTitle(L"\u2013");
        minimiseButton_->SetFontWidth(18);
    }
    if (auto* web =
            static_cast<CImageButton*>(CreateControl(L"CImageButton", kWebsiteButton, CRect()))) {
        web->SetImage(L"main_sysbtn_website.png", 4);
    }
    if (auto* picture =
            static_cast<MPicture*>(CreateControl(L"MPicture", kConnectionPicture, CRect()))) {
        picture->SetImage(L"icon\\mode_usb.png", 1);
    }

    tabBackground_ = static_cast<CArea*>(CreateControl(L"CArea", kTabBackground, CRect(), L"", 0));
    if (tabBackground_)
        tabBackground_->SetTransparent(kTabTransparency, kTabTransparency, 0x251305);
    tabs_.Create(*this, kTabStrip);
}

void KeyboardDlg::CreateHomePage() {
    // The home page's controls belong to the home panel, not the window. That is why
    // MakeDecorationsPassive and UISize reach them through the member pointers rather than by
    // window id.
    MPanel* home = pages_.Panel(kHomePosition);
    if (!home) return;
    connectionLine_ = static_cast<MText*>(home->CreateControl(L"MText", kConnectionLine, CRect()));
    if (connectionLine_) {
        connectionLine_->SetFont(nullptr, 20, FontStyleBold);
        connectionLine_->SetTextColor(kAccent);
        connectionLine_->SetAlignment(DT_CENTER, DT_VCENTER);
        // connectionShown_ is still false here, so the line starts with the no-keyboard text.
        connectionLine_->SetTitle(ConnectionText().c_str());
    }
    deviceList_.Create(*home, kDeviceList);
    versionText_ = static_cast<MText*>(home->CreateControl(L"MText", kVersionText, CRect()));
    if (versionText_) versionText_->SetTextColor(kGreyText);
    rightsNotice_ = static_cast<MText*>(home->CreateControl(L"MText", kRightsNotice, CRect()));
    if (rightsNotice_) {
        rightsNotice_->SetTextColor(kGreyText);
        rightsNotice_->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}

void KeyboardDlg::MakeDecorationsPassive() {
    // Pictures, texts and fills only decorate: they must not become the control under the
    // mouse, or a picture covering the window would take every press meant for a button.
    for (UINT id : {kBackground, kBorderLeft, kBorderRight, kBorderTop, kBorderBottom, kSpareArea,
                    kCaption, kLogo, kModelName, kPageTitle, kPageLogo, kBattery,
                    kConnectionPicture, kTabBackground, kNoticeLine}) {
        // An id with no control on the window is skipped by the null check.
        if (MControl* control = GetControl(id)) control->SetMouseResponse(0);
    }
    for (MControl* control :
         {static_cast<MControl*>(connectionLine_), static_cast<MControl*>(versionText_),
          static_cast<MControl*>(rightsNotice_)}) {
        if (control) control->SetMouseResponse(0);
    }
}

void KeyboardDlg::UISize(CRect client) {
    // Worked for the 1280×720 window: the model name spans x 490 to 790, the close button 1230 to
    // 1260 and the minimise button 1180 to 1210.
    const int w = client.Width(), h = client.Height();
    auto place = [this](UINT id, CRect rect) {
        if (MControl* control = GetControl(id)) control->SetRect(rect);
    };
    place(kBackground, CRect(0, 0, w, h));
    place(kBorderLeft, CRect(0, 0, 1, h));
    place(kBorderRight, CRect(w - 1, 0, w, h));
    place(kBorderTop, CRect(0, 0, w, 1));
    place(kBorderBottom, CRect(0, h - 1, w, h));
    place(kCaption, CRect(1, 1, w - 1, 50));
    place(kModelName, CRect(w / 2 - 150, 10, w / 2 + 150, 40));
    place(kNoticeLine, CRect(w / 2 - 420, 50, w / 2 + 420, 66));  // under the strip's edge
    place(kCloseButton, CRect(w - 50, 20, w - 20, 50));
    place(kMinimiseButton, CRect(w - 100, 20, w - 70, 50));
    place(kTabBackground, CRect(1, 65, 76, h - 1));
    tabs_.Place(CRect(1, 75, 79, h - 10), h);
    // Pages fill x 80 to 1279 and y 65 to 719, right of the tab strip, which spans x 1 to 79 and y
    // 75 to 710.
    pages_.Layout(CRect(80, 65, w - 1, h - 1));

    // With w at 1280, x0 is 460. The connection line spans 460 to 832, and the device list sits
    // directly below it from y 318.
    const int x0 = (w - 360) / 2;
    if (connectionLine_) connectionLine_->SetRect(CRect(x0, 280, x0 + 372, 318));
    deviceList_.Place(CRect(x0, 318, x0 + 372, 580));
    if (versionText_) versionText_->SetRect(CRect(10, h - 40, 170, h - 5));
    if (rightsNotice_) rightsNotice_->SetRect(CRect(w / 2 - 350, h - 40, w / 2 + 350, h - 5));
}

void KeyboardDlg::SetCloseTooltip() {
    if (!closeButton_) return;
    // Only the exit value of exit_mode makes the tip say the program exits; any other value says
    // it hides to the tray.
    const int number =
        ReadSettingInt(L"exit_mode") == kExitModeExit ? text::kExitProgram : text::kHideToTray;
    closeButton_->SetTooltip(LoadText(number).c_str());
    // This also runs through the settings page's close-choice hook, so the page's shown choice and
    // the tooltip stay in step.
    if (auto* page = pages_.Find<SettingsPage>()) page->ShowCloseChoice();
    if (minimiseButton_) minimiseButton_->SetTooltip(LoadText(text::kMinimiseTip).c_str());
}

void KeyboardDlg::ApplyLanguage() {
    tabs_.ApplyTexts();
    SetCloseTooltip();
    if (connectionLine_) connectionLine_->SetTitle(ConnectionText().c_str());
    const int position = pages_.ShownPosition();
    // The title is set only when the shown position has a tab item, using the page table's text
    // for that position.
    if (tabs_.ItemId(position) > 0) SetPageTitle(PageTable()[position].textNumber);
    pages_.ApplyLanguage();
    tray_.ApplyTexts();
    // Laid out again with the current client rectangle after every text has changed.
    UISize(m_rcClient);
}

void KeyboardDlg::OpenKeyboardDatabase(const WideString& dataFolder,
                                       const WideString& keyboardName) {
    DeviceDatabase& database = DeviceDatabase::Instance();
    // The previous keyboard's database is closed before the new one opens, so a keyboard switch
    // never leaves two open.
    database.CloseForDevice();
    database.OpenForDevice(dataFolder, keyboardName);
    // A new database receives its default profiles here; the active one becomes current.
    pages_.DatabaseOpened();
}
