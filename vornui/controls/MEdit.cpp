// MEdit.cpp — skinned text box with self-drawn editing.
#include "vornui/controls/MEdit.h"

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

// Registers the class with both control factories, which build it with the creation arguments.
VORNUI_REGISTER_CONTROL(MEdit, kBothFactories, new MEdit(parent, id, rect, title, visible, enabled))

MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
    m_frameCount = 4;
    m_fontSize = 14;
    m_textColor = 0xFFFFFFFF;
    m_tabStop = 1;
    // m_state doubles as the face slice returned by GetCurrentSlice; a disabled box starts at 3,
    // the slice that Render also draws with grey text.
    if (!enabled) m_state = 3;
}

MEdit::~MEdit() {
    // The caret is shown only while editing, so it is hidden only then.
    if (m_editing) HideEditorCaret(this);
}

WideString MEdit::GetEditText() const {
    // While editing, the editor holds the live text; the title is only refreshed from it after a
    // change or when editing ends.
    return m_editing ? m_editor.GetText() : m_title;
}

void MEdit::SetEditText(const wchar_t* text) {
    WideString t = text ? text : L"";
    // An unchanged text returns at once; a new one is pushed into the editor and the caret
    // re-placed only while editing.
    if (t == m_title) return;
    m_title = t;
    if (m_editing) {
        m_editor.SetText(t);
        SyncCaret();
    }
}

void MEdit::SetTipInfo(const wchar_t* text) {
    m_tipInfo = text ? text : L"";
    // The placeholder is drawn only when the title is empty, so only then does a new one need a
    // repaint.
    if (m_visible && m_title.empty()) UpdateControl(Look::Changed);
}

void MEdit::SetEditFont(const wchar_t* face, int size, int bold, int, int underline) {
    int style = (bold ? FontStyleBold : 0) | (underline ? FontStyleUnderline : 0);
    // The italic argument is ignored and a size of 0 or less keeps m_fontSize: (L"Arial", 0, 1, 0,
    // 1) gives bold and underline at the current size.
    SetFont(face, size > 0 ? size : m_fontSize, style);
}

int MEdit::SetIconImage(const wchar_t* file, int frames) {
    // Needs a manager to load the image; a failed load leaves any previous icon in place.
    if (!m_manager || !file) return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(file, frames);
    if (!info) return 0;
    m_icon = info;
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

CRect MEdit::IconRect() const {
    if (!m_icon) return {};
    // The icon sits 4 pixels from the right edge, centred vertically: a 100×30 box with a 16×16
    // frame gives (80, 7, 96, 23).
    int w = m_icon->frameWidth, h = m_icon->height;
    int right = m_rect.Width() - 4;
    int top = (m_rect.Height() - h) / 2;
    return CRect(right - w, top, right, top + h);
}

CRect MEdit::GetTextRect() const {
    // A rectangle set with SetTextRect overrides the computed one. Otherwise the text keeps 6
    // pixels from each side and stops 2 pixels left of the icon.
    if (!m_textRect.IsRectEmpty()) return m_textRect;
    CRect r(6, 0, m_rect.Width() - 6, m_rect.Height());
    if (m_icon) r.right = IconRect().left - 2;
    if (m_multiLine) {
        r.DeflateRect(0, 6);
        return r;
    }
    // A single-line band is the taller of font size + 2 and the measured height of "Ag", capped at
    // the control height and centred: height 30, size 14, measured 17 gives rows 6 to 23.
    int band = std::max(m_fontSize + 2, MRender::GetTextBounds(L"Ag", GetTextStyle()).cy);
    band = std::min(band, m_rect.Height());
    r.top = (m_rect.Height() - band) / 2;
    r.bottom = r.top + band;
    return r;
}

CRect MEdit::WindowTextBox() const {
    CRect box = GetTextRect();
    CRect paint = GetPaintRect();
    // The text rectangle is control-relative; the caret needs window coordinates, so it is moved
    // by the paint rectangle's origin.
    box.OffsetRect(paint.left, paint.top);
    return box;
}

void MEdit::SyncCaret(bool startInput) {
    ShowEditorCaret(this, m_editor, WindowTextBox(), startInput);
}

void MEdit::ShowEdit() {
    // Focus is claimed even when editing is already on, so a press on an editing box keeps it
    // focused.
    if (m_readOnly || !m_enabled || !m_visible) return;
    if (m_manager && m_manager->GetFocusControl() != this) m_manager->SetFocusControl(this);
    if (m_editing) return;
    // The editor is set up from the fields at each start, so limits, masks and alignment changed
    // between edits take effect at the next one.
    m_editor.SetLimit(m_limitText);
    m_editor.SetNumberOnly(m_numberOnly != 0);
    m_editor.SetPassword(m_password != 0, m_passwordChar);
    m_editor.SetReadOnly(m_readOnly != 0);
    m_editor.SetAlignment(m_hAlign);
    m_editor.SetStyle(GetTextStyle());
    // The stored text goes in unfiltered by the limit: a longer text set by the program stays
    // whole until the user edits it.
    m_editor.SetLimit(0);
    m_editor.SetText(m_title);
    m_editor.SetLimit(m_limitText);
    // The flag is set before the caret, the repaint and VN_EDITBEGIN, so the parent already sees
    // the box as editing.
    m_editing = 1;
    SyncCaret(true);
    UpdateControl(Look::Changed);
    SendMessageW(VN_EDITBEGIN, 0, 0);
}

void MEdit::HideEdit() {
    // A no-op when not editing, which lets focus loss, disabling, hiding and icon presses call it
    // unconditionally.
    if (!m_editing) return;
    m_editing = 0;
    m_selecting = false;
    HideEditorCaret(this);
    if (m_editor.GetText() != m_title) m_title = m_editor.GetText();
    UpdateControl(Look::Changed);
    // VN_EDITEND is sent even when the text did not change.
    SendMessageW(VN_EDITEND, 0, 0);
}

void MEdit::AfterChange() {
    // Caret moves and selection changes also repaint, but VN_EDITCHANGE goes out only when the
    // text really differs from the title.
    SyncCaret();
    if (m_editor.GetText() != m_title) {
        m_title = m_editor.GetText();
        UpdateControl(Look::Changed);
        SendMessageW(VN_EDITCHANGE, 0, 0);
    } else {
        UpdateControl(Look::Changed);
    }
}

int MEdit::OnControlMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) return 0;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // Drag selection continues only while a press inside the text started it and the left button
    // is still held.
    if (m_selecting && (flags & MK_LBUTTON)) {
        m_editor.DragTo(GetTextRect(), local.x);
        SyncCaret();
        UpdateControl(Look::Changed);
        return 1;
    }
    int inside = m_rect.PtInRect(point);
    // A press (2) holds while the button is down even outside the box; otherwise 1 for hovering
    // and 0 for outside.
    int state = m_state == 2 && (flags & MK_LBUTTON) ? 2 : inside ? 1 : 0;
    int iconState = inside && IconRect().PtInRect(local) ? 1 : 0;
    if (state != m_state || iconState != m_iconState) {
        // Only a change of icon frame asks for Look::Changed; a state change alone uses
        // Look::Same.
        bool restyle = iconState != m_iconState;
        m_state = state;
        m_iconState = iconState;
        UpdateControl(restyle ? Look::Changed : Look::Same);
    }
    return inside;
}

