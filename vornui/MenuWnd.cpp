// MenuWnd.cpp — context menus and their rows.
#include "vornui/MenuWnd.h"

#include <algorithm>
#include <set>

#include "vornui/ControlFactory.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessWords.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

// Implements the skinned popup menu. MenuItem rows keep a state (0 normal, 1 hover, 2 pressed, 3
// disabled) that picks the painted slice, and they send VN_CLICKED to the menu. MenuWnd makes rows
// through the control factory, stacks them and resizes its window to fit, and turns the first
// click into a message posted to the owner. Title, visibility and enable changes are queued by row
// title and replayed on rows as they are added and again in InitUI. A self-deleting menu defers
// its delete to a posted task guarded by a set, so an earlier direct delete cancels that task.
VORNUI_REGISTER_CONTROL(MenuItem, kBothFactories,
                        new MenuItem(parent, id, rect, title, visible, enabled))

// --- rows ------------------------------------------------------------------------------------

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                   int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
    m_vAlign = 4;
    // Render uses the frame numbered by the slice only below this count, so the disabled slice 3
    // draws frame 0.
    m_frameCount = 3;
    // State 3 is the disabled look; Render greys the title for slice 3.
    if (!enabled) m_state = 3;
}

int MenuItem::SetSeparatorImage(const wchar_t* file) {
    // Needs a paint manager to load the image; a null or empty name leaves any earlier texture in
    // place.
    if (!m_manager || !file || !*file) return 0;
    m_separatorImage = m_manager->AddImgResInfo(file, 1);
    return m_separatorImage ? 1 : 0;
}

void MenuItem::Render(cairo_t* cr, int slice) {
    int w = m_rect.Width(), h = m_rect.Height();
    if (m_separator) {
        if (m_separatorImage && m_separatorImage->image) {
            int ih = m_separatorImage->height;
            // Centres the texture strip in the row: h = 4 and ih = 2 give y = 1.
            int y = (h - ih) / 2;
            cairo_save(cr);
            cairo_rectangle(cr, 0, y, w, ih);
            cairo_clip(cr);
            cairo_pattern_t* texture = cairo_pattern_create_for_surface(m_separatorImage->image);
            cairo_pattern_set_extend(texture, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t shift;
            // Shifting the pattern by -y makes the texture's first line fall on y instead of on
            // the row's top.
            cairo_matrix_init_translate(&shift, 0, -y);
            cairo_pattern_set_matrix(texture, &shift);
            cairo_set_source(cr, texture);
            cairo_paint(cr);
            cairo_pattern_destroy(texture);
            cairo_restore(cr);
        }
        return;
    }
    // Hover and pressed rows get the same fill, inset on both sides by m_hoverInset.
    if (slice == 1 || slice == 2)
        MRender::FillSolidRect(cr, CRect(m_hoverInset, 0, w - m_hoverInset, h), m_hoverColor);
    if (m_imageInfo && m_imageInfo->image) {
        int frame = slice < m_frameCount ? slice : 0;
        // The icon is centred within the icon column of width m_iconWidth.
        DrawFrame(cr, frame, (m_iconWidth - m_frameWidth) / 2, (h - m_frameHeight) / 2);
    }
    if (!m_title.empty())
        MRender::DrawTextW(cr, CRect(m_iconWidth, 0, w, h), m_title,
                           slice == 3 ? 0xFE808080 : 0xFFFFFFFF, GetTextStyle(),
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

int MenuItem::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled || m_separator) return 0;
    // During a press the row keeps its pressed look and claims the move even when the pointer has
    // left.
    if (m_pressed) return 1;
    int state = m_rect.PtInRect(point) ? 1 : 0;
    if (state != m_state) {
        m_state = state;
        UpdateControl(Look::Same);
    }
    // Returns 1 only while the pointer is over the row.
    return state;
}

int MenuItem::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || m_separator || !m_rect.PtInRect(point)) return 0;
    m_pressed = 1;
    m_state = 2;
    UpdateControl(Look::Same);
    return 1;
}

int MenuItem::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled || m_separator) return 0;
    int was = m_state;
    bool pressed = m_pressed != 0;
    m_pressed = 0;
    m_state = m_rect.PtInRect(point) ? 1 : 0;
    if (m_state != was) UpdateControl(Look::Same);
    // A click needs the press to have started on this row (state 2) and the release to land inside
    // it; releasing outside only drops the look.
    if (pressed && was == 2 && m_state == 1) SendMessageW(VN_CLICKED, 0, 0);
    return 1;
}

