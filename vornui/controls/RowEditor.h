// RowEditor.h — the text editor a list control opens inside one of its rows, with the caret, mouse
// and key plumbing the lists share; the list keeps which row is edited, where the box lies, the
// editor's rules and what committing means. UI thread only.
#pragma once

#include "vornui/VirtualKeys.h"
#include "vornui/WindowMessages.h"
#include "vornui/controls/TextEditor.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

class RowEditor {
public:
    /// What a key press asks of the list: not its key, taken with nothing to show, text or caret
    /// changed (repaint), finish with the new text (Enter), or drop it (Escape).
    enum class Key { Unhandled, Handled, Edited, Commit, Cancel };

    TextEditor& Editor() { return m_editor; }
    const TextEditor& Editor() const { return m_editor; }

    /// Editing starts: the caret shows in `box` (window coordinates) and text input begins.
    void Open(MControl* host, const CRect& box) { ShowEditorCaret(host, m_editor, box, true); }
    /// Editing ends: a drag in progress is forgotten and the caret hidden.
    void Close(MControl* host) {
        m_selecting = false;
        HideEditorCaret(host);
    }
    /// Puts the caret back on the editor after the text, the caret or the box moved.
    void Follow(MControl* host, const CRect& box) const {
        ShowEditorCaret(host, m_editor, box, false);
    }

    /// A left press at `window`: inside `hitBox` it places the caret in the text shown in `box`
    /// (Shift extends the selection) and starts a selection drag. True when the press was taken.
    bool Press(MControl* host, const CRect& hitBox, const CRect& box, CPoint window) {
        if (!hitBox.PtInRect(window)) return false;
        m_editor.PressAt(box, window.x, native::IsKeyDown(VK_SHIFT));
        m_selecting = true;
        Follow(host, box);
        return true;
    }
    /// The mouse moved to window x `windowX` with `flags`: during a drag started by Press the
    /// selection follows. True when the move belonged to the drag.
    bool Drag(MControl* host, const CRect& box, UINT flags, int windowX) {
        if (!m_selecting || !(flags & MK_LBUTTON)) return false;
        m_editor.DragTo(box, windowX);
        Follow(host, box);
        return true;
    }
    /// The left button went up; true when that ended a selection drag.
    bool Release() {
        bool wasSelecting = m_selecting;
        m_selecting = false;
        return wasSelecting;
    }

    /// A key press while editing. Letters, digits and Space the editor ignores are still taken so
    /// they do not reach the window's shortcuts.
    Key OnKeyDown(MControl* host, const CRect& box, UINT key) {
        switch (
            m_editor.OnKeyDown(key, native::IsKeyDown(VK_CONTROL), native::IsKeyDown(VK_SHIFT))) {
            case TextEditor::KeyResult::Ignored:
                return key == VK_SPACE || (key >= '0' && key <= 'Z') ? Key::Handled
                                                                     : Key::Unhandled;
            case TextEditor::KeyResult::Moved:
            case TextEditor::KeyResult::Changed:
                Follow(host, box);
                return Key::Edited;
            case TextEditor::KeyResult::Enter:
                return Key::Commit;
            case TextEditor::KeyResult::Escape:
                return Key::Cancel;
        }
        return Key::Unhandled;
    }
    /// A typed UTF-16 unit while editing; true when the text changed (repaint).
    bool OnChar(MControl* host, const CRect& box, UINT unit) {
        if (!m_editor.OnChar(unit)) return false;
        Follow(host, box);
        return true;
    }

private:
    TextEditor m_editor;
    bool m_selecting = false;
};

}  // namespace VornUI
