// MenuWnd.h — the skinned context menu: rows (MenuItem) laid out top to bottom, widened for long
// texts, that post the menu's message with the chosen row's identifier to the owner window and
// close; losing activation closes it too. A menu made with `new` frees itself after its window is
// gone, once the modal loop that showed it has returned. UI thread only.
#pragma once

#include <vector>

#include "vornui/MControlFont.h"
#include "vornui/MPopupWnd.h"

namespace VornUI {

/// One row of a menu (or a separator).
class MenuItem : public MControlFont {
public:
    MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"MenuItem"; }

    void SetSeparator(int on) { m_separator = on; }
    int IsSeparator() const { return m_separator; }
    int IsHover() const { return m_state == 1; }
    int GetState() const { return m_state; }
    /// Pixels left free on both sides of the hover fill.
    void SetFrameWidth(int inset) { m_hoverInset = inset; }
    void SetIconWidth(int width) { m_iconWidth = width; }
    void SetHoverColor(Color argb) { m_hoverColor = argb; }
    void SetGroupName(WideString name) { m_groupName = std::move(name); }
    WideString GetGroupName() const { return m_groupName; }
    WideString GetGroupValue() const { return {}; }
    WideString GetValue() const { return m_value; }
    int ResetGroupCheck() { return 1; }
    int SetCheck(int) { return 0; }
    int GetCheck() const { return 0; }
    void SetPopupMenu(void*) {}
    void* GetPopupMenu() const { return nullptr; }
    int IsPopup() const { return 0; }
    void ShowPopupMenu() {}
    void* GetParentMenu() const { return nullptr; }
    /// A separator's texture (skin file, one frame).
    int SetSeparatorImage(const wchar_t* file);

    int GetSliceCount() const override { return m_separator ? 1 : 4; }
    int GetCurrentSlice() const override { return m_separator ? 0 : m_state; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    void SetControlEnabled(int enabled) override;
    /// The keyboard's mark: the focused row shows hovered; Enter or Space chooses it.
    int SetControlFocus(int focus) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    /// What a click does: VN_CLICKED to the menu. Nothing for separators and disabled rows.
    void Choose();

    access::Role AccessRole() const override {
        return m_separator ? access::Role::Separator : access::Role::MenuItem;
    }
    std::vector<access::Action> AccessActions() const override;
    bool DoAccessAction(int index) override;

private:
    int m_state = 0;
    int m_pressed = 0;
    int m_separator = 0;
    int m_iconWidth = 30;
    int m_hoverInset = 0;
    Color m_hoverColor = 0xFFC95100;
    WideString m_groupName = L"Menu Group";
    WideString m_value;
    ImgResInfo* m_separatorImage = nullptr;
};

class MenuWnd : public MPopupWnd {
public:
    explicit MenuWnd(MObject* parent = nullptr);
    ~MenuWnd() override;
    const wchar_t* GetClassNameW() const override { return L"MenuWnd"; }

    /// Makes the menu window at `at` (screen coordinates, used as given). 1 when a window exists.
    int Create(HWND owner, CPoint at, UINT messageId, WideString bkFile, int corner, int width,
               int mode);
    int Create(HWND owner, CPoint at, UINT messageId, UINT bkResId, int corner, int width,
               int mode);
    int Create(HWND owner, CPoint at, UINT messageId);
    /// Adds a row; an empty icon name means none. Always -1.
    int AddMenu(WideString text, UINT id, WideString iconFile, int, int);
    int AddMenu(WideString text, UINT id, int iconResId, int, int);
    int AddSeparator(UINT id, WideString image);
    /// Lays the rows out and resizes the window to them.
    void SetMenuPoint();
    void SetItemTitle(WideString title, WideString newTitle);
    void SetItemVisible(WideString title, int visible);
    void SetItemEnable(WideString title, int enable);
    void SetItemCheck(WideString title, int check);

    /// A row's notification: posts the message with the row identifier to the owner and closes
    /// on VN_CLICKED. Only the first choice is posted. Returns 1.
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    LONG SendMessageToParent(UINT id, UINT code, UINT wParam, LONG lParam) {
        return OnMessage(id, code, wParam, lParam);
    }
    void InitUI(CRect client) override;
    int PostNcDestroy() override;
    /// While the menu shows it holds the mouse, so that a press anywhere else in the program's
    /// windows (its owner is disabled meanwhile) closes it without a choice.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int ShowWindow(int cmdShow) override;
    access::Role AccessRole() const override { return access::Role::Menu; }

    /// Whether the menu deletes itself once its window is destroyed (default 1). A menu that is
    /// not made with `new` must turn this off.
    void SetAutoDelete(int on) { m_autoDelete = on; }
    int GetWidth() const { return m_width; }
    int GetRowHeight() const { return m_rowHeight; }
    /// Number of menu objects alive in the process (for leak checks).
    static int LiveCount();

    // Settings read while laying out rows.
    WideString m_fontName;
    int m_fontSize;
    int m_fontStyle = 0;
    int m_textIndent = 5;
    int m_rowHeight = 35;
    int m_hoverInset = 0;
    int m_topMargin = 6;
    int m_bottomMargin = 6;
    Color m_hoverColor = 0xFF057FAD;

private:
    struct PendingChange {
        enum Kind { Title, Visible, Enable, Check } kind;
        WideString title;
        WideString newTitle;
        int value;
    };
    void ApplyPending(MenuItem* row);
    /// Up and Down move the keyboard's mark through the rows that can be chosen; Escape closes.
    bool OnMenuKey(UINT key);

    UINT m_messageId = 0;
    HWND m_owner = nullptr;
    int m_width = 300;
    int m_chosen = 0;
    int m_autoDelete = 1;
    std::vector<PendingChange> m_pending;
};

}  // namespace VornUI
