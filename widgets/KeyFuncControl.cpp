// KeyFuncControl.cpp — the key function list and its cell table.
#include "widgets/KeyFuncControl.h"

#include <cmath>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// Registers the control with the panel factory, built from the parent, id, rectangle and
// visibility it is given.
VORNUI_REGISTER_CONTROL(KeyFuncControl, kPanelFactory,
                        new KeyFuncControl(parent, id, rect, visible))

namespace {

struct FunctionCell {
    int code;
    const wchar_t* name;
};
// The media, application and browser functions in the order of the icon row. A name is the middle
// of its icon's file name ("icon/icon_<name>.png"), so "web_foreward" keeps the shipped file's
// spelling.
constexpr FunctionCell kFunctions[] = {
    {249, L"pc"},          {242, L"cal"},        {240, L"email"},        {232, L"multimedia"},
    {238, L"playpause"},   {236, L"stop"},       {237, L"pre"},          {239, L"next"},
    {233, L"vol_down"},    {234, L"vol_up"},     {235, L"vol_mute"},     {241, L"home"},
    {246, L"web_refresh"}, {245, L"web_stop"},   {243, L"web_backward"}, {244, L"web_foreward"},
    {248, L"favorites"},   {247, L"web_search"},
};

// Each entry is one fixed key cell: its label, its code and its pixel edges within the control.
struct KeyCell {
    const wchar_t* label;
    int code;
    int left;
    int right;
    int top;
    int bottom;
};

// Keyboard cells with their usage codes and pixel ranges; rows are listed top to bottom and each
// row left to right. Runs of equal keys are generated below.
constexpr KeyCell kTopRow[] = {
    {L"Esc", 41, 0, 36, 38, 66},
    {L"F1", 58, 78, 114, 38, 66},
    {L"F2", 59, 117, 153, 38, 66},
    {L"F3", 60, 156, 192, 38, 66},
    {L"F4", 61, 195, 231, 38, 66},
    {L"F5", 62, 260, 296, 38, 66},
    {L"F6", 63, 299, 335, 38, 66},
    {L"F7", 64, 338, 374, 38, 66},
    {L"F8", 65, 377, 413, 38, 66},
    {L"F9", 66, 442, 478, 38, 66},
    {L"F10", 67, 481, 517, 38, 66},
    {L"F11", 68, 520, 556, 38, 66},
    {L"F12", 69, 559, 595, 38, 66},
    {L"Print", 70, 616, 652, 38, 66},
    {L"Scroll Lock", 71, 655, 691, 38, 66},
    {L"Pause", 72, 694, 730, 38, 66},
};

struct Run {
    const wchar_t* const* labels;
    const int* codes;
    int count;
    int left;
};

// The label and code arrays run in parallel, index for index, and the count handed to run must not
// exceed either array's length.
constexpr const wchar_t* kDigits[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"0"};
constexpr int kDigitCodes[] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr const wchar_t* kQRow[] = {L"Q", L"W", L"E", L"R", L"T", L"Y", L"U", L"I", L"O", L"P"};
constexpr int kQCodes[] = {20, 26, 8, 21, 23, 28, 24, 12, 18, 19};
constexpr const wchar_t* kARow[] = {L"A", L"S", L"D", L"F", L"G", L"H", L"J", L"K", L"L"};
constexpr int kACodes[] = {4, 22, 7, 9, 10, 11, 13, 14, 15};
constexpr const wchar_t* kZRow[] = {L"Z", L"X", L"C", L"V", L"B", L"N", L"M"};
constexpr int kZCodes[] = {29, 27, 6, 25, 5, 17, 16};

// Each tail resumes its row where the generated run ends. For example, the digit run starts at 39
// with a pitch of 39, so "0" sits at 390 to 426 and "-" follows at 429 = 390 + 39.
constexpr KeyCell kNumberRowTail[] = {
    {L"-", 45, 429, 465, 76, 104},       {L"=", 46, 468, 504, 76, 104},
    {L"Back", 42, 507, 595, 76, 104},    {L"Ins", 73, 616, 652, 76, 104},
    {L"Home", 74, 655, 691, 76, 104},    {L"PgUp", 75, 694, 730, 76, 104},
    {L"NumLock", 83, 750, 786, 76, 104}, {L"/", 84, 789, 825, 76, 104},
    {L"*", 85, 828, 864, 76, 104},       {L"-", 86, 867, 903, 76, 104},
};
constexpr KeyCell kQRowTail[] = {
    {L"[", 47, 468, 503, 109, 137},   {L"]", 48, 507, 542, 109, 137},
    {L"\\", 49, 546, 595, 109, 137},  {L"Del", 76, 616, 652, 109, 137},
    {L"End", 77, 655, 691, 109, 137}, {L"PgDn", 78, 694, 730, 109, 137},
    {L"7", 95, 750, 786, 109, 137},   {L"8", 96, 789, 825, 109, 137},
    {L"9", 97, 828, 864, 109, 137},   {L"+", 87, 867, 903, 109, 170},
};
constexpr KeyCell kARowTail[] = {
    {L";", 51, 439, 475, 142, 170},     {L"'", 52, 478, 514, 142, 170},
    {L"Enter", 40, 517, 595, 142, 170}, {L"4", 92, 750, 786, 142, 170},
    {L"5", 93, 789, 825, 142, 170},     {L"6", 94, 828, 864, 142, 170},
};
constexpr KeyCell kZRowTail[] = {
    {L",<", 54, 377, 413, 175, 203},    {L".>", 55, 416, 452, 175, 203},
    {L"/?", 56, 455, 491, 175, 203},    {L"Shift", 229, 494, 595, 175, 203},
    {L"Up", 82, 655, 691, 175, 203},    {L"1", 89, 750, 786, 175, 203},
    {L"2", 90, 789, 825, 175, 203},     {L"3", 91, 828, 864, 175, 203},
    {L"Enter", 88, 867, 903, 175, 236},
};
constexpr KeyCell kBottomRow[] = {
    {L"Ctrl", 224, 0, 50, 208, 236},    {L"Win", 227, 53, 103, 208, 236},
    {L"Alt", 226, 106, 156, 208, 236},  {L"Space", 44, 159, 383, 208, 236},
    {L"Alt", 230, 386, 436, 208, 236},  {L"Win", 231, 439, 489, 208, 236},
    {L"App", 101, 492, 542, 208, 236},  {L"Ctrl", 228, 545, 595, 208, 236},
    {L"Left", 80, 616, 652, 208, 236},  {L"Down", 81, 655, 691, 208, 236},
    {L"Right", 79, 694, 730, 208, 236}, {L"0", 98, 750, 786, 208, 236},
    {L".", 99, 789, 864, 208, 236},
};

constexpr int kKeyWidth = 36;
// The pitch is 3 pixels more than the key width, which leaves a 3-pixel gap between generated
// keys.
constexpr int kKeyPitch = 39;
// Cells wider than this are drawn with a bordered frame grid instead of one stretched frame.
constexpr int kWideCell = 60;
constexpr int kIconSize = 20;

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
    m_tabStop = 1;
}