int MEdit::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // An icon press ends editing and shows the pressed icon frame but leaves m_state alone, so the
    // release sends VN_EDITBUTTON and not VN_CLICKED.
    if (IconRect().PtInRect(local)) {
        HideEdit();
        m_iconState = 2;
        UpdateControl(Look::Changed);
        SendMessageW(VN_PARTPRESS, 0, 0);
        return 1;
    }
    m_state = 2;
    if (m_editing) {
        // A press inside the box places the caret; Shift extends the selection.
        m_editor.PressAt(GetTextRect(), local.x, native::IsKeyDown(VK_SHIFT));
        m_selecting = true;
        SyncCaret();
        UpdateControl(Look::Changed);
    } else {
        // The first press only starts editing; the caret is not placed at the press point.
        ShowEdit();
        UpdateControl(Look::Same);
    }
    SendMessageW(VN_PRESSED, 0, 0);
    return 1;
}

int MEdit::OnControlLButtonUp(UINT, CPoint point) {
    // Cleared before the enabled check, so a drag never outlives the button.
    m_selecting = false;
    if (!m_enabled) return 0;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    bool inside = m_rect.PtInRect(point);
    // Releasing on the icon returns it to the hover frame; HideEdit is a no-op if the press
    // already ended editing.
    if (inside && IconRect().PtInRect(local)) {
        HideEdit();
        m_iconState = 1;
        UpdateControl(Look::Changed);
        SendMessageW(VN_EDITBUTTON, 0, 0);
    }
    int was = m_state;
    m_state = inside ? 1 : 0;
    UpdateControl(Look::Same);
    // VN_CLICKED needs both the press (state 2) and the release on the box.
    if (inside && was == 2) SendMessageW(VN_CLICKED, 0, 0);
    return inside ? 1 : 0;
}

int MEdit::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    if (!m_editing) {
        // The focused box starts editing at Enter, F2 or the first typed character.
        const bool typed = key == VK_SPACE || (key >= '0' && key <= 'Z') ||
                           (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
        if (!m_focused || !m_enabled || m_readOnly || (modifiers & ~MOD_MASK_SHIFT) != 0 ||
            !(typed || key == VK_RETURN || key == VK_F1 + 1))
            return 0;
        ShowEdit();
        // A typed key goes on to the editor like any key while editing.
        if (!typed) return 1;
    }
    // Ctrl and Shift are read from the live keyboard state, not from the modifiers argument.
    bool ctrl = native::IsKeyDown(VK_CONTROL), shift = native::IsKeyDown(VK_SHIFT);
    switch (m_editor.OnKeyDown(key, ctrl, shift)) {
        case TextEditor::KeyResult::Ignored:
            // An ignored space, digit or letter still counts as handled; other ignored keys return
            // 0.
            return key == VK_SPACE || (key >= '0' && key <= 'Z') ? 1 : 0;
        case TextEditor::KeyResult::Moved:
            SyncCaret();
            UpdateControl(Look::Changed);
            return 1;
        case TextEditor::KeyResult::Changed:
            AfterChange();
            return 1;
        case TextEditor::KeyResult::Enter:
        // Escape also ends editing through HideEdit, so the edited text is kept, not restored.
        case TextEditor::KeyResult::Escape:
            HideEdit();
            return 1;
    }
    return 1;
}