int MenuItem::SetControlFocus(int focus) {
    MControlFont::SetControlFocus(focus);
    // Focus is shown as hover, except during a mouse press so that press keeps its look.
    if (m_enabled && !m_separator && !m_pressed) {
        m_state = focus ? 1 : 0;
        UpdateControl(Look::Same);
    }
    return 0;
}

int MenuItem::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
    if (MControlFont::OnControlKeyDown(key, repeat, modifiers)) return 1;
    // Only the focused row reacts, and only to unmodified Enter or Space.
    if (!m_focused || modifiers != 0 || (key != VK_RETURN && key != VK_SPACE)) return 0;
    Choose();
    return 1;
}

void MenuItem::Choose() {
    if (m_enabled && !m_separator) SendMessageW(VN_CLICKED, 0, 0);
}

std::vector<access::Action> MenuItem::AccessActions() const {
    if (m_separator) return {};
    return {access::MakeAction(access::Verb::Click)};
}

bool MenuItem::DoAccessAction(int index) {
    if (index != 0 || !m_enabled || m_separator) return false;
    Choose();
    return true;
}

void MenuItem::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    // Enabling or disabling cancels a press in progress and resets the look.
    m_pressed = 0;
    m_state = enabled ? 0 : 3;
    UpdateControl(Look::Same);
}

// --- menu ------------------------------------------------------------------------------------

namespace {
// Incremented by each MenuWnd constructor and decremented by each destructor.
int g_liveMenus = 0;  // UI thread

/// Menus whose window is gone and that wait for their deletion task. A menu deleted by its
/// owner before the task runs leaves the set, so the task never touches a dead object.
std::set<MenuWnd*>& DoomedMenus() {
    static std::set<MenuWnd*> menus;  // UI thread only
    return menus;
}
}  // namespace

int MenuWnd::LiveCount() {
    return g_liveMenus;
}

MenuWnd::MenuWnd(MObject* parent)
    : m_fontName(Manager::GetFontName()), m_fontSize(Manager::m_fontwidth) {
    m_parentObject = parent;
    ++g_liveMenus;
}

MenuWnd::~MenuWnd() {
    DoomedMenus().erase(this);
    m_autoDelete = 0;  // the window's last messages must not schedule another deletion
    if (HasWindow()) DestroyWindow();
    m_pm.DestroyData();
    --g_liveMenus;
}

int MenuWnd::Create(HWND owner, CPoint at, UINT messageId, WideString bkFile, int corner, int width,
                    int mode) {
    m_messageId = messageId;
    m_owner = owner;
    m_width = width;
    // An empty file name keeps whatever background the paint manager already has.
    if (!bkFile.empty()) m_pm.LoadBKImage(bkFile);
    m_pm.SetBackMode(mode, corner);
    // The window starts as a width-by-width square; SetMenuPoint then fits its height to the rows.
    MWindow::Create(owner, L"Menu Window", 0x80B, WS_EX_VORN_POPUPMENU,
                    CRect(at.x, at.y, at.x + width, at.y + width));
    return HasWindow() ? 1 : 0;
}

int MenuWnd::Create(HWND owner, CPoint at, UINT messageId, UINT, int corner, int width, int mode) {
    // Pictures are not linked into the program: a resource background is no background.
    return Create(owner, at, messageId, WideString(), corner, width, mode);
}

int MenuWnd::Create(HWND owner, CPoint at, UINT messageId) {
    m_messageId = messageId;
    m_owner = owner;
    // Uses the current m_width: 300 unless AddMenu has widened it or another Create set it.
    MWindow::Create(owner, L"Menu Window", 0x80B, WS_EX_VORN_POPUPMENU,
                    CRect(at.x, at.y, at.x + m_width, at.y + m_width));
    return HasWindow() ? 1 : 0;
}

void MenuWnd::InitUI(CRect) {
    // Replays the whole queue on every row, so changes queued after rows were added take effect
    // here, then lays out again.
    for (MControl* control : m_pm.GetControls())
        if (auto* row = dynamic_cast<MenuItem*>(control)) ApplyPending(row);
    SetMenuPoint();
}

