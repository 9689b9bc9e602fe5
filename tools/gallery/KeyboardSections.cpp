// KeyboardSections.cpp — one card holding the keyboard view fed from the shipped full-size layout,
// the key function list, the device list, the upgrade button, the animated picture, the battery
// gauge, colour swatches and the colour wheel. The card is a panel of its own that answers its
// controls: swatches and the wheel set the painting colour, the mode buttons switch the view.
//
// GALLERY_KEYBOARD_MODE=101|102|103|104 picks the view's first mode; GALLERY_KEYBOARD_TIP=1
// hovers a key so that its tip shows (for screenshots).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KeyboardSections.h"
#include "app/CatalogueFiles.h"
#include "base/NumberText.h"
#include "base/TextConvert.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/controls/BatteryCtrl.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/CGifPicture.h"
#include "vornui/controls/CirclePalette.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MText.h"
#include "vornui/native/InputInjection.h"
#include "vornui/native/MessageLoop.h"
#include "widgets/CDeviceCtrl.h"
#include "widgets/KeyFuncControl.h"
#include "widgets/KeyboardCtrl.h"
#include "widgets/UpgradeButton.h"

namespace gallery {
namespace {

using namespace VornUI;

// Ids 1 and 2 of a panel are its scroll bars; the others follow the program's pages.
constexpr unsigned kView = 67, kFunctions = 120, kDevices = 56, kUpgrade = 194, kGif = 30,
                   kWheel = 107, kPicked = 108, kStatus = 109, kModeButtons = 10, kSwatches = 84;
const DWORD kSwatchColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                0xFF00FF, 0xFFFF00, 0xFFFFFF};

/// The keys of a shipped layout file, as the program reads them (none when it cannot be read).
std::vector<LayoutKey> ReadLayoutKeys(const std::string& path) {
    LayoutInfo layout;
    LayoutSections sections;
    if (!ReadLayoutFile(FromUtf8(path), layout, sections)) return {};
    return layout.keys;
}

CRect ViewRect(const LayoutRect& r) {
    return CRect(r.left, r.top, r.right, r.bottom);
}

/// Light frames of a wave running left to right over the keys.
std::vector<BYTE> WaveFrames(const std::vector<LayoutKey>& keys, int frames) {
    std::vector<BYTE> bytes;
    for (int f = 0; f < frames; ++f)
        for (const LayoutKey& key : keys) {
            double phase = key.rect.left / 1100.0 * 2 * M_PI - f * 2 * M_PI / frames;
            bytes.push_back(BYTE(40 + 215 * (0.5 + 0.5 * std::cos(phase))));
        }
    return bytes;
}

/// A rainbow across the keyboard as Windows colours.
DWORD RainbowAt(int x) {
    double h = x / 1100.0 * 6;
    int sector = int(h) % 6;
    double f = h - std::floor(h);
    int up = int(255 * f), down = 255 - up;
    int r = 0, g = 0, b = 0;
    switch (sector) {
        case 0:
            r = 255;
            g = up;
            break;
        case 1:
            r = down;
            g = 255;
            break;
        case 2:
            g = 255;
            b = up;
            break;
        case 3:
            g = down;
            b = 255;
            break;
        case 4:
            r = up;
            b = 255;
            break;
        default:
            r = 255;
            b = down;
            break;
    }
    return DWORD(r | (g << 8) | (b << 16));
}

/// The card: hears its controls and wires them to each other.
class KeyboardPage : public MPanel {
public:
    KeyboardPage(MObject* parent, CRect rect) : MPanel(parent, 0, rect, 1) {}

    KeyboardCtrl* view = nullptr;
    CColorButton* picked = nullptr;
    MText* status = nullptr;

    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override {
        if (id >= kModeButtons && id < kModeButtons + 4 && code == VN_CLICKED)
            SetMode(int(101 + id - kModeButtons));
        if (id >= kSwatches && id < kSwatches + 7 && code == VN_PRESSED) {
            auto* swatch = static_cast<CColorButton*>(GetControl(id));
            Pick(swatch->GetColor());
        }
        if (id == kWheel && code == VN_COLORCHANGE) Pick(DWORD(lParam));
        if (id == kView && (code == VN_CLICKED || code == VN_RCLICK)) {
            int index = int(wParam);
            Say(index < 0
                    ? L"Clicked beside the keys"
                    : (code == VN_CLICKED ? L"Clicked key code " : L"Right-clicked key code ") +
                          std::to_wstring(lParam));
        }
        if (id == kView && code == VN_KEYRCLICK)
            Say(std::to_wstring(view->GetCheckItemCount()) + L" keys in the frame");
        if (id == kFunctions && code == VN_PRESSED) {
            int reserved = 0, fn = 0, a = 0, b = 0;
            WideString text;
            if (static_cast<KeyFuncControl*>(GetControl(kFunctions))
                    ->GetCurItemData(reserved, fn, a, b, text))
                Say(L"Function " + std::to_wstring(fn) + (text.empty() ? L"" : L" — " + text));
        }
        if (id == kDevices && code == VN_PRESSED)
            Say(L"Keyboard type " +
                std::to_wstring(
                    static_cast<CDeviceCtrl*>(GetControl(kDevices))->GetCurDeviceType()));
        return 0;
    }