void KeyFuncControl::AddCell(const WideString& text, int code, CRect rect,
                             const wchar_t* iconName) {
    Cell cell;
    cell.text = text;
    cell.code = code;
    cell.rect = rect;
    // An icon is looked up only for a named cell, and only once the control has a manager.
    if (iconName && m_manager)
        cell.icon =
            m_manager->AddImgResInfo((L"icon//icon_" + WideString(iconName) + L".png").c_str(), 1);
    m_cells.push_back(std::move(cell));
}

void KeyFuncControl::InitItemInfo() {
    // Clearing first lets a second call rebuild the same cells instead of adding them twice; the
    // hover, press and check are reset along with them.
    ClearItems();
    int i = 0;
    for (const FunctionCell& f : kFunctions) {
        // Function cells come first, as indexes 0 to 17, at y 0 to 28, each 43 wide on a 50-pixel
        // step; the last, i = 17, spans 850 to 893. Their text stays empty until SetItemDesc fills
        // it.
        AddCell(L"", f.code, CRect(50 * i, 0, 50 * i + 43, 28), f.name);
        ++i;
    }
    auto cells = [this](const auto& table) {
        for (const KeyCell& k : table)
            AddCell(k.label, k.code, CRect(k.left, k.top, k.right, k.bottom));
    };
    auto run = [this](const wchar_t* const* labels, const int* codes, int count, int left,
                      int top) {
        for (int n = 0; n < count; ++n) {
            // Example: the digit run starts at 39, so "1" spans 39 to 75 and "2" spans 78 to 114.
            int x = left + n * kKeyPitch;
            AddCell(labels[n], codes[n], CRect(x, top, x + kKeyWidth, top + 28));
        }
    };
    cells(kTopRow);
    // The leading key of each row (~, Tab, Caps, Shift) is placed by hand before its run, with
    // widths of 36, 75, 85 and 101.
    AddCell(L"~", 53, CRect(0, 76, 36, 104));
    run(kDigits, kDigitCodes, 10, 39, 76);
    cells(kNumberRowTail);
    AddCell(L"Tab", 43, CRect(0, 109, 75, 137));
    run(kQRow, kQCodes, 10, 78, 109);
    cells(kQRowTail);
    AddCell(L"Caps", 57, CRect(0, 142, 85, 170));
    run(kARow, kACodes, 9, 88, 142);
    cells(kARowTail);
    AddCell(L"Shift", 225, CRect(0, 175, 101, 203));
    run(kZRow, kZCodes, 7, 104, 175);
    cells(kZRowTail);
    cells(kBottomRow);
    if (m_visible) UpdateControl(Look::Changed);
}

