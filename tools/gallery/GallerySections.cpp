// GallerySections.cpp — one card per control family of the toolkit.
#include "GallerySections.h"

#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPanel.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"

namespace gallery {
namespace {

using namespace VornUI;

// Creates a control through the dialog's CreateControl by its registered class name and casts the
// result to T without a check, so each caller pairs the class name string with the matching type,
// as in Make<MButton>(d, L"MButton", ...).
template <typename T>
T* Make(MDialog& d, const wchar_t* cls, unsigned id, CRect r, const wchar_t* title = L"") {
    return static_cast<T*>(d.CreateControl(cls, id, r, title));
}

// Adds a caption and returns it for further styling; the default colour and 13-point size give the
// small grey captions, and callers pass other values for titles and body text.
MText* Label(MDialog& d, unsigned id, CRect r, const wchar_t* text, Color colour = 0xFF8A97A8,
             int size = 13) {
    auto* t = Make<MText>(d, L"MText", id, r, text);
    t->SetTextColor(colour);
    t->SetFontWidth(size);
    return t;
}

// Lays out four text buttons in a two-column grid, then four small image buttons and a caption.
// For a 300-pixel card, w = (300 - 32 - 10) / 2 = 129, so i = 3 sits at left + 16 + 139 and top +
// 44 + 48. The section uses ids id to id + 3, id + 10 to id + 13 and id + 20.
void Buttons(MDialog& d, CRect c, unsigned id) {
    const wchar_t* titles[] = {L"Apply", L"Hover", L"Pressed", L"Disabled"};
    const int w = (c.Width() - 32 - 10) / 2;
    for (int i = 0; i < 4; ++i) {
        int x = c.left + 16 + (i % 2) * (w + 10), y = c.top + 44 + (i / 2) * 48;
        auto* b = Make<MButton>(d, L"MButton", id + i, CRect(x, y, x + w, y + 38), titles[i]);
        b->SetImage(L"btn_apply.png", 4);
        b->SetFontWidth(14);
    }
    // Show the four states side by side: the second and third are put into their state.
    auto* hover = static_cast<MButton*>(d.GetControl(id + 1));
    hover->OnControlMouseMove(0, hover->GetRect().CenterPoint());
    auto* pressed = static_cast<MButton*>(d.GetControl(id + 2));
    pressed->OnControlLButtonDown(0, pressed->GetRect().CenterPoint());
    d.GetControl(id + 3)->SetEnabled(0);
    const wchar_t* sys[] = {L"main_sysbtn_website.png", L"main_sysbtn_min.png",
                            L"main_sysbtn_close.png", L"btn_openfile.png"};
    // Each image button is 30 pixels square with a 44-pixel pitch, so i = 3 spans left + 148 to
    // left + 178.
    for (int i = 0; i < 4; ++i) {
        auto* b = Make<CImageButton>(
            d, L"CImageButton", id + 10 + i,
            CRect(c.left + 16 + i * 44, c.top + 148, c.left + 46 + i * 44, c.top + 178));
        b->SetImage(sys[i], 4);
        b->SetTooltip(L"A tooltip drawn by the toolkit");
    }
    Label(d, id + 20, CRect(c.left + 16, c.top + 184, c.right - 16, c.top + 206),
          L"Image buttons: website, minimise, close, open", 0xFF8A97A8, 12);
}

// Stacks three check boxes at a 26-pixel pitch (ids id to id + 2), then a radio group 126 pixels
// below the card top (ids id + 10 to id + 12).
void Checks(MDialog& d, CRect c, unsigned id) {
    const wchar_t* checks[] = {L"Start with the system", L"Show tips", L"Disabled, checked"};
    for (int i = 0; i < 3; ++i) {
        auto* b = Make<CCheckButton>(
            d, L"CCheckButton", id + i,
            CRect(c.left + 16, c.top + 40 + i * 26, c.right - 10, c.top + 62 + i * 26), checks[i]);
        b->SetImage(L"btn_checkbox.png", 8);
        b->SetTextColor(0xFFE8EEF6);
    }
    // The first and third boxes start checked. The third is disabled after it is checked, so it
    // shows the checked and disabled look together.
    static_cast<CCheckButton*>(d.GetControl(id))->SetCheck(1);
    static_cast<CCheckButton*>(d.GetControl(id + 2))->SetCheck(1);
    d.GetControl(id + 2)->SetEnabled(0);
    const wchar_t* radios[] = {L"Hide to tray", L"Exit the program", L"Ask every time"};
    for (int i = 0; i < 3; ++i) {
        auto* r = Make<CRadioButton>(
            d, L"CRadioButton", id + 10 + i,
            CRect(c.left + 16, c.top + 126 + i * 26, c.right - 10, c.top + 148 + i * 26),
            radios[i]);
        r->SetImage(L"btn_radiobox.png", 8);
        // All three radios share one group name, so they form a single set; checking id + 11
        // selects the second one, "Exit the program".
        r->SetGroupName(L"exit_mode");
        r->SetTextColor(0xFFE8EEF6);
    }
    static_cast<CRadioButton*>(d.GetControl(id + 11))->SetCheck(1);
}

// Builds the text samples top to bottom: a bold title, a marked version line, a shadowed line,
// five non-Latin lines and a wrapping paragraph. The ids are id to id + 7 and id + 10.
void Texts(MDialog& d, CRect c, unsigned id) {
    auto* title = Label(d, id, CRect(c.left + 16, c.top + 40, c.right - 16, c.top + 66),
                        L"Keyboard settings", 0xFFFFFFFF, 20);
    title->SetFontStyle(1);
    // The label starts empty; the next call supplies the full text together with the part "1.0.2"
    // inside it.
    auto* mark = Label(d, id + 1, CRect(c.left + 16, c.top + 68, c.right - 16, c.top + 90), L"",
                       0xFFE8EEF6, 14);
    mark->SetTitleMarkText(L"Firmware 1.0.2 is available", L"1.0.2", 0);
    auto* shadow = Label(d, id + 2, CRect(c.left + 16, c.top + 92, c.right - 16, c.top + 112),
                         L"Text with a shadow", 0xFFE8EEF6, 14);
    shadow->EnableShadow(1);
    const wchar_t* languages[] = {L"键盘设置 · 宏 · 灯光", L"Клавиатура · Макросы · Подсветка",
                                  L"Klávesnice · Příliš žluťoučký kůň",
                                  L"Klawiatura · Zażółć gęślą jaźń", L"Klávesnica · Ľadová kôra"};
    // Rows are 20 pixels high at a 22-pixel pitch, so the last (i = 4) ends at top + 224, just
    // above the paragraph that starts at top + 230.
    for (int i = 0; i < 5; ++i)
        Label(d, id + 3 + i,
              CRect(c.left + 16, c.top + 116 + i * 22, c.right - 16, c.top + 136 + i * 22),
              languages[i], 0xFFC9D4E2, 14);
    auto* multi = Label(
        d, id + 10, CRect(c.left + 16, c.top + 230, c.right - 16, c.bottom - 10),
        L"Multi-line text wraps at the control's width and is centred vertically when asked to.",
        0xFF8A97A8, 13);
    multi->EnableMultiLine(1);
}

// One picture fills the card below its title strip with a 12-pixel margin and is stretched to that
// size.
void Pictures(MDialog& d, CRect c, unsigned id) {
    auto* board = Make<MPicture>(d, L"MPicture", id,
                                 CRect(c.left + 12, c.top + 40, c.right - 12, c.bottom - 12));
    board->SetImage(L"keyboard\\QL-65.png", 1);
    board->SetShowMode(ShowStretch, 0);
}

void Colours(MDialog& d, CRect c, unsigned id) {
    auto* wheel = Make<MPicture>(d, L"MPicture", id,
                                 CRect(c.left + 16, c.top + 44, c.left + 146, c.top + 174));
    wheel->SetImage(L"img_circlepalette.png", 1);
    // Nine 24-pixel swatches sit in a 3 × 3 grid at a 32-pixel pitch to the right of the 130-pixel
    // wheel. Swatch 0 loads btn_colorful.png, and swatches 1 to 8 load btn_colorful1.png to
    // btn_colorful8.png.
    for (int i = 0; i < 9; ++i) {
        auto* s = Make<MPicture>(d, L"MPicture", id + 1 + i,
                                 CRect(c.left + 164 + (i % 3) * 32, c.top + 60 + (i / 3) * 32,
                                       c.left + 188 + (i % 3) * 32, c.top + 84 + (i / 3) * 32));
        // The c_str() of the temporary wstring stays valid until this statement ends, which covers
        // the SetImage call.
        s->SetImage(
            i == 0 ? L"btn_colorful.png" : (L"btn_colorful" + std::to_wstring(i) + L".png").c_str(),
            1);
    }
}

void Areas(MDialog& d, CRect c, unsigned id) {
    // One tile per row: the two values and the colour are passed to SetTransparent as they stand,
    // and the text becomes the caption under the tile.
    struct Row {
        int start, end;
        DWORD colour;
        const wchar_t* text;
    };
    const Row rows[] = {{50, 50, 0x78500C, L"50 % tint"},
                        {0, 100, 0xFDA810, L"ramp"},
                        {0, 0, 0x3A2A1E, L"opaque, framed"}};
    // Three equal tiles with 10-pixel gaps between them. For a 300-pixel card, w = (300 - 32 - 20)
    // / 3 = 82, so the tiles start at left + 16, left + 108 and left + 200.
    const int w = (c.Width() - 32 - 20) / 3;
    for (int i = 0; i < 3; ++i) {
        CRect r(c.left + 16 + i * (w + 10), c.top + 44, c.left + 16 + i * (w + 10) + w,
                c.top + 124);
        auto* a = static_cast<CArea*>(d.CreateControl(L"CArea", id + i, r));
        a->SetTransparent(rows[i].start, rows[i].end, rows[i].colour);
        // Only the third tile gets a frame, matching its "opaque, framed" caption.
        if (i == 2) a->SetFrame(1, 0xFF10A8FD);
        Label(d, id + 10 + i, CRect(r.left, r.bottom + 4, r.right, r.bottom + 24), rows[i].text,
              0xFF8A97A8, 12);
    }
}

// Fills a panel with eight check rows that are taller than the panel, so it has content to scroll.
void Panel(MDialog& d, CRect c, unsigned id) {
    CRect inner(c.left + 12, c.top + 40, c.right - 12, c.bottom - 12);
    auto* panel = Make<MPanel>(d, L"MPanel", id, inner);
    // Eight rows at a 40-pixel pitch starting 8 pixels down give 8 + 7 × 40 + 28 = 316 pixels of
    // content; 40 × 8 + 8 = 328 adds room below the last row.
    panel->SetVirtualHeight(40 * 8 + 8);
    for (int i = 0; i < 8; ++i) {
        // The rows are created through the panel, not the dialog, so they belong to it; their
        // rectangles are still in window coordinates, offset from inner. Their right edge stops 20
        // pixels short of the panel.
        auto* row = static_cast<CCheckButton*>(
            panel->CreateControl(L"CCheckButton", id + 1 + i,
                                 CRect(inner.left + 8, inner.top + 8 + i * 40, inner.right - 20,
                                       inner.top + 36 + i * 40),
                                 (L"Profile " + std::to_wstring(i + 1)).c_str()));
        row->SetImage(L"btn_checkbox.png", 8);
        row->SetTextColor(0xFFE8EEF6);
    }
    // The panel starts scrolled by 30 so that the gallery shows it already moved.
    panel->ScrollTo(30);
}

// Shows five tab icons as 36-pixel image buttons at a 52-pixel pitch, then twelve 30-pixel icons
// in two rows of six at a 44 × 34 pitch.
void Icons(MDialog& d, CRect c, unsigned id) {
    const wchar_t* icons[] = {L"icon\\tab_home.png", L"icon\\tab_customkey.png",
                              L"icon\\tab_macro.png", L"icon\\tab_light.png",
                              L"icon\\tab_config.png"};
    for (int i = 0; i < 5; ++i) {
        auto* b = Make<CImageButton>(
            d, L"CImageButton", id + i,
            CRect(c.left + 16 + i * 52, c.top + 44, c.left + 52 + i * 52, c.top + 80));
        b->SetImage(icons[i], 4);
    }
    const char* names[] = {"pc",  "cal",  "email",    "multimedia", "playpause", "stop",
                           "pre", "next", "vol_down", "vol_up",     "vol_mute",  "home"};
    for (int i = 0; i < 12; ++i) {
        auto* p = Make<MPicture>(d, L"MPicture", id + 10 + i,
                                 CRect(c.left + 16 + (i % 6) * 44, c.top + 96 + (i / 6) * 34,
                                       c.left + 46 + (i % 6) * 44, c.top + 126 + (i / 6) * 34));
        // The names are ASCII, so widening them byte by byte into a wstring gives the same
        // characters.
        std::string n = names[i];
        p->SetImage((L"icon//icon_" + std::wstring(n.begin(), n.end()) + L".png").c_str(), 1);
    }
}

void Frames(MDialog& d, CRect c, unsigned id) {
    // A message box face: the prompt background stretched as a nine-grid with 30-pixel corners.
    CRect box(c.left + 16, c.top + 40, c.left + 16 + (c.Width() - 48) / 2, c.bottom - 14);
    auto* prompt = Make<MPicture>(d, L"MPicture", id, box);
    prompt->SetImage(L"bk_prompt.png", 1);
    prompt->SetShowMode(ShowFrame, 30);
    Label(d, id + 1, CRect(box.left + 16, box.top + 16, box.right - 16, box.top + 40),
          L"Reset every key?", 0xFFFFFFFF, 15);
    Label(d, id + 2, CRect(box.left + 16, box.top + 42, box.right - 16, box.top + 62),
          L"The profile keeps its name.", 0xFF8A97A8, 12);
    // The 80 × 34 OK button is inset 16 pixels from the box's bottom-right corner.
    auto* ok = Make<MButton>(
        d, L"MButton", id + 3,
        CRect(box.right - 96, box.bottom - 50, box.right - 16, box.bottom - 16), L"OK");
    ok->SetImage(L"btn_apply.png", 4);
    // Catalogued keyboards: present (frame 1) and absent (frame 0).
    CRect rows(box.right + 16, c.top + 40, c.right - 16, c.bottom - 14);
    const wchar_t* names[] = {L"QL-65", L"QL-300"};
    // Each device row is 38 pixels high at a 50-pixel pitch. The name label reuses the row's own
    // rectangle, so the text lies on the picture, bold and coloured by whether the device is
    // present.
    for (int i = 0; i < 2; ++i) {
        auto* row =
            Make<MPicture>(d, L"MPicture", id + 10 + i,
                           CRect(rows.left, rows.top + i * 50, rows.right, rows.top + 38 + i * 50));
        row->SetImage(L"img_device_state.png", 2);
        row->SetShowMode(ShowFrame, 12);
        row->SetFrame(i == 0 ? 1 : 0);
        auto* name =
            Label(d, id + 20 + i, row->GetRect(), names[i], i == 0 ? 0xFF10A8FD : 0xFF5C6573, 16);
        name->SetAlignment(1, 4);
        name->SetFontStyle(1);
    }
}

}  // namespace

// The table is built once on the first call and then returned by reference. The columns and rows
// fields give each card's span: the picture and frame cards span two columns, and the text card
// spans two rows.
const std::vector<Section>& GallerySections() {
    static const std::vector<Section> sections = {
        {L"Buttons", 1, 1, Buttons},
        {L"Check boxes and radio groups", 1, 1, Checks},
        {L"Text", 1, 2, Texts},
        {L"Keyboard picture", 2, 1, Pictures},
        {L"Colours", 1, 1, Colours},
        {L"Translucent areas", 1, 1, Areas},
        {L"Scrolling panel", 1, 1, Panel},
        {L"Icons", 1, 1, Icons},
        {L"Nine-grid frames", 2, 1, Frames},
    };
    return sections;
}

}  // namespace gallery
