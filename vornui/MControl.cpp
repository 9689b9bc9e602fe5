// MControl.cpp — base control: input dispatch, image cache, repaint requests.
#include "vornui/MControl.h"

#include <algorithm>
#include <cwchar>

#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/PressTarget.h"
#include "vornui/ThreadCheck.h"
#include "vornui/WindowMessages.h"
#include "vornui/access/AccessEvents.h"

namespace VornUI {

// The manager is not set here: until SetManager, GetWindow gives null and the calls that go
// through the manager are skipped.
MControl::MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response)
    : m_parent(parent),
      m_id(id),
      m_rect(rect),
      m_visible(visible),
      m_enabled(enabled),
      m_response(response) {}

MControl::~MControl() {
    // Children are deleted before the image, each forgotten by the manager first.
    RemoveAllControl();
    FreeImage();
}

void MControl::FreeImage() {
    // Clearing m_valid makes the next RenderSlice start with no slice rendered.
    if (m_image) cairo_surface_destroy(m_image);
    m_image = nullptr;
    m_valid = 0;
}

MControl* MControl::GetParentControl() const {
    // Null when the parent is no MControl: this control then counts as top-level for the
    // paint-rectangle and visibility walks.
    return dynamic_cast<MControl*>(m_parent);
}

HWND MControl::GetWindow() const {
    return m_manager ? m_manager->GetPaintWnd() : nullptr;
}

void MControl::SetManager(PaintManager* manager) {
    AssertUiThread();
    // The manager is stored before InitControl runs, so GetWindow already answers during it.
    m_manager = manager;
    InitControl(manager);
}

LONG MControl::OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LONG MControl::OnMessage(UINT, UINT, UINT, LPARAM) {
    return 0;
}

LONG MControl::OnWindowMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

LONG MControl::OnControlUpdate(CRect rect, int stale, MControl* control) {
    // `control` is the child the request comes from; with `stale` its cached image is dropped.
    if (stale && control) control->SetUpdate(0);
    CRect dirty = rect;
    // Later siblings are drawn over this child: each visible one overlapping the area loses its
    // image and widens the area, since its image holds what lay below it.
    auto it = std::find(m_children.begin(), m_children.end(), control);
    if (it != m_children.end()) {
        for (++it; it != m_children.end(); ++it) {
            MControl* later = *it;
            if (later->IsVisible() && later->GetRect().Intersects(rect)) {
                later->SetUpdate(0);
                dirty = CRect::Union(dirty, later->GetRect());
            }
        }
    }
    // A control with no parent object ends the request here.
    if (!m_parent) return 0;
    // Pass on in window coordinates, cut to where this control shows.
    CPoint off = GetScrollOffset();
    // A scroll bar does not move with this control's scrolling, so its area is not shifted; e.g. a
    // child area (10,10,50,30) under offset (0,20) becomes (10,-10,50,10) before the cut.
    if (control && IsScrollBarId(control->GetControlID())) off = {};
    dirty.OffsetRect(-off.x, -off.y);
    CRect paint = GetPaintRect();
    // Cut to this control's paint rectangle; nothing is passed up when nothing remains, and the
    // parent hears it with this control as source.
    dirty = CRect::Intersection(dirty, paint);
    if (dirty.IsRectEmpty()) return 0;
    return m_parent->OnControlUpdate(dirty, 0, this);
}

int MControl::PtInRect(CPoint point) {
    // Tests m_rect, so `point` must be in the same coordinates as this control's rectangle; a
    // hidden control contains no point.
    return m_visible && m_rect.PtInRect(point) ? 1 : 0;
}

int MControl::OnCheckMouseResponse(UINT, CPoint) {
    return 1;
}

CRect MControl::GetPaintRect() const {
    // Each ancestor's scroll offset is taken off, except the parent's offset for a scroll bar met
    // on the way; e.g. top 100 in a parent scrolled down 40 gives 60.
    CRect r = m_rect;
    const MControl* child = this;
    for (MControl* p = GetParentControl(); p; child = p, p = p->GetParentControl()) {
        if (IsScrollBarId(child->m_id)) continue;
        CPoint off = p->GetScrollOffset();
        r.OffsetRect(-off.x, -off.y);
    }
    return r;
}

CPoint MControl::ChildPoint(const MControl* child, CPoint outer, CPoint inner) const {
    // Scroll bars get the point before this control's scrolling change, other children after it.
    return IsScrollBarId(child->m_id) ? outer : inner;
}