void KeyFuncControl::ClearItems() {
    m_cells.clear();
    m_hover = m_pressed = m_checked = -1;
}

void KeyFuncControl::SetItemDesc(int code, const WideString& text) {
    // Only the first cell with the code takes the text; no code appears twice in these tables.
    for (Cell& cell : m_cells) {
        if (cell.code == code) {
            cell.text = text;
            break;
        }
    }
}

void KeyFuncControl::SetItemCheckByItemData(int code, int a, int b) {
    // The hover and press are dropped along with the old check; a code of 0 leaves nothing
    // checked.
    m_hover = m_pressed = m_checked = -1;
    if (code != 0) {
        for (size_t i = 0; i < m_cells.size(); ++i) {
            const Cell& cell = m_cells[i];
            if (cell.code == code && cell.a == a && cell.b == b) {
                m_checked = int(i);
                break;
            }
        }
    }
    UpdateControl(Look::Changed);
}

bool KeyFuncControl::GetCurItemData(int&, int& code, int& a, int& b, WideString& text) {
    // Returns false when nothing is pressed, including after ClearItems or after a press that hit
    // no cell; the first parameter is never written.
    if (m_pressed < 0 || m_pressed >= int(m_cells.size())) return false;
    const Cell& cell = m_cells[size_t(m_pressed)];
    code = cell.code;
    a = cell.a;
    b = cell.b;
    text = cell.text;
    return true;
}

std::vector<KeyFuncControl::Cell> KeyFuncControl::GetCells() {
    return m_cells;
}

CRect KeyFuncControl::CellRect(const Cell& cell) const {
    CRect r = cell.rect;
    // Cell rects are kept relative to the control, and offsetting them by its top-left gives the
    // coordinates mouse points arrive in. Example: on a control at (10, 20), Esc's (0, 38, 36, 66)
    // becomes (10, 58, 46, 86).
    r.OffsetRect(m_rect.left, m_rect.top);
    return r;
}

void KeyFuncControl::RepaintCells(int before, int after) {
    // Only the cells that lost and gained the hover are repainted; -1 and stale indexes are
    // skipped.
    for (int index : {before, after}) {
        if (index >= 0 && index < int(m_cells.size()))
            UpdateControl(CellRect(m_cells[size_t(index)]), Look::Changed);
    }
}

void KeyFuncControl::ClearOwnTooltip() {
    // The tooltip is cleared only while this control owns it, so another control's tooltip is left
    // alone.
    if (m_manager && m_manager->GetTooltipCtrlID() == int(m_id)) m_manager->ClearTooltip();
}

int KeyFuncControl::OnControlMouseMove(UINT, CPoint point) {
    HWND hwnd = GetWindow();
    int old = m_hover;
    // Leaving the control drops the hover and this control's tooltip, and the handler returns 0 as
    // it does for any point outside.
    if (!m_rect.PtInRect(point)) {
        if (hwnd) hwnd->SetCursor(native::SystemCursor::Arrow);
        ClearOwnTooltip();
        m_hover = -1;
        if (old != m_hover) RepaintCells(old, m_hover);
        return 0;
    }
    // While the pointer stays over the hovered cell, only the cursor and, when needed, the tooltip
    // are refreshed, with no repaint.
    if (m_hover >= 0 && m_hover < int(m_cells.size()) &&
        CellRect(m_cells[size_t(m_hover)]).PtInRect(point)) {
        const Cell& cell = m_cells[size_t(m_hover)];
        if (hwnd) hwnd->SetCursor(native::SystemCursor::Hand);
        // Only the icon row explains itself; the key cells are their own label.
        if (cell.code > 231 && !cell.text.empty() && m_manager &&
            (m_manager->GetTooltipCtrlID() != int(m_id) ||
             m_manager->GetTooltipText() != cell.text)) {
            m_manager->SetTooltipCtrlID(int(m_id));
            m_manager->SetTooltip(cell.text.c_str(), CellRect(cell));
        }
        return 1;
    }
    m_hover = -1;
    if (hwnd) hwnd->SetCursor(native::SystemCursor::Arrow);
    ClearOwnTooltip();
    // Otherwise the first cell that contains the point becomes the hover, or -1 when the point is
    // in a gap between cells.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (CellRect(m_cells[i]).PtInRect(point)) {
            m_hover = int(i);
            break;
        }
    }
    if (old != m_hover) RepaintCells(old, m_hover);
    return 1;
}

