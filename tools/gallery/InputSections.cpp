// InputSections.cpp — gallery cards of the input controls: the vertical tab strip with its pages,
// the profile and record lists, slider, edit boxes and combo box, context menus and the file
// dialog. With GALLERY_OPEN=menu, combo or file in the environment the gallery opens a context
// menu, a combo drop-down or the save dialog once it shows, for screenshots.
#include <cstdlib>
#include <cstring>
#include <functional>

#include "InputSections.h"
#include "vornui/FileDialog.h"
#include "vornui/MenuWnd.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MSlider.h"
#include "vornui/controls/MTabCtrl.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"
#include "widgets/CRecordList.h"

namespace gallery {
namespace {

using namespace VornUI;

/// A button that runs its action when clicked (the gallery window does not route our ids).
class ActionButton : public MButton {
public:
    ActionButton(MObject* parent, UINT id, CRect rect, const wchar_t* title,
                 std::function<void()> action)
        : MButton(parent, id, rect, title, 1, 1), m_action(std::move(action)) {}
    // The state is read before the base handler runs, since the base call may change it. A click
    // counts only when the button was Pressed and the release lands inside m_rect. The action is
    // posted, not called, so it runs after this mouse handler has returned.
    int OnControlLButtonUp(UINT flags, CPoint point) override {
        bool click = GetState() == Pressed && m_rect.PtInRect(point);
        int result = MButton::OnControlLButtonUp(flags, point);
        if (click && m_action) native::PostTask(m_action);
        return result;
    }

private:
    // Empty when no action is given; the click then does nothing beyond the base button's
    // behaviour.
    std::function<void()> m_action;
};

// Builds the button directly with new, hands it the dialog's manager and appends it to the
// manager's control list so that it is laid out with the other controls. Every action button gets
// id 0, because clicks are handled by the button itself rather than routed by id.
ActionButton* AddAction(MDialog& d, CRect r, const wchar_t* title, std::function<void()> action) {
    auto* b = new ActionButton(static_cast<MObject*>(&d), 0, r, title, std::move(action));
    b->SetManager(&d.m_pm);
    d.m_pm.GetControls().push_back(b);
    b->SetImage(L"btn_apply.png", 4);
    return b;
}

// Substring match on GALLERY_OPEN, so a value such as "menu,file" turns on both the menu and the
// save dialog. The result is false when the variable is unset.
bool OpenOnStart(const char* what) {
    const char* open = std::getenv("GALLERY_OPEN");
    return open && std::strstr(open, what);
}

// Creates a four-entry context menu at a point in screen coordinates and returns quietly when
// Create fails. The modal form waits for the user to choose. The non-modal form is shown without
// activation, so the gallery window keeps its activation.
void ShowMenuAt(MDialog& d, CPoint at, bool modal) {
    auto* menu = new MenuWnd(nullptr);  // frees itself once closed
    if (!menu->Create(d.GetSafeHwnd(), at, 1825, L"", 30, 200, 1)) return;
    menu->AddMenu(L"Copy key function", 201, L"", 0, -1);
    menu->AddMenu(L"Paste key function", 206, L"", 0, -1);
    menu->AddMenu(L"Restore default", 209, L"", 0, -1);
    menu->AddMenu(L"Disable this key (long texts widen the menu)", 202, L"", 0, -1);
    if (modal)
        menu->ShowModal(1);
    else
        menu->ShowWindow(SW_SHOWNOACTIVATE);
}

// Puts an 80-pixel vertical tab strip at the card's left edge. Each of the four tabs gets its own
// page filling the rest of the card, with a label that names it.
void Tabs(MDialog& d, CRect c, unsigned id) {
    auto* strip = static_cast<MTabCtrl*>(d.CreateControl(
        L"MTabCtrl", id, CRect(c.left + 12, c.top + 40, c.left + 92, c.bottom - 12)));
    strip->SetTextColor(0xFFADADAD);
    strip->SetTabCtrlWidth(80);
    strip->SetTabCtrlHeight(80);
    strip->SetTabType(TAB_VERTICAL);
    const wchar_t* icons[] = {L"icon\\tab_home.png", L"icon\\tab_macro.png", L"icon\\tab_light.png",
                              L"icon\\tab_config.png"};
    const wchar_t* texts[] = {L"Home", L"Macro", L"Light", L"Settings"};
    for (int i = 0; i < 4; ++i) {
        CRect pageRect(c.left + 104, c.top + 40, c.right - 12, c.bottom - 12);
        MControl* page = d.CreateControl(L"MTabLayout", id + 10 + i, pageRect);
        // A page is created as a plain control, and the cast to MPanel lets the label be created
        // inside it, so the label belongs to that page.
        auto* label = static_cast<MPanel*>(page)->CreateControl(
            L"MText", id + 20 + i,
            CRect(pageRect.left, pageRect.top, pageRect.right, pageRect.top + 60),
            (WideString(L"Page: ") + texts[i]).c_str());
        static_cast<MText*>(label)->SetTextColor(0xFFE8EEF6);
        strip->InsertItem(UINT(i), texts[i], icons[i], page, 4, 0);
    }
    strip->SetItemWidth(80, 80, 1);
    strip->SetItemHeight(80, 80, 1);
    // Index 1 starts the strip on "Macro".
    strip->SetSelectItem(1);
}

// A 188-pixel editable profile list on the left, with selection 1 ("Gaming"), and a record list
// filling the rest of the card.
void Lists(MDialog& d, CRect c, unsigned id) {
    auto* profiles = static_cast<DListBox*>(d.CreateControl(
        L"DListBox", id, CRect(c.left + 12, c.top + 40, c.left + 200, c.bottom - 12)));
    profiles->SetImage(L"icon\\icon_circle.png", 2);
    profiles->SetEditImage(L"img_edit.png", 4);
    for (const wchar_t* name :
         {L"Profile 1", L"Gaming", L"Office", L"配置文件", L"Night", L"Spare"})
        profiles->AddString(name, -1);
    profiles->m_enableEdit = 1;
    profiles->ScrollTo(0);
    profiles->SetCurSel(1);
    auto* records = static_cast<CRecordList*>(d.CreateControl(
        L"CRecordList", id + 1, CRect(c.left + 210, c.top + 40, c.right - 12, c.bottom - 12)));
    const wchar_t* keys[] = {L"A", L"A", L"Ctrl", L"C", L"C", L"Ctrl"};
    // For i = 0 to 5 the second argument is 2, 3, 2, 3, 2, 2: i % 3 == 2 forces 2 at i = 2 and i =
    // 5, and otherwise odd i gives 3. The last argument runs 10, 25, 40, 55, 70, 85.
    for (int i = 0; i < 6; ++i)
        records->AddString(keys[i], i % 3 == 2 ? 2 : (i % 2 ? 3 : 2), 4, 10 + 15 * i);
    records->SetCurSel(2);
}

void Inputs(MDialog& d, CRect c, unsigned id) {
    auto* slider = static_cast<MSlider*>(d.CreateControl(
        L"MSlider", id, CRect(c.left + 12, c.top + 40, c.right - 12, c.top + 76), L""));
    slider->SetImage(L"img_slider_track.png", 1);
    slider->SetThumbImage(L"img_slider_thumb.png");
    // The slider has a maximum of 4 and is set to 3, with its text hidden.
    slider->m_max = 4;
    slider->m_showText = 0;
    slider->SetProgress(3);
    auto* edit = static_cast<MEdit*>(d.CreateControl(
        L"MEdit", id + 1, CRect(c.left + 12, c.top + 84, c.right - 12, c.top + 116), L""));
    edit->SetImage(L"img_edit.png", 4);
    edit->SetTipInfo(L"Type a name (中文 works)");
    auto* number = static_cast<MEdit*>(d.CreateControl(
        L"MEdit", id + 2, CRect(c.left + 12, c.top + 124, c.left + 90, c.top + 156), L"255"));
    number->SetImage(L"img_edit.png", 4);
    // The number box accepts digits only, up to 3 characters, and starts at "255".
    number->m_numberOnly = 1;
    number->m_limitText = 3;
    number->SetAlignment(1);
    auto* combo = static_cast<MComboBox*>(d.CreateControl(
        L"MComboBox", id + 3, CRect(c.left + 100, c.top + 124, c.right - 12, c.top + 160), L""));
    combo->SetImage(L"img_combobox.png", 4);
    for (const wchar_t* mode :
         {L"Static", L"Breathing", L"Wave", L"Ripple", L"Rainbow", L"Music", L"Screen sync"})
        combo->AddItem(mode, 0);
    combo->SetCurSel(2);
    // The drop-down is posted so that it opens once the window is shown, not while the card is
    // still being built.
    if (OpenOnStart("combo")) native::PostTask([combo] { combo->ShowDropDown(); });
}

// Adds three action buttons stacked at a 46-pixel pitch. The id parameter is unused because
// AddAction gives each button id 0.
void Popups(MDialog& d, CRect c, unsigned) {
    MDialog* dialog = &d;
    AddAction(d, CRect(c.left + 12, c.top + 44, c.right - 12, c.top + 82), L"Context menu",
              [dialog] {
                  CRect r;
                  dialog->GetWindowRect(&r);
                  // The window rectangle is in screen coordinates, so the menu opens 400 pixels
                  // right of and 300 pixels below the window's top-left corner.
                  ShowMenuAt(*dialog, CPoint(r.left + 400, r.top + 300), true);
              });
    // Each lambda captures the filters by value, so every copy stays valid after this function
    // returns.
    std::vector<FileFilter> filters = {{L"Profile files (*.xml)", {L"*.xml"}},
                                       {L"All files", {L"*"}}};
    AddAction(d, CRect(c.left + 12, c.top + 90, c.right - 12, c.top + 128), L"Open a file…",
              [dialog, filters] {
                  FileDialog open(FileDialog::Mode::Open, filters, "");
                  open.Run(dialog->GetSafeHwnd());
              });
    AddAction(d, CRect(c.left + 12, c.top + 136, c.right - 12, c.top + 174), L"Save a file…",
              [dialog, filters] {
                  FileDialog save(FileDialog::Mode::Save, filters, "", L"profile");
                  save.Run(dialog->GetSafeHwnd());
              });
    if (OpenOnStart("file")) {
        native::PostTask([dialog, filters] {
            FileDialog save(FileDialog::Mode::Save, filters, "", L"profile");
            save.Run(dialog->GetSafeHwnd());
        });
    }
    if (OpenOnStart("menu")) {
        native::PostTask([dialog, c] {
            CRect r;
            dialog->GetWindowRect(&r);
            // Adding the card's offsets to the window origin opens the startup menu near the
            // card's own top-left corner, shown without taking activation.
            ShowMenuAt(*dialog, CPoint(r.left + c.left + 40, r.top + c.top + 60), false);
        });
    }
}

}  // namespace

// The page's cards, in layout order; the lists card spans two columns and the tabs card spans two
// rows.
const std::vector<Section>& InputSections() {
    static const std::vector<Section> sections = {
        {L"Tabs and pages", 1, 2, Tabs},
        {L"Profile and record lists", 2, 1, Lists},
        {L"Slider, edit and combo box", 1, 1, Inputs},
        {L"Menus and file dialogs", 1, 1, Popups},
    };
    return sections;
}

}  // namespace gallery