void MControl::Draw(cairo_t* canvas, const CRect& clip) {
    AssertUiThread();
    if (!m_visible) return;
    CRect paint = GetPaintRect();
    CRect inside = CRect::Intersection(clip, paint);
    if (inside.IsRectEmpty()) return;
    if (MControl* start = m_manager ? m_manager->PaintStart() : nullptr) {
        // The paint starts with a control that hides all of it: what is drawn before it would
        // be covered, only the way down to it is walked.
        if (start != this) {
            // Only an ancestor of the start control walks its children; any other control draws
            // nothing.
            for (const MControl* c = start->GetParentControl(); c; c = c->GetParentControl())
                if (c == this) DrawSubControls(canvas, inside);
            return;
        }
        m_manager->ReachedPaintStart();
    }
    // The control's own face gets the full clip; its children only the part inside its paint
    // rectangle.
    DrawControl(canvas, clip);
    DrawSubControls(canvas, inside);
}

bool MControl::HidesBelow(const CRect& region) const {
    // True only when the cached image is current, visible along the whole parent chain and the
    // size of the paint rectangle, and `region` lies inside this and every ancestor's paint
    // rectangle: then the image alone stands for all beneath `region`.
    if (!ImageHidesBelow() || !KeepsImage() || NeedsRender() || !IsVisible() ||
        !IsParentVisible())
        return false;
    const CRect paint = GetPaintRect();
    if (m_imageWidth != paint.Width() || m_imageHeight != paint.Height()) return false;
    for (const MControl* c = this; c; c = c->GetParentControl())
        if (!c->GetPaintRect().Contains(region)) return false;
    return true;
}

bool MControl::NeedsRender() const {
    if (!KeepsImage()) return false;  // rendered on every paint anyway
    if (!m_valid || !m_image) return true;
    // The current slice is clamped to the stored slice count and counts as missing when its bit is
    // clear.
    int slice = std::clamp(GetCurrentSlice(), 0, std::max(0, m_imageSlices - 1));
    return !(m_renderedSlices & (1u << (slice & 31)));
}

void MControl::RenderSlice(cairo_t* canvas, int slice) {
    CRect paint = GetPaintRect();
    // The image is a strip of `slices` frames side by side, each w by h, slice i starting at x =
    // i*w; e.g. w 40 with 3 slices gives a strip 120 wide, slice 2 at x 80.
    int w = std::max(1, paint.Width()), h = std::max(1, paint.Height());
    // At most 32 slices, one bit each in m_renderedSlices.
    int slices = std::clamp(GetSliceCount(), 1, 32);
    if (!m_valid || !m_image || m_imageWidth != w || m_imageHeight != h ||
        m_imageSlices != slices) {
        // A new surface only when size or slice count changed; a plain invalidation keeps the
        // surface and clears the rendered bits.
        if (!m_image || m_imageWidth != w || m_imageHeight != h || m_imageSlices != slices) {
            if (m_image) cairo_surface_destroy(m_image);
            m_image = MRender::CreateScaledImage(w * slices, h);
            m_imageWidth = w;
            m_imageHeight = h;
            m_imageSlices = slices;
        }
        m_renderedSlices = 0;
        m_valid = 1;
    }
    slice = std::clamp(slice, 0, slices - 1);
    cairo_surface_t* window = cairo_get_target(canvas);
    // The window surface is flushed before its pixels are read back.
    cairo_surface_flush(window);
    cairo_t* cr = cairo_create(m_image);
    cairo_rectangle(cr, slice * w, 0, w, h);
    cairo_clip(cr);
    // The image holds whatever lies below the control, so copying it back is a plain blit.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The window must already hold what lies below the control, so this runs after the parent has
    // drawn that area.
    cairo_set_source_surface(cr, window, slice * w - paint.left, -paint.top);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, slice * w, 0);
    // The control renders with OVER, its origin moved to the slice's left edge.
    Render(cr, slice);
    cairo_destroy(cr);
    cairo_surface_flush(m_image);
    // The bit marks the clamped slice as current until the next invalidation.
    m_renderedSlices |= 1u << slice;
}

void MControl::RebuildImage(cairo_t* canvas) {
    // Every slice is redrawn from what the window holds now.
    m_valid = 0;
    int slices = std::clamp(GetSliceCount(), 1, 32);
    for (int i = 0; i < slices; ++i) RenderSlice(canvas, i);
}