int MenuWnd::AddMenu(WideString text, UINT id, WideString iconFile, int, int) {
    TextStyle style{m_fontName, m_fontSize, m_fontStyle};
    int textWidth = MRender::GetTextBounds(text, style, DT_SINGLELINE).cx;
    // The width only grows: with width 300, indent 5 and a 320-pixel text, 300 - 5 - 4 < 320 gives
    // a width of 329.
    if (m_width - m_textIndent - 4 < textWidth) m_width = textWidth + m_textIndent + 4;
    auto* row = static_cast<MenuItem*>(m_pm.CreateControl(static_cast<MObject*>(this), L"MenuItem",
                                                          id, CRect(), text.c_str(), 1, 1));
    if (row) {
        row->SetFont(m_fontName.c_str(), m_fontSize, m_fontStyle);
        if (!iconFile.empty()) row->SetImage(iconFile.c_str(), 4);
        // Queued changes apply at once to the new row when its title matches.
        ApplyPending(row);
    }
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddMenu(WideString text, UINT id, int, int a, int b) {
    return AddMenu(std::move(text), id, WideString(), a, b);
}

int MenuWnd::AddSeparator(UINT id, WideString image) {
    auto* row = static_cast<MenuItem*>(
        m_pm.CreateControl(static_cast<MObject*>(this), L"MenuItem", id, CRect(), L"", 1, 1));
    if (row) {
        row->SetSeparator(1);
        if (!image.empty()) row->SetSeparatorImage(image.c_str());
    }
    SetMenuPoint();
    return -1;
}

void MenuWnd::SetMenuPoint() {
    // A zero top margin falls back to 2 pixels; the bottom margin does the same below.
    int y = m_topMargin ? m_topMargin : 2;
    std::vector<MControl*> controls = m_pm.GetControls();
    for (MControl* control : controls) {
        auto* row = dynamic_cast<MenuItem*>(control);
        if (!row) continue;
        row->SetFrameWidth(m_hoverInset);
        CRect old = row->GetRect();
        CRect now;
        // Hidden rows get an empty rect and take no vertical space.
        if (row->IsVisible()) {
            if (row->IsSeparator()) {
                now = CRect(m_textIndent + 1, y + 1, m_width - 1, y + 2);
                // A separator is a 1-pixel line starting after the text indent: at y = 6 it covers
                // 7 to 8, and the next row starts at 10.
                y += 4;
            } else {
                // Ordinary rows sit 2 pixels in from each side and are m_rowHeight tall.
                now = CRect(2, y, m_width - 2, y + m_rowHeight);
                row->SetIconWidth(m_textIndent);
                row->SetHoverColor(m_hoverColor);
                y += m_rowHeight;
            }
        }
        row->SetControlRect(now);
        row->SetUpdate(0);
        if (row->IsVisible()) {
            // Both the old and the new rect are repainted, so an area a row has left is cleared.
            m_pm.InvalidateRect(old);
            m_pm.InvalidateRect(now);
        }
    }
    // Three rows of 35 with margins 6 and 6 give 6 + 105 + 6 = 117 pixels.
    int height = y + (m_bottomMargin ? m_bottomMargin : 2);
    if (HasWindow()) {
        CRect r;
        GetWindowRect(&r);
        // Keeps the window's position and changes only its size.
        MoveWindow(r.left, r.top, m_width, height);
        Invalidate();
    }
}

void MenuWnd::ApplyPending(MenuItem* row) {
    for (const PendingChange& change : m_pending) {
        // Every call replays all queued entries in order, since the queue is never emptied; each
        // row whose title matches is changed, and a later entry for the same title overrides an
        // earlier one.
        if (row->GetTitle() != change.title) continue;
        switch (change.kind) {
            case PendingChange::Title:
                row->SetControlTitle(change.newTitle.c_str());
                break;
            case PendingChange::Visible:
                row->SetControlVisible(change.value ? 1 : 0);
                break;
            case PendingChange::Enable:
                row->SetControlEnabled(change.value ? 1 : 0);
                break;
            case PendingChange::Check:
                // Check entries are queued but have no effect.
                break;  // rows have no check mark
        }
    }
}

void MenuWnd::SetItemTitle(WideString title, WideString newTitle) {
    m_pending.push_back({PendingChange::Title, std::move(title), std::move(newTitle), 0});
}
void MenuWnd::SetItemVisible(WideString title, int visible) {
    m_pending.push_back({PendingChange::Visible, std::move(title), {}, visible});
}
void MenuWnd::SetItemEnable(WideString title, int enable) {
    m_pending.push_back({PendingChange::Enable, std::move(title), {}, enable});
}
void MenuWnd::SetItemCheck(WideString title, int check) {
    m_pending.push_back({PendingChange::Check, std::move(title), {}, check});
}

LONG MenuWnd::OnMessage(UINT id, UINT code, UINT, LPARAM) {
    // Other notification codes are ignored but still report 1.
    if (code != VN_CLICKED || m_chosen) return 1;
    // One choice per menu: a second click that arrives before the close is not posted again.
    m_chosen = 1;
    // The owner may already be gone; lParam carries the row identifier and wParam is 0.
    if (native::IsWindow(m_owner)) native::PostMessage(m_owner, m_messageId, 0, LPARAM(id));
    // The close is posted, so the row's click handling completes before the window is destroyed.
    PostMessageW(WM_CLOSE, 0, 0);
    return 1;
}

bool MenuWnd::OnMenuKey(UINT key) {
    if (key == VK_ESCAPE) {
        PostMessageW(WM_CLOSE, 0, 0);
        return true;
    }
    // Any other key returns false and goes on to the normal handling.
    if (key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END) return false;
    std::vector<MControl*> rows;
    for (MControl* c : m_pm.GetControls()) {
        auto* row = dynamic_cast<MenuItem*>(c);
        if (row && !row->IsSeparator() && row->IsVisible() && row->IsEnabled()) rows.push_back(row);
    }
    // With no row that can be chosen, the key is still consumed.
    if (rows.empty()) return true;
    // When the focus is not on one of these rows, `at` is the end and Up or Down start from the
    // last or the first row.
    auto at = std::find(rows.begin(), rows.end(), m_pm.GetFocusControl());
    size_t to = 0;
    const size_t n = rows.size();
    if (key == VK_END) {
        to = n - 1;
    } else if (key == VK_UP) {
        // Wraps around: with 3 rows and the mark on the first, Up gives (0 + 3 - 1) % 3 = 2; Down
        // from the last gives 0. Home keeps the default 0.
        to = at == rows.end() ? n - 1 : (size_t(at - rows.begin()) + n - 1) % n;
    } else if (key == VK_DOWN) {
        to = at == rows.end() ? 0 : (size_t(at - rows.begin()) + 1) % n;
    }
    m_pm.ShowFocusRing(true);
    m_pm.SetFocusControl(rows[to]);
    return true;
}

LRESULT MenuWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Keys OnMenuKey handles stop here; the rest reach MPopupWnd.
    if (msg == WM_KEYDOWN && OnMenuKey(UINT(wParam))) return 0;
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) && HasWindow()) {
        CRect client;
        GetClientRect(&client);
        // Because the menu holds the capture, presses outside it arrive here and close it without
        // posting a choice.
        if (!client.PtInRect(PointFromLParam(lParam))) {
            PostMessageW(WM_CLOSE, 0, 0);
            return 0;
        }
    }
    LRESULT result = MPopupWnd::OnWindowMessage(msg, wParam, lParam);
    bool closing = msg == WM_CLOSE || msg == WM_DESTROY || msg == WM_NCDESTROY;
    // After any other message the capture is taken back if nobody holds it, but not while the
    // window is closing.
    if (!closing && HasWindow() && IsWindowVisible() && !native::GetCapture())
        native::SetCapture(m_hWnd);
    return result;
}

int MenuWnd::ShowWindow(int cmdShow) {
    int result = MPopupWnd::ShowWindow(cmdShow);
    // Taking the capture on show lets the first press outside already reach the menu.
    if (HasWindow() && IsWindowVisible()) native::SetCapture(m_hWnd);
    return result;
}

int MenuWnd::PostNcDestroy() {
    // Without auto-delete the owner is responsible for deleting the menu.
    if (!m_autoDelete) return 0;
    // The modal loop that shows the menu reads it until it sees the window gone; the posted task
    // runs in the next loop, after ShowModal has returned.
    DoomedMenus().insert(this);
    MenuWnd* self = this;
    native::PostTask([self] {
        // Deletes only if the destructor has not already taken the menu out of the set.
        if (DoomedMenus().erase(self)) delete self;
    });
    return 0;
}

}  // namespace VornUI
