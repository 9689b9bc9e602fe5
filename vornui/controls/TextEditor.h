// TextEditor.h — the single-line text editing the toolkit draws itself: text, caret and
// selection, key editing with the clipboard, typed text in UTF-16 units (IME commits included),
// character limit, number-only and password modes, alignment and horizontal scrolling. MEdit,
// the list rename editor and the record delay editor each hold one; the host control routes
// input here and draws it inside its own image. UI thread only.
#pragma once

#include <cairo.h>

#include "base/WideString.h"
#include "vornui/MRender.h"
#include "vornui/Types.h"

namespace VornUI {

class TextEditor {
public:
    /// What a key did: nothing for the editor, only moved caret or selection, changed the text,
    /// or asked to finish (Enter) or to cancel (Escape).
    enum class KeyResult { Ignored, Moved, Changed, Enter, Escape };

    /// Replaces the text (cut to the limit and filtered like typed text) and puts the caret at
    /// its end without a selection.
    void SetText(const WideString& text);
    const WideString& GetText() const { return m_text; }

    /// At most `chars` characters (0 or less: no limit). Existing text is not cut.
    void SetLimit(int chars) { m_limit = chars; }
    int GetLimit() const { return m_limit; }
    /// True when the last typed or pasted text did not fit the limit (some or all of it was
    /// dropped).
    bool CutAtLimit() const { return m_cutAtLimit; }
    void SetNumberOnly(bool on) { m_numberOnly = on; }
    void SetPassword(bool on, wchar_t shown = L'*') {
        m_password = on;
        m_passwordChar = shown;
    }
    void SetReadOnly(bool on) { m_readOnly = on; }
    /// 0 left, 1 centre, 2 right; applies while the text fits.
    void SetAlignment(UINT h) { m_hAlign = h; }
    void SetStyle(const TextStyle& style) { m_style = style; }
    const TextStyle& GetStyle() const { return m_style; }

    void SelectAll();
    /// Selection from `anchor` to `caret` (character indexes, clamped).
    void SetSelection(int anchor, int caret);
    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    bool HasSelection() const { return m_caret != m_anchor; }
    WideString GetSelectedText() const;

    /// A key press with its modifiers: arrows, Home, End, Backspace, Delete, Enter, Escape,
    /// Ctrl+A/C/X/V (and Ctrl+Insert, Shift+Insert, Shift+Delete). Ctrl+C/X copy what shows, so
    /// a password never reaches the clipboard.
    KeyResult OnKeyDown(UINT vk, bool ctrl, bool shift);
    /// One typed UTF-16 unit (surrogate halves are joined). Control characters are ignored.
    /// True when the text changed.
    bool OnChar(UINT unit);
    /// Replaces the selection with `text`, filtered and cut to the limit. True when the text
    /// changed.
    bool InsertText(const WideString& text);

    /// The character boundary nearest to `x` when the text is shown in `box`.
    int IndexAt(const CRect& box, int x) const;
    /// A press at `x`: the caret goes there (Shift extends the selection).
    void PressAt(const CRect& box, int x, bool extend);
    /// The mouse dragged to `x` while pressed: the selection follows.
    void DragTo(const CRect& box, int x);
    /// Where the caret shows when the text is drawn in `box` (2 pixels wide, text height).
    CRect CaretRect(const CRect& box) const;
    /// Draws the text, the selection band and, with `caret`, the caret, clipped to `box`.
    void Draw(cairo_t* cr, const CRect& box, Color text, Color selection, bool caret) const;

private:
    WideString Shown() const;
    int PrefixWidth(int chars) const;
    /// X of the text's start in `box`, after alignment and the scroll that keeps the caret in view.
    int TextOrigin(const CRect& box) const;
    WideString Filter(const WideString& text) const;
    void Erase(int from, int to);

    WideString m_text;
    int m_caret = 0;
    int m_anchor = 0;
    int m_limit = 0;
    bool m_cutAtLimit = false;
    bool m_numberOnly = false;
    bool m_password = false;
    wchar_t m_passwordChar = L'*';
    bool m_readOnly = false;
    UINT m_hAlign = 0;
    TextStyle m_style;
    char16_t m_highSurrogate = 0;
    mutable int m_scroll = 0;  // pixels of text scrolled out at the left
};

}  // namespace VornUI

namespace VornUI {

class MControl;

/// Puts the window's blinking caret and the input method's composition box at the editor's
/// caret; `windowBox` is the text box in window coordinates. Call after every edit or move.
void ShowEditorCaret(MControl* host, const TextEditor& editor, const CRect& windowBox,
                     bool startInput);
/// Hides the caret and ends text input for `host`.
void HideEditorCaret(MControl* host);

}  // namespace VornUI
