// TextEditor.cpp — self-drawn single-line text editing.
#include "vornui/controls/TextEditor.h"

#include <algorithm>

#include "vornui/VirtualKeys.h"
#include "vornui/native/Clipboard.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

// Drops every unit below 0x20 and DEL, and in number-only mode anything but the ASCII digits.
// SetText and InsertText both pass their text through here, so set text and typed text follow the
// same rules.
WideString TextEditor::Filter(const WideString& text) const {
    WideString out;
    for (wchar_t ch : text) {
        if (ch < 0x20 || ch == 0x7F) continue;  // no line breaks or controls in a one-line box
        if (m_numberOnly && (ch < L'0' || ch > L'9')) continue;
        out.push_back(ch);
    }
    return out;
}

void TextEditor::SetText(const WideString& text) {
    // SetText never sets the flag, even when it cuts below: only typed or pasted text reports a
    // cut.
    m_cutAtLimit = false;
    m_text = Filter(text);
    // The cut happens after filtering. For example, with a limit of 5, "ab\ncdefg" filters to
    // "abcdefg" and is kept as "abcde".
    if (m_limit > 0 && int(m_text.size()) > m_limit) m_text.resize(size_t(m_limit));
    m_caret = m_anchor = int(m_text.size());
    // Resetting the scroll lets TextOrigin work it out again for the new caret at the end.
    m_scroll = 0;
}

void TextEditor::SelectAll() {
    m_anchor = 0;
    m_caret = int(m_text.size());
}

// Anchor and caret are clamped separately, so the anchor may lie after the caret; readers take min
// and max.
void TextEditor::SetSelection(int anchor, int caret) {
    int n = int(m_text.size());
    m_anchor = std::clamp(anchor, 0, n);
    m_caret = std::clamp(caret, 0, n);
}

WideString TextEditor::GetSelectedText() const {
    int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
    return m_text.substr(size_t(a), size_t(b - a));
}

// Needs 0 <= from <= to <= size; the selection collapses at `from`.
void TextEditor::Erase(int from, int to) {
    m_text.erase(size_t(from), size_t(to - from));
    m_caret = m_anchor = from;
}

bool TextEditor::InsertText(const WideString& text) {
    if (m_readOnly) return false;
    WideString add = Filter(text);
    int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
    // Read-only returns above without touching the flag; any other call resets it.
    m_cutAtLimit = false;
    if (m_limit > 0) {
        // Room is the limit minus the length left once the selection is gone. With a limit of 10,
        // 8 characters and 3 selected, room is 10 - 5 = 5, so 7 pasted characters keep 5 and set
        // the flag. max(0) covers text already longer than the limit, which SetLimit leaves uncut.
        int room = std::max(0, m_limit - (int(m_text.size()) - (b - a)));
        if (int(add.size()) > room) {
            add.resize(size_t(room));
            m_cutAtLimit = true;
        }
    }
    if (add.empty()) return false;  // nothing typeable, or no room: the selection stays
    m_text.replace(size_t(a), size_t(b - a), add);
    m_caret = m_anchor = a + int(add.size());
    return true;
}

// A high surrogate is held back until its low half comes. For U+1F600 the units 0xD83D then 0xDE00
// give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half with no held high half is dropped.
bool TextEditor::OnChar(UINT unit) {
    char16_t u = char16_t(unit);
    if (u >= 0xD800 && u <= 0xDBFF) {
        m_highSurrogate = u;
        return false;
    }
    wchar_t ch = u;
    if (u >= 0xDC00 && u <= 0xDFFF) {
        if (!m_highSurrogate) return false;
        ch = wchar_t(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (u - 0xDC00));
    }
    // Any unit that is not a high half clears the held one, so a high half followed by anything
    // else is lost.
    m_highSurrogate = 0;
    if (ch < 0x20 || ch == 0x7F) return false;
    if (m_numberOnly && (ch < L'0' || ch > L'9')) return false;
    return InsertText(WideString(1, ch));
}