    void SetMode(int mode) {
        view->SetKeyboardCtrlMode(mode);
        view->EnableFrameSelect(mode == KeyboardCtrl::ModeSelect ||
                                mode == KeyboardCtrl::ModePaint);
        Say(L"Mode " + std::to_wstring(mode));
    }
    void Pick(DWORD colour) {
        view->SetCustomColor(colour);
        picked->SetColor(colour);
        if (view->GetKeyboardCtrlMode() == KeyboardCtrl::ModeColours)
            view->SetAllSelectColor(colour);
    }
    void Say(const WideString& text) {
        if (status) status->SetTitle(text.c_str());
    }
};

template <typename T>
T* Child(MPanel* page, const wchar_t* cls, unsigned id, CRect r, const wchar_t* title = L"") {
    return static_cast<T*>(page->CreateControl(cls, id, r, title));
}

void KeyboardCard(MDialog& d, CRect c, unsigned) {
    auto* page = new KeyboardPage(static_cast<MObject*>(&d), c);
    page->SetManager(&d.m_pm);
    d.m_pm.GetControls().push_back(page);

    // The full-size keyboard as the program places it: the control as large as the picture.
    std::vector<LayoutKey> keys =
        ReadLayoutKeys(Manager::GetProgramFolder() + "layouts/QL-300.xml");
    if (keys.empty())
        std::fprintf(stderr,
                     "gallery: layouts/QL-300.xml has no keys; the view shows only its picture\n");
    auto* view = Child<KeyboardCtrl>(page, L"KeyboardCtrl", kView,
                                     CRect(c.left + 16, c.top + 40, c.left + 1116, c.top + 360));
    page->view = view;
    view->SetKeyboardImage(L"keyboard\\QL-300.png");
    view->SetWidthAndHeight(1100, 320);
    for (const LayoutKey& key : keys)
        view->AddKeyItem(key.name, key.desc, DWORD(key.code), ViewRect(key.rect), key.icon);
    view->SetTipKey(0x06, L"Macro", L"Copy (Ctrl+C)");
    view->SetTipKey(0x3A, L"Media", L"Play / pause");
    view->EnableKBTips(1);
    for (DWORD code : {0x1A, 0x04, 0x16, 0x07}) view->SetKeyCheck(code, 1);  // W A S D
    for (const LayoutKey& key : keys) view->SetKeyColor(key.code, RainbowAt(key.rect.left));
    view->SetKeyColor(0x29, 0);  // Esc painted off
    std::vector<BYTE> wave = WaveFrames(keys, 24);
    view->SetLightModeData(wave.data(), int(wave.size()));
    view->SetLightSpeed(2);
    view->SetCustomColor(0x0000FF);

    // Right of the keyboard: mode buttons, animated picture, battery, upgrade button.
    const wchar_t* modes[] = {L"101", L"102", L"103", L"104"};
    int rx = c.left + 1130;
    for (int i = 0; i < 4; ++i) {
        auto* b = Child<MButton>(page, L"MButton", kModeButtons + unsigned(i),
                                 CRect(rx + (i % 2) * 54, c.top + 40 + (i / 2) * 38,
                                       rx + 50 + (i % 2) * 54, c.top + 72 + (i / 2) * 38),
                                 modes[i]);
        b->SetImage(L"btn_apply.png", 4);
    }
    auto* gif = Child<CGifPicture>(page, L"CGifPicture", kGif,
                                   CRect(rx + 30, c.top + 130, rx + 78, c.top + 178));
    gif->SetImage(L"loading.gif", 1);
    gif->SetRunState(1, 0);
    gif->AddMTimer();
    auto* upgrade =
        Child<UpgradeButton>(page, L"UpgradeButton", kUpgrade,
                             CRect(rx, c.top + 196, rx + 104, c.top + 230), L"Firmware");
    upgrade->SetImage(L"btn_apply.png", 4);
    upgrade->SetUpgradeStatus(1);
    // The program creates it as an area; here the gallery's background picture would cover one.
    auto* battery = static_cast<BatteryCtrl*>(
        d.CreateControl(L"BatteryCtrl", 9000, CRect(rx + 10, c.top + 250, rx + 104, c.top + 280)));
    battery->SetImage(L"icon\\icon_battery_bkg.png", 1);
    battery->SetBatteryIcon(L"icon\\icon_batteryvalue.png", L"icon\\icon_charge.png");
    battery->SetBatteryInfo(70, 0);
    battery->SetTextColor(0xFFE8EEF6);
    battery->SetFontWidth(12);

    // Below: the key function list.
    auto* functions =
        Child<KeyFuncControl>(page, L"KeyFuncControl", kFunctions,
                              CRect(c.left + 16, c.top + 372, c.left + 920, c.top + 609));
    functions->SetImage(L"img_customkey.png", 4);
    functions->SetTextColor(0xFFFFFFFF);
    functions->SetFontWidth(12);
    functions->InitItemInfo();
    const std::pair<int, const wchar_t*> descriptions[] = {
        {249, L"My computer"},  {242, L"Calculator"},   {240, L"E-mail"},
        {232, L"Media player"}, {238, L"Play / pause"}, {241, L"Home page"}};
    for (const auto& [code, text] : descriptions) functions->SetItemDesc(code, text);
    functions->SetItemCheckByItemData(44, 0, 0);

    // Right of it: the device list, swatches and the wheel.
    int dx = c.left + 940;
    auto* devices = Child<CDeviceCtrl>(page, L"CDeviceCtrl", kDevices,
                                       CRect(dx, c.top + 372, c.right - 16, c.top + 460));
    devices->SetImage(L"img_device_state.png", 2);
    devices->SetTextColor(0xFF10A8FD);
    devices->SetFontWidth(20);
    devices->SetFontStyle(1);
    devices->AddDevice(L"QL-65", 0, 0, 300, true);
    devices->AddDevice(L"QL-300", 0, 0, 301, false);
    devices->SetDeviceState(301, 1);
    for (int i = 0; i < 8; ++i) {
        auto* swatch =
            Child<CColorButton>(page, L"CColorButton", kSwatches + unsigned(i),
                                CRect(dx + i * 36, c.top + 474, dx + 28 + i * 36, c.top + 502));
        swatch->SetGroupName(L"IDC_LIGHT_STC_COLORS");
        if (i < 7)
            swatch->SetColor(kSwatchColours[i]);
        else
            swatch->SetImage(L"btn_colorful.png", 1);
    }
    static_cast<CColorButton*>(page->GetControl(kSwatches))->SetCheck(1);
    auto* wheel = Child<CirclePalette>(page, L"CirclePalette", kWheel,
                                       CRect(dx, c.top + 516, dx + 130, c.top + 646));
    wheel->SetImage(L"img_circlepalette.png", 1);
    page->picked = Child<CColorButton>(page, L"CColorButton", kPicked,
                                       CRect(dx + 150, c.top + 560, dx + 200, c.top + 610));
    page->picked->SetVisibleBorder(true);
    page->picked->SetColor(0x0000FF);
    page->status = Child<MText>(page, L"MText", kStatus,
                                CRect(c.left + 16, c.top + 620, c.left + 920, c.top + 646),
                                L"Hover a key, click, drag a frame, pick a colour");
    page->status->SetTextColor(0xFF8A97A8);

    const char* mode = std::getenv("GALLERY_KEYBOARD_MODE");
    page->SetMode(mode ? std::atoi(mode) : KeyboardCtrl::ModeSelect);
    if (const char* tip = std::getenv("GALLERY_KEYBOARD_TIP"); tip && *tip == '1') {
        // Hover the C key twice (the tip shows on the second move over the same key).
        HWND hwnd = d.GetSafeHwnd();
        CRect cKey;
        for (const LayoutKey& key : keys)
            if (key.code == 0x06) cKey = ViewRect(key.rect);
        CPoint at(view->GetRect().left + (cKey.left + cKey.right) / 2,
                  view->GetRect().top + (cKey.top + cKey.bottom) / 2);
        native::PostTask([hwnd, at] {
            native::InjectMouseMove(hwnd, at.x, at.y);
            native::InjectMouseMove(hwnd, at.x + 2, at.y + 2);
        });
    }
}

}  // namespace

const std::vector<Section>& KeyboardSections() {
    static const std::vector<Section> sections = {
        {L"Keyboard view, key functions, status and colour controls", 4, 3, KeyboardCard},
    };
    return sections;
}

}  // namespace gallery