void MControl::DrawControl(cairo_t* canvas, const CRect& clip) {
    CRect paint = GetPaintRect();
    // The slice is clamped to the control's slice count, itself held to 1 to 32.
    int slice = std::clamp(GetCurrentSlice(), 0, std::clamp(GetSliceCount(), 1, 32) - 1);
    if (!KeepsImage()) {
        // What lies below was drawn into the window just before, as a cached image would hold it.
        CRect area = CRect::Intersection(clip, paint);
        if (area.IsRectEmpty()) return;
        cairo_save(canvas);
        cairo_rectangle(canvas, area.left, area.top, area.Width(), area.Height());
        cairo_clip(canvas);
        cairo_translate(canvas, paint.left, paint.top);
        Render(canvas, slice);
        cairo_restore(canvas);
        return;
    }
    // A missing slice is rendered first, then copied with SOURCE so the cached pixels replace what
    // is there.
    if (NeedsRender()) RenderSlice(canvas, slice);
    CRect area = CRect::Intersection(clip, paint);
    if (area.IsRectEmpty()) return;
    cairo_save(canvas);
    cairo_rectangle(canvas, area.left, area.top, area.Width(), area.Height());
    cairo_clip(canvas);
    cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
    // Offset so the chosen slice lands at paint.left: slice 2, width 40, left 100 puts the strip's
    // x 80 at 100.
    cairo_set_source_surface(canvas, m_image, paint.left - slice * m_imageWidth, paint.top);
    cairo_paint(canvas);
    cairo_restore(canvas);
}

int MControl::DrawSubControls(cairo_t* canvas, const CRect& clip) {
    // Children are drawn in list order, so a later child lies over an earlier one, the rule
    // OnControlUpdate and OnScroll follow.
    for (MControl* child : m_children)
        if (child->IsVisible()) child->Draw(canvas, clip);
    return 1;
}

void MControl::ReleaseImages() {
    AssertUiThread();
    // Drops every cached image in this subtree; each redraws on its next paint.
    if (m_image) cairo_surface_destroy(m_image);
    m_image = nullptr;
    m_valid = 0;
    m_renderedSlices = 0;
    for (MControl* child : m_children) child->ReleaseImages();
}

void MControl::SetUpdate(int valid, DWORD) {
    m_valid = valid;
    // Only invalidation spreads: children overlapping this paint rectangle lose their images too,
    // as they hold what this control drew.
    if (valid) return;
    for (MControl* child : m_children)
        if (child->GetPaintRect().Intersects(GetPaintRect())) child->SetUpdate(0);
}

int MControl::SetControlFocus(int focus) {
    m_focused = focus;
    // Losing focus clears every focused descendant; gaining it leaves the children as they are.
    if (!focus) {
        for (MControl* child : m_children)
            if (child->IsFocused()) child->SetControlFocus(0);
    }
    return 0;
}

int MControl::OnControlSetCursor(UINT, CPoint point) {
    // Only a cursor set through SetCursorEx is applied, and only inside m_rect.
    if (!m_hasCursor || !m_rect.PtInRect(point)) return 0;
    if (HWND hwnd = GetWindow()) hwnd->SetCursor(m_cursor);
    return 1;
}

int MControl::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    // Matches only when an accelerator key is set and the modifiers equal its mask exactly.
    return m_accelKey != 0 && key == m_accelKey && modifiers == m_accelModifiers ? 1 : 0;
}

void MControl::InvalidateRect(const CRect* rect, int stale) {
    AssertUiThread();
    // No rectangle means the whole control; a control without parent asks nothing.
    if (m_parent) m_parent->OnControlUpdate(rect ? *rect : m_rect, stale, this);
}

// --- input dispatch -------------------------------------------------------------------------

// The point in the hover child's coordinates, after this control's own point change (scrolling).
CPoint MControl::PointInHover(CPoint point) {
    // Expects m_hover set: ChildPoint reads its id.
    CPoint inner = point;
    OnMousePointChange(inner);
    return ChildPoint(m_hover, point, inner);
}

int MControl::ToPressedChildOrSelf(MouseHandler passOn, MouseHandler handle, UINT flags,
                                   CPoint point) {
    // Pointer-to-member handlers: a press's child, kept as m_hover, gets `passOn` with its point;
    // without one this control's own handler runs.
    if (m_hover) return (m_hover->*passOn)(flags, PointInHover(point));
    return (this->*handle)(flags, point);
}