int KeyFuncControl::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    // The press goes to the cell the last move hovered, not to a fresh hit test of the point, so a
    // press in a gap presses -1.
    PressCell(m_hover);
    return 1;
}

void KeyFuncControl::PressCell(int index) {
    // The index is stored before the notification, so a handler that calls GetCurItemData reads
    // this cell.
    m_pressed = index;
    SendMessageW(VN_PRESSED, UINT(index), 0);
    UpdateControl(Look::Changed);
}

void KeyFuncControl::DrawLabel(cairo_t* cr, const CRect& rect, const WideString& text) {
    // A label wider than its cell ("Scroll Lock" on a 36-pixel key) breaks at its space and
    // shrinks until it fits, as printed keycaps do, instead of running over its neighbours.
    constexpr int kSmallestLabel = 8;
    const int room = rect.Width() - 4;
    TextStyle style{L"", m_fontSize, FontStyleRegular};
    // Sizes step down from the font size to 8. A size whose single line fits stops the loop;
    // otherwise a label with a space is drawn wrapped at the first size whose wrap fits the cell.
    // Example: "Scroll Lock" on a 36-pixel key has 32 pixels of room.
    for (int size = m_fontSize; size >= kSmallestLabel; --size) {
        style.sizePx = size;
        if (MRender::GetTextBounds(text, style).cx <= room) break;
        const CSize wrapped = MRender::GetTextBounds(text, style, DT_WORDBREAK, room);
        if (wrapped.cx <= room && wrapped.cy <= rect.Height() &&
            text.find(L' ') != WideString::npos) {
            MRender::DrawTextW(cr, CRect(rect.left + 2, rect.top, rect.right - 2, rect.bottom),
                               text, m_textColor, style, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
            return;
        }
    }
    // This is reached with the size that fit, or with size 8 when nothing fit; a font size under 8
    // skips the loop and draws at that size.
    MRender::DrawTextW(cr, rect, text, m_textColor, style, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void KeyFuncControl::Render(cairo_t* cr, int) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    // The clip extents, rounded outward, give the area being painted, and cells outside it are
    // skipped.
    const CRect reached(int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)),
                        int(std::ceil(bottom)));
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        if (!cell.rect.Intersects(reached)) continue;
        int index = int(i);
        // A checked or pressed cell uses frame 2, a hovered one frame 1, and any other frame 0, so
        // a press outranks the hover. Example: with frames 40 wide, frame 2 is taken from x 80 to
        // 120.
        int frame = index == m_checked || index == m_pressed ? 2 : index == m_hover ? 1 : 0;
        if (m_imageInfo) {
            if (cell.rect.Width() <= kWideCell) {
                int fw = m_frameWidth, fh = m_frameHeight;
                MRender::DrawImage(cr, m_imageInfo->image, cell.rect,
                                   CRect(frame * fw, 0, (frame + 1) * fw, fh));
            } else {
                // Wide keys such as Space (224 wide) or Tab (75 wide) get the frame grid with an
                // 8-pixel border.
                DrawFrameGrid(cr, frame, cell.rect, 8);
            }
        }
        if (cell.icon && cell.icon->image) {
            // The icon is centred: a 43-by-28 function cell puts its 20-pixel icon 11 pixels in
            // and 4 pixels down.
            int x = cell.rect.left + (cell.rect.Width() - kIconSize) / 2;
            int y = cell.rect.top + (cell.rect.Height() - kIconSize) / 2;
            MRender::DrawImage(cr, cell.icon->image, CRect(x, y, x + kIconSize, y + kIconSize),
                               CRect(0, 0, cell.icon->frameWidth, cell.icon->height));
        } else if (!cell.icon) {
            // A function cell without its icon shows only its face: its text is the description for
            // the tooltip, not a label that fits the cell.
            if (cell.code <= 231) DrawLabel(cr, cell.rect, cell.text);
        }
    }
}

}  // namespace VornUI