int MEdit::OnControlChar(UINT ch) {
    // Characters reach the editor only while editing and while character messages are enabled; a
    // character the editor rejects still counts as handled.
    if (!m_editing || !m_charMessage) return 0;
    if (m_editor.OnChar(ch)) AfterChange();
    return 1;
}

int MEdit::SetControlFocus(int focus) {
    MControlFont::SetControlFocus(focus);
    // Losing focus ends editing after the base has recorded the focus change; the result is always
    // 0.
    if (!focus) HideEdit();
    return 0;
}

void MEdit::SetControlTitle(const wchar_t* title) {
    MControlFont::SetControlTitle(title);
    if (m_editing) {
        // The base call stores the new title; the editor is then reloaded from it.
        m_editor.SetText(m_title);
        SyncCaret();
    }
}

void MEdit::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    if (!enabled) HideEdit();
    // Re-enabling resets to state 0 even if the pointer is over the box.
    m_state = enabled ? 0 : 3;
    UpdateControl(Look::Same);
}

void MEdit::SetControlVisible(int visible) {
    // Editing ends while the box still counts as visible, before the base changes visibility.
    if (!visible) HideEdit();
    MControlFont::SetControlVisible(visible);
}

void MEdit::Render(cairo_t* cr, int slice) {
    CRect all(0, 0, m_rect.Width(), m_rect.Height());
    DrawFrameGrid(cr, slice, all, 4);
    CRect box = GetTextRect();
    TextStyle style = GetTextStyle();
    if (m_editing) {
        // 0xFFFFFFFF means no fill; any other value is a COLORREF converted to ARGB.
        if (m_editBkColor != 0xFFFFFFFFu)
            MRender::FillSolidRect(cr, box, ArgbFromColorRef(m_editBkColor));
        m_editor.Draw(cr, box, m_textColor, Manager::GetSelectColor(), false);
    } else if (m_title.empty()) {
        // The placeholder is grey, single-line and either centred or left-aligned; right alignment
        // falls back to left.
        if (!m_tipInfo.empty())
            MRender::DrawTextW(cr, box, m_tipInfo, 0xFF808080, style,
                               (m_hAlign == 1 ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE |
                                   DT_END_ELLIPSIS);
    } else {
        // A password shows one mask character per character: "abc" becomes "***".
        WideString shown = m_password ? WideString(m_title.size(), m_passwordChar) : m_title;
        UINT format = m_multiLine ? DT_WORDBREAK : (DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        // m_hAlign 1 centres, 2 right-aligns and any other value left-aligns.
        format |= m_hAlign == 1 ? DT_CENTER : m_hAlign == 2 ? DT_RIGHT : DT_LEFT;
        Color colour = slice == 3 ? 0xFF808080 : m_textColor;
        MRender::DrawTextW(cr, box, shown, colour, style, format);
    }
    if (m_icon && m_icon->image) {
        CRect icon = IconRect();
        // The icon state picks a frame of the horizontal strip, clamped to the last one: with two
        // frames, the pressed state 2 shows frame 1.
        int frame = std::clamp(m_iconState, 0, m_icon->frames - 1);
        MRender::DrawImage(
            cr, m_icon->image, icon,
            CRect(frame * m_icon->frameWidth, 0, (frame + 1) * m_icon->frameWidth, m_icon->height));
    }
}

}  // namespace VornUI

// --- assistive technologies ------------------------------------------------------------------

namespace VornUI {

WideString MEdit::AccessName() const {
    const WideString set = MControl::AccessName();
    // An unset name, or one equal to the text, is replaced by the placeholder, so the text itself
    // is never given as the name.
    return set.empty() || set == m_title ? m_tipInfo : set;
}

access::StateSet MEdit::AccessStates() const {
    // Every box reports single-line, multi-line ones included, since they are edited as one line.
    access::StateSet states = MControlFont::AccessStates() | access::kSingleLine;
    states |= m_readOnly ? access::kReadOnly : access::kEditable;
    return states;
}

int MEdit::AccessCaret() const {
    // -1 when the box is not being edited.
    return m_editing ? m_editor.GetCaret() : -1;
}

bool MEdit::SetAccessTextContent(const WideString& text) {
    if (!m_enabled || m_readOnly) return false;
    // If ShowEdit refuses, for example on a hidden box, AfterChange still copies the text into the
    // title, but HideEdit does nothing and no VN_EDITEND is sent.
    if (!m_editing) ShowEdit();
    m_editor.SetText(text);
    AfterChange();
    HideEdit();
    access::NameChanged(*this);
    return true;
}

}  // namespace VornUI