int MControl::OnMouseMove(UINT flags, CPoint point) {
    AssertUiThread();
    // Hidden or non-responding controls ignore the mouse, their children included.
    if (!m_visible || !m_response) return 0;
    CPoint inner = point;
    OnMousePointChange(inner);
    if (m_hover) {
        CPoint cp = ChildPoint(m_hover, point, inner);
        bool stillIn = m_hover->PtInRect(cp) && m_hover->GetMouseResponse();
        // The hover child keeps the mouse while the point stays in it and it responds, or while a
        // press that began inside this control is held, so a drag goes on outside.
        if (stillIn || m_pressedInside) {
            m_hover->OnMouseMove(flags, cp);
            return 1;
        }
    }
    bool hadHover = m_hover != nullptr;
    m_hover = nullptr;
    // The tip is offered when this control has text and the point lies in its rectangle, before
    // any child is looked at.
    if (!m_tooltip.empty() && PtInRect(point) && m_manager) m_manager->ShowControlTooltip(this);
    OnControlSetCursor(flags, point);
    int result = OnControlMouseMove(flags, point);
    // Children are scanned only with the left button up; each hears the move so it can drop its
    // own hover, and the last visible, responding one under the point becomes hover.
    if (!(flags & MK_LBUTTON)) {
        for (MControl* child : m_children) {
            CPoint cp = ChildPoint(child, point, inner);
            if (int r = child->OnMouseMove(flags, cp)) result = r;
            if (child->IsVisible() && child->GetMouseResponse() && child->PtInRect(cp))
                m_hover = child;
        }
    }
    // A move that had or found a hover child counts as taken.
    return m_hover || hadHover ? 1 : result;
}

int MControl::OnLButtonDown(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    // Records whether the press began inside, which keeps the hover child through a drag in
    // OnMouseMove.
    m_pressedInside = PtInRect(point);
    CPoint at;
    // A child that takes the press becomes hover and hears it in its own coordinates; only
    // otherwise does this control take the focus and handle it.
    if (MControl* target = press::ChildTaking(*this, point, &at)) {
        m_hover = target;
        return target->OnLButtonDown(flags, at);
    }
    if (m_manager) m_manager->SetFocusControl(this);
    return OnControlLButtonDown(flags, point);
}

int MControl::OnLButtonUp(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    // The press ends before the release is passed on.
    m_pressedInside = 0;
    return ToPressedChildOrSelf(&MControl::OnLButtonUp, &MControl::OnControlLButtonUp, flags,
                                point);
}

int MControl::OnLButtonDblClk(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    if (m_hover) {
        if (m_hover->OnLButtonDblClk(flags, PointInHover(point))) return 1;
        // The hover child did not take it: without double clicks of its own this control treats it
        // as a second press, routed down again by OnLButtonDown.
        if (!m_dblClk) return OnLButtonDown(flags, point);
        return 0;
    }
    if (!m_dblClk) return OnLButtonDown(flags, point);
    if (!PtInRect(point)) return 0;
    CPoint at = point;
    // The parent gets the point by address; it points at a local, valid only during the call.
    SendMessageW(VN_DBLCLK, flags, reinterpret_cast<LPARAM>(&at));
    return OnControlLButtonDblClk(flags, point);
}

int MControl::OnRButtonDown(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    // Right presses neither record m_pressedInside nor change the focus.
    CPoint at;
    if (MControl* target = press::ChildTaking(*this, point, &at)) {
        m_hover = target;
        return target->OnRButtonDown(flags, at);
    }
    return OnControlRButtonDown(flags, point);
}

int MControl::OnRButtonUp(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    return ToPressedChildOrSelf(&MControl::OnRButtonUp, &MControl::OnControlRButtonUp, flags,
                                point);
}

int MControl::OnRButtonDblClk(UINT flags, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    return ToPressedChildOrSelf(&MControl::OnRButtonDblClk, &MControl::OnControlRButtonDblClk,
                                flags, point);
}

int MControl::OnScroll(int bar, UINT direction, CPoint point) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    CPoint inner = point;
    OnMousePointChange(inner);
    // The innermost control under the mouse scrolls first (a list inside a page).
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        MControl* child = *it;
        CPoint cp = ChildPoint(child, point, inner);
        // Children are tried last to first, the topmost drawn first.
        if (child->IsVisible() && child->PtInRect(cp) && child->OnScroll(bar, direction, cp))
            return 1;
    }
    // No child took it: this control's own scroll, with the point as it came in.
    return OnControlScroll(bar, direction, point);
}