TextEditor::KeyResult TextEditor::OnKeyDown(UINT vk, bool ctrl, bool shift) {
    int n = int(m_text.size());
    // The selection bounds are taken once, before any key acts, and the lambdas below use these
    // values.
    int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
    // Clamps to the length taken at entry; without Shift the anchor follows, so the selection
    // collapses.
    auto move = [&](int to) {
        m_caret = std::clamp(to, 0, n);
        if (!shift) m_anchor = m_caret;
        return KeyResult::Moved;
    };
    auto copy = [&] {
        if (a != b) native::SetClipboardText(Shown().substr(size_t(a), size_t(b - a)));
    };
    // In read-only mode a cut still copies but leaves the text, and reports Moved.
    auto cut = [&] {
        if (a == b) return KeyResult::Moved;
        copy();
        if (m_readOnly) return KeyResult::Moved;
        Erase(a, b);
        return KeyResult::Changed;
    };
    auto paste = [&] {
        return InsertText(native::GetClipboardText()) ? KeyResult::Changed : KeyResult::Moved;
    };
    switch (vk) {
        case VK_RETURN:
            return KeyResult::Enter;
        case VK_ESCAPE:
            return KeyResult::Escape;
        case VK_LEFT:
            // With a selection and no Shift, Left lands on its left edge rather than one place
            // past the caret.
            if (!shift && a != b) return move(a);
            return move(m_caret - 1);
        case VK_RIGHT:
            if (!shift && a != b) return move(b);
            return move(m_caret + 1);
        case VK_HOME:
        // The box has one line, so Up and Down act as Home and End.
        case VK_UP:
            return move(0);
        case VK_END:
        case VK_DOWN:
            return move(n);
        case VK_BACK:
            if (m_readOnly) return KeyResult::Moved;
            if (a != b)
                Erase(a, b);
            else if (m_caret > 0)
                Erase(m_caret - 1, m_caret);
            else
                return KeyResult::Moved;
            return KeyResult::Changed;
        case VK_DELETE:
            // Shift+Delete is cut; with Ctrl held as well it falls through to a plain delete.
            if (shift && !ctrl) return cut();
            if (m_readOnly) return KeyResult::Moved;
            if (a != b)
                Erase(a, b);
            else if (m_caret < n)
                Erase(m_caret, m_caret + 1);
            else
                return KeyResult::Moved;
            return KeyResult::Changed;
        case VK_INSERT:
            if (ctrl) {
                copy();
                return KeyResult::Moved;
            }
            if (shift) return paste();
            // Insert alone does nothing; there is no overwrite mode.
            return KeyResult::Ignored;
        default:
            break;
    }
    // The letter shortcuts need Ctrl but ignore Shift, so Ctrl+Shift+A still selects all.
    if (!ctrl) return KeyResult::Ignored;
    switch (vk) {
        case 'A':
            SelectAll();
            return KeyResult::Moved;
        case 'C':
            copy();
            return KeyResult::Moved;
        case 'X':
            return cut();
        case 'V':
            return paste();
        default:
            return KeyResult::Ignored;
    }
}

WideString TextEditor::Shown() const {
    // The mask repeats the character once per unit of text, so widths and caret positions follow
    // the masked text.
    return m_password ? WideString(m_text.size(), m_passwordChar) : m_text;
}

// Every call measures the whole prefix again through MRender.
int TextEditor::PrefixWidth(int chars) const {
    if (chars <= 0) return 0;
    return MRender::GetTextBounds(Shown().substr(0, size_t(chars)), m_style, DT_SINGLELINE).cx;
}

