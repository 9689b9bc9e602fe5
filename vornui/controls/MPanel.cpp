// MPanel.cpp — containers with scrolling.
#include "vornui/controls/MPanel.h"

#include <typeinfo>

#include "vornui/ControlFactory.h"
#include "vornui/PaintManager.h"

namespace VornUI {

// Registers the panel with both factories; it takes no title or enabled flag.
VORNUI_REGISTER_CONTROL(MPanel, kBothFactories, new MPanel(parent, id, rect, visible))

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
    m_frameCount = 1;
    // The bars start hidden with empty rectangles as the first two children; LayoutBars then
    // places and shows them.
    m_vbar = new CScrollVertical(this, kVerticalScrollBarId, CRect(), 0);
    m_hbar = new CScrollHorizontal(this, kHorizontalScrollBarId, CRect(), 0);
    AddChild(m_vbar);
    AddChild(m_hbar);
    LayoutBars();
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                                int visible, int enabled) {
    // Built through the panel's factory table; null for an unknown class. The child shares the
    // panel's manager, and a visible child is drawn at once.
    MControl* control =
        ConstructControl(className, kPanelFactory, this, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    control->SetManager(m_manager);
    AddChild(control);
    if (control->IsVisible()) control->UpdateControl(Look::Changed);
    return control;
}

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                             int visible, int enabled) {
    // Areas are ordinary controls here and come from the same factory.
    return CreateControl(className, id, rect, title, visible, enabled);
}

LONG MPanel::OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    if (IsScrollBarId(id)) {
        // A scroll bar moved: the content follows.
        ContentMoved();
        return 0;
    }
    // Without a parent the notification is dropped and 0 is returned.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LONG MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_visible) return 0;
    // A copy is iterated so that children added or removed by a handler do not upset the loop; the
    // first child returning non-zero stops it.
    std::vector<MControl*> children = m_children;
    // Called without the lock, as the window calls its own controls: a child's handler may
    // notify the dialog, which may add or remove controls.
    for (MControl* child : children)
        if (child->OnWindowMessage(msg, wParam, lParam)) return 1;
    return 0;
}

void MPanel::LayoutBars() {
    // Both bars are 7 pixels thick; the horizontal one stops short of the vertical bar's column.
    const int w = 7;
    m_vbar->SetControlRect(CRect(m_rect.right - w, m_rect.top, m_rect.right, m_rect.bottom));
    m_hbar->SetControlRect(CRect(m_rect.left, m_rect.bottom - w, m_rect.right - w, m_rect.bottom));
    bool vertical = m_enableScroll && m_virtualHeight > m_rect.Height();
    bool horizontal = m_enableScroll && m_virtualWidth > m_rect.Width();
    m_vbar->SetControlVisible(vertical);
    m_hbar->SetControlVisible(horizontal);
    // The thumb shows the visible share: height 200 over virtual height 800 gives 25. A bar is
    // shown only when scrolling is on and the content exceeds the panel.
    if (vertical) m_vbar->SetThumbPercent(m_rect.Height() * 100 / m_virtualHeight);
    if (horizontal) m_hbar->SetThumbPercent(m_rect.Width() * 100 / m_virtualWidth);
}

void MPanel::SetControlRect(CRect rect) {
    // After the base call, the bars follow the new rectangle.
    MControlFont::SetControlRect(rect);
    LayoutBars();
}

void MPanel::SetVirtualHeight(int height) {
    // Each content-size or scrolling change lays out the bars again and repaints the whole area.
    m_virtualHeight = height;
    LayoutBars();
    ContentMoved();
}

void MPanel::SetVirtualWidth(int width) {
    m_virtualWidth = width;
    LayoutBars();
    ContentMoved();
}

void MPanel::SetEnableScroll(int on) {
    m_enableScroll = on;
    LayoutBars();
    ContentMoved();
}

void MPanel::ScrollTo(int pos) {
    // Only the vertical bar moves; the content is redrawn whether or not the position changed.
    m_vbar->SetScrollPos(pos);
    ContentMoved();
}

CPoint MPanel::GetScrollOffset() const {
    if (!m_enableScroll) return {};
    CPoint off;
    // The offset is proportional to the bar position: virtual height 800, height 200, position 50
    // of 100 gives 300. A zero maximum leaves that axis at 0 and avoids dividing by zero.
    if (m_virtualHeight > m_rect.Height() && m_vbar->GetScrollMax() > 0)
        off.y =
            (m_virtualHeight - m_rect.Height()) * m_vbar->GetScrollPos() / m_vbar->GetScrollMax();
    if (m_virtualWidth > m_rect.Width() && m_hbar->GetScrollMax() > 0)
        off.x = (m_virtualWidth - m_rect.Width()) * m_hbar->GetScrollPos() / m_hbar->GetScrollMax();
    return off;
}

int MPanel::OnMousePointChange(CPoint& point) {
    // Pointer positions become content coordinates by adding the scroll offset; the result is
    // always 1.
    CPoint off = GetScrollOffset();
    point.x += off.x;
    point.y += off.y;
    return 1;
}

int MPanel::OnControlScroll(int, UINT direction, CPoint point) {
    // The wheel acts only when vertical scrolling is needed and the pointer is over the panel.
    // Direction 1 moves down one step; any other value moves up.
    if (!m_enableScroll || m_virtualHeight <= m_rect.Height() || !GetPaintRect().PtInRect(point))
        return 0;
    int pos = m_vbar->GetScrollPos() + (direction == 1 ? m_vbar->GetStep() : -m_vbar->GetStep());
    // The content is redrawn only if the bar reports a new position, but the wheel counts as used
    // even at either end.
    if (m_vbar->SetScrollPos(pos)) ContentMoved();
    return 1;
}

void MPanel::ContentMoved() {
    // Every child shows somewhere else: all their images and the panel's area are stale.
    SetUpdate(0);
    for (MControl* child : m_children) child->SetUpdate(0);
    // The parent repaints the panel's whole paint rectangle.
    if (m_visible && m_parent) m_parent->OnControlUpdate(GetPaintRect(), 1, this);
}

void MPanel::Render(cairo_t* cr, int) {
    // Without a frame image, a plain panel draws nothing of its own.
    if (m_imageInfo) DrawFrameGrid(cr, 0, CRect(0, 0, m_rect.Width(), m_rect.Height()), 4);
}

bool MPanel::KeepsImage() const {
    // Asked of the class itself, not of what derives from it: a derived panel's Render draws
    // more than the frame.
    return typeid(*this) != typeid(MPanel);
}

int MPanel::DrawSubControls(cairo_t* canvas, const CRect& clip) {
    CRect inside = CRect::Intersection(clip, GetPaintRect());
    // An empty overlap with the clip means nothing to draw, yet it still returns 1.
    if (inside.IsRectEmpty()) return 1;
    // Content first, the scroll bars over it.
    for (MControl* child : m_children)
        if (child != m_vbar && child != m_hbar && child->IsVisible()) child->Draw(canvas, inside);
    if (m_vbar->IsVisible()) m_vbar->Draw(canvas, inside);
    if (m_hbar->IsVisible()) m_hbar->Draw(canvas, inside);
    return 1;
}

}  // namespace VornUI