int MControl::OnKeyDown(UINT key, UINT repeat, UINT modifiers) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    MControl* focused = nullptr;
    // The last focused child in list order, else the hover child, hears the key first; then this
    // control's accelerator; then the other children in order.
    for (MControl* child : m_children)
        if (child->IsFocused()) focused = child;
    MControl* first = focused ? focused : m_hover;
    if (first && first->OnKeyDown(key, repeat, modifiers)) return 1;
    if (OnControlKeyDown(key, repeat, modifiers)) return 1;
    for (MControl* child : m_children)
        if (child != first && child->OnKeyDown(key, repeat, modifiers)) return 1;
    return 0;
}

int MControl::OnKeyUp(UINT key, UINT repeat, UINT modifiers) {
    AssertUiThread();
    if (!m_visible || !m_response) return 0;
    // Key-ups go only to focused children, not the hover child, then to this control.
    for (MControl* child : m_children)
        if (child->IsFocused() && child->OnKeyUp(key, repeat, modifiers)) return 1;
    return OnControlKeyUp(key, repeat, modifiers);
}

int MControl::OnChar(UINT ch) {
    AssertUiThread();
    // Characters check m_enabled, not the response flag the other input checks use.
    if (!m_visible || !m_enabled) return 0;
    for (MControl* child : m_children)
        if (child->IsFocused() && child->OnChar(ch)) return 1;
    return OnControlChar(ch);
}

int MControl::OnTimer() {
    AssertUiThread();
    int result = OnControlTimer();
    // Only visible children with a running timer tick, each after this control; the result is this
    // control's own.
    for (MControl* child : m_children)
        if (child->IsVisible() && child->IsRunTimer()) child->OnTimer();
    return result;
}

// --- operations -----------------------------------------------------------------------------

void MControl::SetVisible(int visible) {
    SetVisible(visible, 1);
}

void MControl::SetVisible(int visible, int request) {
    AssertUiThread();
    // Any nonzero value counts as 1, so 2 after 1 is no change.
    visible = visible ? 1 : 0;
    if (visible == m_visible) return;
    // The manager hears of the hiding while the control is still visible.
    if (!visible && m_manager) m_manager->OnControlHidden(this);
    SetControlVisible(visible);
    SetControlWndVisible(visible);
    // Also when hidden, so that what lay under the control is drawn again.
    if (request && m_parent) m_parent->OnControlUpdate(m_rect, 1, this);
    // Hidden controls do not tick, so the manager rechecks its animation.
    if (m_manager && m_runTimer) m_manager->UpdateAnimation();
    access::ChildShown(*this, visible != 0);
}

void MControl::SetEnabled(int enabled) {
    AssertUiThread();
    enabled = enabled ? 1 : 0;
    if (enabled == m_enabled) return;
    SetControlEnabled(enabled);
    // Repainted as changed only while visible; accessibility hears the change either way.
    if (m_visible) UpdateControl(Look::Changed);
    access::StateChanged(*this, access::kEnabled, enabled != 0);
}

void MControl::SetRect(CRect rect) {
    AssertUiThread();
    CRect old = m_rect;
    if (old == rect) return;
    SetControlRect(rect);
    OnPositionChange();
    // The union covers both the old and the new place: (0,0,10,10) moving to (20,0,30,10) repaints
    // (0,0,30,10).
    if (m_visible && m_parent) m_parent->OnControlUpdate(CRect::Union(old, rect), 1, this);
}

int MControl::IsParentVisible() const {
    // Checks ancestors only, not this control's own visibility.
    for (MControl* p = GetParentControl(); p; p = p->GetParentControl())
        if (!p->IsVisible()) return 0;
    return 1;
}

void MControl::UpdateControl(Look look, IfHidden ifHidden) {
    UpdateControl(m_rect, look, ifHidden);
}

void MControl::UpdateControl(CRect rect, Look look, IfHidden ifHidden) {
    AssertUiThread();
    if ((m_visible || ifHidden == IfHidden::Repaint) && m_parent)
        m_parent->OnControlUpdate(rect, look == Look::Changed ? 1 : 0, this);
}

// The int overloads take their flags in different orders: (stale, force) here, (force, stale) with
// a rectangle.
void MControl::UpdateControl(int stale, int force) {
    UpdateControl(m_rect, stale ? Look::Changed : Look::Same,
                  force ? IfHidden::Repaint : IfHidden::Skip);
}

void MControl::UpdateControl(CRect rect, int force, int stale) {
    UpdateControl(rect, stale ? Look::Changed : Look::Same,
                  force ? IfHidden::Repaint : IfHidden::Skip);
}