// Text that fits is aligned and never scrolled. Otherwise the scroll keeps the caret within width
// - 2, which leaves room for the 2-pixel caret. For example, with a width of 100, a full width of
// 300 and the caret at 150 with scroll 0, 150 > 98 sets the scroll to 52, and the scroll is
// clamped to 0..202.
int TextEditor::TextOrigin(const CRect& box) const {
    int full = PrefixWidth(int(m_text.size()));
    int width = box.Width();
    if (full <= width) {
        m_scroll = 0;
        if (m_hAlign == 1) return box.left + (width - full) / 2;
        if (m_hAlign == 2) return box.right - full;
        return box.left;
    }
    // Keep the caret inside the box, moving the text as little as possible.
    int caretX = PrefixWidth(m_caret);
    if (caretX - m_scroll > width - 2) m_scroll = caretX - width + 2;
    if (caretX - m_scroll < 0) m_scroll = caretX;
    m_scroll = std::clamp(m_scroll, 0, std::max(0, full - width + 2));
    return box.left - m_scroll;
}

// Checks each boundary in turn and keeps the nearest. Ties keep the lower index because the test
// is strict. Calling TextOrigin may update m_scroll.
int TextEditor::IndexAt(const CRect& box, int x) const {
    int origin = TextOrigin(box);
    int n = int(m_text.size());
    int best = 0, bestDistance = std::abs(x - origin);
    for (int i = 1; i <= n; ++i) {
        int distance = std::abs(x - (origin + PrefixWidth(i)));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void TextEditor::PressAt(const CRect& box, int x, bool extend) {
    m_caret = IndexAt(box, x);
    // Without `extend` the anchor follows, so a plain press collapses the selection.
    if (!extend) m_anchor = m_caret;
}

void TextEditor::DragTo(const CRect& box, int x) {
    m_caret = IndexAt(box, x);
}

CRect TextEditor::CaretRect(const CRect& box) const {
    int x = TextOrigin(box) + PrefixWidth(m_caret);
    // Clamped so a caret at the text's end still shows inside the box.
    x = std::clamp(x, box.left, std::max(box.left, box.right - 2));
    // The height is the taller of the measured "Ag" and the font size plus 2, capped at the box
    // height; the caret is centred vertically.
    int h = std::min(box.Height(),
                     std::max(MRender::GetTextBounds(L"Ag", m_style).cy, m_style.sizePx + 2));
    int top = box.top + (box.Height() - h) / 2;
    return CRect(x, top, x + 2, top + h);
}

void TextEditor::Draw(cairo_t* cr, const CRect& box, Color text, Color selection,
                      bool caret) const {
    if (box.IsRectEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
    cairo_clip(cr);
    int origin = TextOrigin(box);
    WideString shown = Shown();
    if (HasSelection()) {
        int a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
        // The band takes its top and height from the caret, then its left and right from the
        // selection's ends.
        CRect band = CaretRect(box);
        band.left = origin + PrefixWidth(a);
        band.right = origin + PrefixWidth(b);
        MRender::FillSolidRect(cr, band, selection);
    }
    MRender::DrawTextW(
        cr, CRect(origin, box.top, origin + PrefixWidth(int(shown.size())) + 4, box.bottom), shown,
        text, m_style, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (caret) MRender::FillSolidRect(cr, CaretRect(box), text);
    cairo_restore(cr);
}

}  // namespace VornUI

#include "vornui/MControl.h"
#include "vornui/PaintManager.h"

namespace VornUI {

void ShowEditorCaret(MControl* host, const TextEditor& editor, const CRect& windowBox,
                     bool startInput) {
    // Nothing is shown without a host or a paint manager.
    PaintManager* pm = host ? host->GetManager() : nullptr;
    if (!pm) return;
    CRect caret = editor.CaretRect(windowBox);
    pm->SetCaretRect(caret);
    pm->ShowCaret(1);
    // Text input starts only on request and only while the host's window exists.
    if (startInput && native::IsWindow(host->GetWindow()))
        host->GetWindow()->StartTextInput(windowBox);
}

void HideEditorCaret(MControl* host) {
    PaintManager* pm = host ? host->GetManager() : nullptr;
    if (!pm) return;
    pm->ShowCaret(0);
    // The caret rectangle is emptied as well as hidden.
    pm->SetCaretRect(CRect());
    if (native::IsWindow(host->GetWindow())) host->GetWindow()->StopTextInput();
}

}  // namespace VornUI