void MControl::UpdateAControl(int stale, int force) {
    UpdateControl(m_rect, stale ? Look::Changed : Look::Same,
                  force ? IfHidden::Repaint : IfHidden::Skip);
}

void MControl::SetTooltip(const wchar_t* text) {
    // Null counts as no text.
    SetTooltip(WideString(text ? text : L""), CRect());
}

void MControl::SetTooltip(WideString text, CRect) {
    // The rectangle is not used; unchanged text does nothing.
    if (text == m_tooltip) return;
    m_tooltip = std::move(text);
    // A control whose parts have tips of their own (the items of a tab strip) changes its text
    // as the mouse moves between them: the window must not go on to show the old part's text.
    if (!m_manager || m_manager->GetTooltipCtrlID() != int(GetControlID())) return;
    if (m_tooltip.empty())
        m_manager->ClearTooltip();
    else
        m_manager->SetTooltip(m_tooltip.c_str(), CRect());
}

void MControl::ClearTooltip() {
    SetTooltip(WideString(), CRect());
}

int MControl::SetCursorEx(const wchar_t* name) {
    static const struct {
        const wchar_t* name;
        native::SystemCursor cursor;
    } kCursors[] = {
        {L"arrow", native::SystemCursor::Arrow},   {L"wait", native::SystemCursor::Wait},
        {L"cross", native::SystemCursor::Cross},   {L"sizewe", native::SystemCursor::SizeWE},
        {L"sizens", native::SystemCursor::SizeNS}, {L"hand", native::SystemCursor::Hand},
        {L"help", native::SystemCursor::Help}};
    // Names match exactly and case-sensitively; an unknown name leaves the cursor as it was, and
    // the result is 0 in every case.
    if (!name) return 0;
    for (const auto& c : kCursors) {
        if (std::wcscmp(c.name, name) == 0) {
            m_cursor = c.cursor;
            m_hasCursor = 1;
        }
    }
    return 0;
}

void MControl::AddMTimer() {
    AssertUiThread();
    // Does nothing before SetManager.
    if (m_manager) m_manager->AddMTimer(this);
}

void MControl::SetRunTimer(int run) {
    AssertUiThread();
    run = run ? 1 : 0;
    if (run == m_runTimer) return;
    m_runTimer = run;
    // The manager is told so it rechecks its animation.
    if (m_manager) m_manager->UpdateAnimation();
}

MControl* MControl::GetControl(UINT id) {
    AssertUiThread();
    // Depth first in child order, a child before its descendants; this control's own id is not
    // compared.
    for (MControl* child : m_children) {
        if (child->GetControlID() == id) return child;
        if (MControl* found = child->GetControl(id)) return found;
    }
    return nullptr;
}

void MControl::AddChild(MControl* child) {
    AssertUiThread();
    if (!child) return;
    // Appended, so drawn over earlier children; duplicates are not checked and the child's manager
    // is not set here.
    m_children.push_back(child);
}

bool MControl::HeldPressFollowsPointer() const {
    // Walks down the chain of hover children while each holds a press begun inside it; true if any
    // control on it follows the pointer.
    for (const MControl* c = this; c; c = c->m_pressedInside ? c->m_hover : nullptr)
        if (c->FollowsPointerWhileHeld()) return true;
    return false;
}

void MControl::ForgetChild(MControl* child) {
    if (m_hover == child) m_hover = nullptr;
}

int MControl::RemoveControl(MControl* child) {
    AssertUiThread();
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // Not a child: nothing is deleted and 0 is returned.
    if (it == m_children.end()) return 0;
    m_children.erase(it);
    ForgetChild(child);
    // Removed from the list and forgotten as hover and by the manager before deletion, so no
    // pointer to it outlives it.
    if (m_manager) m_manager->ForgetControl(child);
    delete child;
    return 1;
}

void MControl::RemoveAllControl() {
    std::vector<MControl*> children;
    // The list is emptied before any deletion, so code run while children are deleted finds none
    // of them here.
    children.swap(m_children);
    m_hover = nullptr;
    for (MControl* child : children) {
        if (m_manager) m_manager->ForgetControl(child);
        delete child;
    }
}

LONG MControl::SendMessageW(UINT code, UINT wParam, LPARAM lParam) {
    AssertUiThread();
    // Goes to the parent's OnBaseMessage tagged with this control's id; without a parent the
    // result is 0.
    return m_parent ? m_parent->OnBaseMessage(m_id, code, wParam, lParam) : 0;
}

}  // namespace VornUI
