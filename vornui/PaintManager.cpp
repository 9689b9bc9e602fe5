// PaintManager.cpp — control lists, input routing, timers, image cache and painting of a window.
#include "vornui/PaintManager.h"

#include <algorithm>

#include "base/FilePath.h"
#include "vornui/ControlFactory.h"
#include "vornui/Fonts.h"
#include "vornui/MControl.h"
#include "vornui/MRender.h"
#include "vornui/MWindow.h"
#include "vornui/Manager.h"
#include "vornui/PressTarget.h"
#include "vornui/TooltipWnd.h"
#include "vornui/VirtualKeys.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {
namespace {

constexpr int kHoverDelayMs = 400;

/// Calls `visit` for `control` and every descendant, parents first.
template <typename Visit>
void VisitTree(MControl* control, Visit&& visit) {
    visit(control);
    std::lock_guard<std::recursive_mutex> lock(control->ChildLock());
    for (MControl* child : control->GetControls()) VisitTree(child, visit);
}

bool IsDescendant(MControl* maybeChild, MControl* ancestor) {
    for (MControl* p = maybeChild; p; p = p->GetParentControl())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

PaintManager::PaintManager() = default;

PaintManager::~PaintManager() {
    DestroyData();
}

void PaintManager::Init(HWND hwnd, MWindow* owner, MObject* root) {
    if (!native::IsWindow(hwnd)) return;
    m_hwnd = hwnd;
    m_owner = owner;
    m_root = root;
    Fonts::AddShippedFonts();
    m_initialized = true;
    m_scrollV = 102;
    m_scrollH = 101;
}

// --- lists ----------------------------------------------------------------------------------

MControl* PaintManager::Construct(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                  const wchar_t* title, int visible, int enabled) {
    MControl* control =
        ConstructControl(className, kWindowFactory, parent, id, rect, title, visible, enabled);
    if (control) control->SetManager(this);
    return control;
}

MControl* PaintManager::CreateControl(MObject* parent, const wchar_t* className, UINT id,
                                      CRect rect, const wchar_t* title, int visible, int enabled) {
    MControl* control = Construct(parent, className, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_controlLock);
    m_controls.push_back(control);
    if (control->IsVisible()) InvalidateRect(control->GetRect());
    return control;
}

MControl* PaintManager::CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                   const wchar_t* title, int visible, int enabled) {
    MControl* control = Construct(parent, className, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_areaLock);
    m_areas.push_back(control);
    if (control->IsVisible()) InvalidateRect(control->GetRect());
    return control;
}

MControl* PaintManager::GetControl(UINT id) {
    std::vector<MControl*> controls, areas;
    {
        std::lock_guard<std::recursive_mutex> lock(m_controlLock);
        controls = m_controls;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_areaLock);
        areas = m_areas;
    }
    for (auto* list : {&controls, &areas}) {
        for (MControl* c : *list) {
            if (c->GetControlID() == id) return c;
            if (MControl* found = c->GetControl(id)) return found;
        }
    }
    return nullptr;
}

int PaintManager::RemoveControl(MControl* control) {
    if (!control) return 0;
    for (auto* list : {&m_controls, &m_areas}) {
        std::lock_guard<std::recursive_mutex> lock(list == &m_controls ? m_controlLock
                                                                       : m_areaLock);
        auto it = std::find(list->begin(), list->end(), control);
        if (it != list->end()) {
            CRect r = control->GetPaintRect();
            list->erase(it);
            ForgetControl(control);
            delete control;
            InvalidateRect(r);
            return 1;
        }
    }
    if (MControl* parent = control->GetParentControl()) return parent->RemoveControl(control);
    return 0;
}

void PaintManager::ForgetControl(MControl* control) {
    // The control and its children are going: no pointer to any of them may stay.
    auto gone = [control](MControl* c) { return c && IsDescendant(c, control); };
    if (gone(m_hover)) {
        m_hover = nullptr;
        m_leftHeld = m_rightHeld = false;
    }
    if (gone(m_focus)) m_focus = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        std::erase_if(m_animated, gone);
    }
    std::vector<UINT> stopped;
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        for (const ControlTimer& t : m_controlTimers)
            if (gone(t.control) && !t.stopped) stopped.push_back(t.windowTimer);
        std::erase_if(m_controlTimers, [&](const ControlTimer& t) { return gone(t.control); });
    }
    if (native::IsWindow(m_hwnd))
        for (UINT id : stopped) m_hwnd->KillTimer(id);
    if (MControl* parent = control->GetParentControl()) parent->ForgetChild(control);
}

void PaintManager::OnControlHidden(MControl* control) {
    if (m_hover && IsDescendant(m_hover, control)) {
        m_hover = nullptr;
        m_leftHeld = m_rightHeld = false;
    }
    if (MControl* parent = control->GetParentControl()) parent->ForgetChild(control);
}

void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
}

void PaintManager::ClearAreaControls() {
    std::vector<MControl*> areas;
    {
        std::lock_guard<std::recursive_mutex> lock(m_areaLock);
        areas.swap(m_areas);
    }
    for (MControl* c : areas) {
        ForgetControl(c);
        delete c;
    }
    Invalidate();
}

void PaintManager::ClearControls() {
    std::vector<MControl*> controls;
    {
        std::lock_guard<std::recursive_mutex> lock(m_controlLock);
        controls.swap(m_controls);
    }
    for (MControl* c : controls) {
        ForgetControl(c);
        delete c;
    }
    Invalidate();
}

// --- repaint --------------------------------------------------------------------------------

void PaintManager::Invalidate() {
    if (native::IsWindow(m_hwnd)) m_hwnd->InvalidateAll();
}

void PaintManager::InvalidateRect(CRect rect, int) {
    if (!native::IsWindow(m_hwnd)) return;
    if (m_layered)
        m_hwnd->InvalidateAll();
    else
        m_hwnd->Invalidate(rect);
}

std::vector<MControl*> PaintManager::ControlsCopy() {
    std::lock_guard<std::recursive_mutex> lock(m_controlLock);
    return m_controls;
}

std::vector<MControl*> PaintManager::SnapshotPaintOrder() {
    std::vector<MControl*> order;
    {
        std::lock_guard<std::recursive_mutex> lock(m_areaLock);
        order = m_areas;
    }
    std::lock_guard<std::recursive_mutex> lock(m_controlLock);
    order.insert(order.end(), m_controls.begin(), m_controls.end());
    return order;
}

LONG PaintManager::OnControlUpdate(CRect rect, int stale, MControl* control) {
    if (stale && control) control->SetUpdate(0);
    if (!m_initialized) return 0;
    CRect dirty = rect;
    bool after = false;
    for (MControl* c : SnapshotPaintOrder()) {
        if (c == control) {
            after = true;
            continue;
        }
        if (!after || !c->IsVisible()) continue;
        CRect r = c->GetPaintRect();
        // Controls painted later hold the changed control in their cached image.
        if (r.Intersects(rect)) {
            c->SetUpdate(0);
            dirty = CRect::Union(dirty, r);
        }
    }
    InvalidateRect(dirty);
    return 0;
}

bool PaintManager::ExpandForStale(CRect& region) {
    bool changed = false;
    for (MControl* top : SnapshotPaintOrder()) {
        VisitTree(top, [&](MControl* c) {
            if (!c->IsVisible() || !c->IsParentVisible() || !c->NeedsRender()) return;
            CRect r = c->GetPaintRect();
            if (MControl* p = c->GetParentControl()) r = CRect::Intersection(r, p->GetPaintRect());
            if (r.Intersects(region) && !region.Contains(r)) {
                region = CRect::Union(region, r);
                changed = true;
            }
        });
    }
    return changed;
}

void PaintManager::DrawBackground(cairo_t* cr) {
    CSize size = m_hwnd->ClientSize();
    CRect all(0, 0, size.cx, size.cy);
    if (m_backImage) {
        int w = cairo_image_surface_get_width(m_backImage),
            h = cairo_image_surface_get_height(m_backImage);
        MRender::FillSolidRect(cr, all, ArgbFromColorRef(m_backColor));
        if (m_backMode == BackFrame)
            MRender::DrawImageFrame(cr, m_backImage, all, 0, 0, w, h, m_frameCorner);
        else
            MRender::DrawImage(cr, m_backImage, CRect(0, 0, w, h), CRect(0, 0, w, h));
        return;
    }
    MRender::FillSolidRect(cr, all, ArgbFromColorRef(m_frameColor));
    all.DeflateRect(1, 1);
    MRender::FillSolidRect(cr, all, ArgbFromColorRef(m_backColor));
}

void PaintManager::OnPaint() {
    if (!m_initialized || !native::IsWindow(m_hwnd)) return;
    CRect region = m_hwnd->TakeDirty();
    if (m_hwnd->IsMinimized()) return;
    CSize size = m_hwnd->ClientSize();
    if (!m_canvas || cairo_image_surface_get_width(m_canvas) != size.cx ||
        cairo_image_surface_get_height(m_canvas) != size.cy) {
        if (m_canvas) cairo_surface_destroy(m_canvas);
        m_canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
        region = CRect(0, 0, size.cx, size.cy);
        for (MControl* c : SnapshotPaintOrder()) c->SetUpdate(0);
    }
    if (region.IsRectEmpty()) return;
    while (ExpandForStale(region)) {
    }
    cairo_t* cr = cairo_create(m_canvas);
    cairo_rectangle(cr, region.left, region.top, region.Width(), region.Height());
    cairo_clip(cr);
    if (m_layered) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    DrawBackground(cr);
    // Drawn from a copy of the lists: a list lock is never held while a control takes its
    // children's lock, so the locks are always taken child first.
    for (MControl* c : SnapshotPaintOrder()) c->Draw(cr, region);
    DrawCaret(cr);
    DrawMessageBand(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_canvas);
    m_hwnd->Present(cairo_image_surface_get_data(m_canvas),
                    cairo_image_surface_get_stride(m_canvas), region);
    ++m_paintCount;
}

// --- input ----------------------------------------------------------------------------------

UINT PaintManager::ModifierMask() {
    UINT mask = 0;
    if (native::IsKeyDown(VK_MENU)) mask |= MOD_MASK_ALT;
    if (native::IsKeyDown(VK_CONTROL)) mask |= MOD_MASK_CTRL;
    if (native::IsKeyDown(VK_SHIFT)) mask |= MOD_MASK_SHIFT;
    return mask;
}

void PaintManager::SetFocusControl(MControl* control) {
    if (control == m_focus) return;
    MControl* old = m_focus;
    m_focus = control;
    if (old) old->SetControlFocus(0);
    if (control) control->SetControlFocus(1);
}

MControl* PaintManager::GetNextFocusableControl() {
    std::lock_guard<std::recursive_mutex> lock(m_controlLock);
    size_t n = m_controls.size();
    if (n == 0) return nullptr;
    auto it = std::find(m_controls.begin(), m_controls.end(), m_focus);
    size_t start = it == m_controls.end() ? n - 1 : size_t(it - m_controls.begin());
    for (size_t step = 1; step <= n; ++step) {
        MControl* c = m_controls[(start + step) % n];
        if (c->IsVisible() && c->IsEnabled() && c->IsTabStop()) return c;
    }
    return nullptr;
}

MControl* PaintManager::GetPrevFocusableControl() {
    std::lock_guard<std::recursive_mutex> lock(m_controlLock);
    size_t n = m_controls.size();
    if (n == 0) return nullptr;
    auto it = std::find(m_controls.begin(), m_controls.end(), m_focus);
    size_t start = it == m_controls.end() ? 0 : size_t(it - m_controls.begin());
    for (size_t step = 1; step <= n; ++step) {
        MControl* c = m_controls[(start + n - step) % n];
        if (c->IsVisible() && c->IsEnabled() && c->IsTabStop()) return c;
    }
    return nullptr;
}

void PaintManager::SetCapture() {
    if (!native::IsWindow(m_hwnd)) return;
    native::SetCapture(m_hwnd);
    m_captured = 1;
}

void PaintManager::ReleaseCapture() {
    if (m_captured && native::GetCapture() == m_hwnd) native::ReleaseCapture();
    m_captured = 0;
}

int PaintManager::PreTranslateMessage(MSG* msg) {
    if (!msg || msg->hwnd != m_hwnd || !m_initialized) return 0;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        UINT mask = ModifierMask();
        MControl* next = mask == 0                ? GetNextFocusableControl()
                         : mask == MOD_MASK_SHIFT ? GetPrevFocusableControl()
                                                  : nullptr;
        if (next && next != m_focus) {
            SetFocusControl(next);
            return 1;
        }
    }
    return 0;
}

void PaintManager::OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    UINT flags = UINT(wParam & 0xFFFF);
    CPoint pt = PointFromLParam(lParam);
    auto routeMove = [&](CPoint at) {
        m_tracking = true;
        m_lastMouse = at;
        if (press::Hears(m_hover, at)) {
            m_hover->OnMouseMove(flags, at);
            return;
        }
        ClearTooltip();
        if (m_leftHeld) return;
        MControl* hover = nullptr;
        for (MControl* c : ControlsCopy()) {
            c->OnMouseMove(flags, at);
            if (press::Hears(c, at)) hover = c;
        }
        m_hover = hover;
    };
    switch (msg) {
        case WM_MOUSEMOVE:
            routeMove(pt);
            return;
        case WM_MOUSELEAVE:
            ClearTooltip();
            m_tracking = false;
            if (!m_leftHeld && m_hover) {
                MControl* hover = m_hover;
                m_hover = nullptr;
                hover->OnMouseMove(flags, CPoint(-1, -1));
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            bool left = msg == WM_LBUTTONDOWN;
            // A press without a move before it (a synthetic click) still finds its control.
            if (!press::Hears(m_hover, pt)) routeMove(pt);
            if (left && m_focus && m_focus != m_hover && !IsDescendant(m_focus, m_hover))
                SetFocusControl(nullptr);
            MControl* target = m_hover;
            bool taken = press::Hears(target, pt) && target->OnCheckMouseResponse(flags, pt);
            if (left && DragsWindow(taken, pt)) {
                ReleaseCapture();
                native::SendMessage(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
                return;
            }
            if (taken) {
                if (left) {
                    SetFocusControl(target);
                    m_leftHeld = true;
                    target->OnLButtonDown(flags, pt);
                } else {
                    m_rightHeld = true;
                    target->OnRButtonDown(flags, pt);
                }
                if (!m_captured && m_hover == target && target->PtInRect(pt)) SetCapture();
            }
            return;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            bool left = msg == WM_LBUTTONUP;
            ReleaseCapture();
            if (left)
                m_leftHeld = false;
            else
                m_rightHeld = false;
            MControl* target = m_hover;
            if (press::Listens(target)) {
                if (left)
                    target->OnLButtonUp(flags, pt);
                else
                    target->OnRButtonUp(flags, pt);
                if (m_hover == target && !target->PtInRect(pt)) {
                    m_hover = nullptr;
                    routeMove(pt);
                }
            }
            return;
        }
        case WM_LBUTTONDBLCLK:
            if (!press::Hears(m_hover, pt)) routeMove(pt);
            if (press::Listens(m_hover)) {
                m_leftHeld = true;
                m_hover->OnLButtonDblClk(flags, pt);
                if (!m_captured) SetCapture();
            }
            return;
        case WM_RBUTTONDBLCLK:
            if (press::Listens(m_hover)) m_hover->OnRButtonDblClk(flags, pt);
            return;
        case WM_MOUSEWHEEL: {
            int delta = static_cast<short>((wParam >> 16) & 0xFFFF);
            int notches = delta / 120;
            CPoint at = pt;
            CRect screen = m_hwnd->ScreenRect();
            at.x -= screen.left;
            at.y -= screen.top;
            UINT direction = delta < 0 ? 1 : 0;
            for (int i = 0; i < std::abs(notches); ++i) {
                if (press::Listens(m_hover) && m_hover->OnScroll(1, direction, at)) continue;
                for (MControl* c : ControlsCopy())
                    if (c->OnScroll(1, direction, at)) break;
            }
            return;
        }
        default:
            return;
    }
}

bool PaintManager::DragsWindow(bool taken, CPoint point) {
    if (!m_wndDrag) return false;
    if (!taken) return true;
    // A page or picture that hears the press still has nothing under it that acts on it.
    return m_dragOverDecorations && !press::DeepestTaker(ControlsCopy(), point);
}

void PaintManager::OnKeyMessage(UINT msg, WPARAM wParam, LPARAM) {
    UINT key = UINT(wParam);
    UINT mask = ModifierMask();
    bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (down && m_hover && m_hover->OnKeyDown(key, 1, mask)) return;
    if (!down && m_hover && m_hover->OnKeyUp(key, 1, mask)) return;
    for (MControl* c : ControlsCopy()) {
        if (c == m_hover) continue;
        if (down ? c->OnKeyDown(key, 1, mask) : c->OnKeyUp(key, 1, mask)) return;
    }
}

void PaintManager::OnActivate(bool active) {
    m_active = active;
    if (!active) {
        m_tracking = false;
        ReleaseCapture();
        bool wasHeld = m_leftHeld;
        m_leftHeld = m_rightHeld = false;
        if (MControl* hover = m_hover) {
            m_hover = nullptr;
            if (wasHeld)
                hover->OnLButtonUp(0, CPoint(-1, -1));
            else
                hover->OnMouseMove(0, CPoint(-1, -1));
        }
        ClearTooltip();
    }
    Invalidate();
}

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_initialized) return 0;
    for (MControl* c : ControlsCopy())
        if (c->OnWindowMessage(msg, wParam, lParam)) return 0;
    switch (msg) {
        case WM_PAINT:
            OnPaint();
            return 1;
        case WM_CREATE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_MOUSEHOVER:
            return 1;
        case WM_CHAR:
            if (m_focus) m_focus->OnChar(UINT(wParam));
            return 1;
        case WM_NCDESTROY:
            DestroyData();
            return 1;
        case WM_NCACTIVATE:
            OnActivate(wParam != 0);
            return 1;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            OnKeyMessage(msg, wParam, lParam);
            return 1;
        case WM_TIMER:
            OnTimerMessage(UINT(wParam));
            return 1;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            OnMouseMessage(msg, wParam, lParam);
            return 1;
        default:
            return 0;
    }
}

void PaintManager::OnDestroyMessage(HWND hwnd) {
    if (hwnd == m_hwnd) DestroyData();
}

void PaintManager::DestroyData() {
    RKTimer::KillTimer();
    m_animTimer = 0;
    m_animating = false;
    ClearTimers();
    m_tooltip.reset();
    ClearAreaControls();
    ClearControls();
    {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        m_animated.clear();
    }
    ClearImgResInfo();
    if (m_backImage) cairo_surface_destroy(m_backImage);
    m_backImage = nullptr;
    if (m_canvas) cairo_surface_destroy(m_canvas);
    m_canvas = nullptr;
    m_hover = m_focus = nullptr;
    m_initialized = false;
    m_hwnd = nullptr;
}

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return native::IsWindow(m_hwnd) ? native::SendMessage(m_hwnd, msg, wParam, lParam) : 0;
}

LRESULT PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_hwnd && native::PostMessage(m_hwnd, msg, wParam, lParam) ? 1 : 0;
}

// --- timers ---------------------------------------------------------------------------------

int PaintManager::SetTimer(MControl* control, UINT key, UINT ms) {
    if (!control || !native::IsWindow(m_hwnd)) return 0;
    std::unique_lock<std::mutex> lock(m_timerLock);
    for (ControlTimer& t : m_controlTimers) {
        if (t.control != control || t.key != key) continue;
        if (!t.stopped) return 0;
        t.stopped = false;
        UINT id = t.windowTimer;
        lock.unlock();
        return m_hwnd->SetTimer(id, ms) ? 1 : 0;
    }
    // Window timer ids cycle through 1…239, skipping the manager's reserved ones.
    UINT id = 0;
    do {
        m_timerCounter = (m_timerCounter + 1) % 240;
        id = m_timerCounter;
    } while (id == 0 || id == kMessageHoldTimer || id == kMessageFadeTimer || id == kProgressTimer);
    if (!m_hwnd->SetTimer(id, ms)) return 0;
    m_controlTimers.push_back({key, id, false, control});
    return 1;
}

int PaintManager::KillTimer(MControl* control, UINT key) {
    std::lock_guard<std::mutex> lock(m_timerLock);
    for (ControlTimer& t : m_controlTimers) {
        if (t.control != control || t.key != key || t.stopped) continue;
        if (native::IsWindow(m_hwnd)) m_hwnd->KillTimer(t.windowTimer);
        t.stopped = true;
        return 1;
    }
    return 0;
}

void PaintManager::KillTimer(MControl* control) {
    std::lock_guard<std::mutex> lock(m_timerLock);
    for (ControlTimer& t : m_controlTimers)
        if (t.control == control && !t.stopped && native::IsWindow(m_hwnd))
            m_hwnd->KillTimer(t.windowTimer);
    std::erase_if(m_controlTimers,
                  [control](const ControlTimer& t) { return t.control == control; });
}

void PaintManager::ClearTimers() {
    std::lock_guard<std::mutex> lock(m_timerLock);
    for (ControlTimer& t : m_controlTimers)
        if (!t.stopped && native::IsWindow(m_hwnd)) m_hwnd->KillTimer(t.windowTimer);
    m_controlTimers.clear();
}

void PaintManager::OnTimerMessage(UINT id) {
    switch (id) {
        case kCaretTimer:
            m_caretOn = !m_caretOn;
            InvalidateRect(m_caretRect);
            return;
        case kTooltipTimer: {
            m_hwnd->KillTimer(kTooltipTimer);
            if (m_tooltipText.empty()) return;
            if (!m_tooltip) m_tooltip = std::make_unique<TooltipWnd>();
            CRect screen = m_hwnd->ScreenRect();
            m_tooltip->ShowAt(
                m_hwnd, m_tooltipText,
                CPoint(screen.left + m_lastMouse.x + 12, screen.top + m_lastMouse.y + 20));
            return;
        }
        case kMessageHoldTimer:
            m_hwnd->KillTimer(kMessageHoldTimer);
            m_hwnd->SetTimer(kMessageFadeTimer, 50);
            return;
        case kMessageFadeTimer:
            if (m_bandAlpha - 10 < 20) {
                m_bandAlpha = 0;
                m_bandShown = 0;
                m_bandProgress = 0;
                m_hwnd->KillTimer(kMessageFadeTimer);
            } else {
                m_bandAlpha -= 10;
            }
            InvalidateRect(m_bandRect);
            return;
        case kProgressTimer:
            m_bandProgress = std::min(m_bandTarget, m_bandProgress + 2);
            if (m_bandProgress >= m_bandTarget) m_hwnd->KillTimer(kProgressTimer);
            if (m_bandProgress >= 100) m_hwnd->SetTimer(kMessageHoldTimer, 3000);
            InvalidateRect(m_bandRect);
            return;
        default:
            break;
    }
    std::vector<ControlTimer> due;
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        for (const ControlTimer& t : m_controlTimers)
            if (t.windowTimer == id && !t.stopped) due.push_back(t);
    }
    for (const ControlTimer& t : due) {
        std::unique_lock<std::mutex> lock(m_timerLock);
        bool alive =
            std::any_of(m_controlTimers.begin(), m_controlTimers.end(), [&](const ControlTimer& r) {
                return r.control == t.control && r.key == t.key && !r.stopped;
            });
        lock.unlock();
        if (alive) t.control->OnControlWindowTimer(t.key);
    }
}

UINT PaintManager::SetMTimer(UINT ms) {
    if (m_animTimer) RKTimer::KillTimer(m_animTimer);
    m_animTimer = RKTimer::SetTimer(ms, L"", 0);
    m_animating = true;
    UpdateAnimation();
    return m_animTimer;
}

void PaintManager::KillMTimer(UINT id) {
    RKTimer::KillTimer(id);
    if (id == m_animTimer) {
        m_animTimer = 0;
        m_animating = false;
    }
}

void PaintManager::KillMTimer() {
    KillMTimer(m_animTimer);
}

int PaintManager::AddMTimer(MControl* control) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        m_animated.push_back(control);
    }
    UpdateAnimation();
    return 1;
}

int PaintManager::DeleteFSTimer(MControl* control) {
    std::lock_guard<std::recursive_mutex> lock(m_animLock);
    auto it = std::find(m_animated.begin(), m_animated.end(), control);
    if (it == m_animated.end()) return 0;
    m_animated.erase(it);
    UpdateAnimation();
    return 1;
}

void PaintManager::UpdateAnimation() {
    if (!m_animTimer) return;
    bool wanted = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        for (MControl* c : m_animated)
            if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) wanted = true;
    }
    if (wanted == m_animating) return;
    m_animating = wanted;
    PauseTimer(m_animTimer, !wanted);
}

void PaintManager::OnMTimer(UINT id) {
    if (id != m_animTimer) return;
    std::vector<MControl*> animated;
    {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        animated = m_animated;
    }
    for (MControl* c : animated) {
        std::lock_guard<std::recursive_mutex> lock(m_animLock);
        // A control removed by an earlier tick handler is skipped.
        if (std::find(m_animated.begin(), m_animated.end(), c) == m_animated.end()) continue;
        if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) c->OnTimer();
    }
    UpdateAnimation();
}

// --- images and fonts -----------------------------------------------------------------------

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* file, int frames) {
    if (!file || !*file) return nullptr;
    std::lock_guard<std::mutex> lock(m_imageLock);
    auto it = m_images.find(file);
    if (it != m_images.end()) return &it->second;
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!image) return nullptr;
    frames = std::max(1, frames);
    ImgResInfo info;
    info.image = image;
    info.frames = frames;
    info.frameWidth = cairo_image_surface_get_width(image) / frames;
    info.height = cairo_image_surface_get_height(image);
    info.file = file;
    return &(m_images[file] = info);
}

void PaintManager::ClearImgResInfo() {
    std::lock_guard<std::mutex> lock(m_imageLock);
    for (auto& [name, info] : m_images) cairo_surface_destroy(info.image);
    m_images.clear();
}

int PaintManager::AddTempFont(const wchar_t* face, const wchar_t* path) {
    return face && path && Fonts::AddFontFile(face, ToFileSystemPath(WideString(path))) ? 1 : 0;
}

std::string PaintManager::FindTempFont(const wchar_t*) {
    return Fonts::HasFace(Manager::GetFontName()) ? Fonts::ResolveFamily(Manager::GetFontName())
                                                  : std::string();
}

int PaintManager::LoadBKImage(WideString file) {
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!image) return 0;
    if (m_backImage) cairo_surface_destroy(m_backImage);
    m_backImage = image;
    for (MControl* c : SnapshotPaintOrder()) c->SetUpdate(0);
    Invalidate();
    return 1;
}

void PaintManager::SetBackMode(int mode, int corner) {
    m_backMode = mode;
    m_frameCorner = corner;
    for (MControl* c : SnapshotPaintOrder()) c->SetUpdate(0);
    Invalidate();
}

void PaintManager::SetBackColor(DWORD back, DWORD frame) {
    m_backColor = back;
    m_frameColor = frame;
    for (MControl* c : SnapshotPaintOrder()) c->SetUpdate(0);
    Invalidate();
}

void PaintManager::SetLayeredWindow(int on) {
    m_layered = on;
    Invalidate();
}

// --- tooltip, message band, caret -----------------------------------------------------------

void PaintManager::SetTooltip(const wchar_t* text, CRect) {
    m_tooltipText = text ? text : L"";
    if (!native::IsWindow(m_hwnd)) return;
    if (m_tooltipText.empty()) {
        m_hwnd->KillTimer(kTooltipTimer);
        if (m_tooltip) m_tooltip->Hide();
        return;
    }
    if (m_tooltip && m_tooltip->IsShown()) {
        CRect screen = m_hwnd->ScreenRect();
        m_tooltip->ShowAt(
            m_hwnd, m_tooltipText,
            CPoint(screen.left + m_lastMouse.x + 12, screen.top + m_lastMouse.y + 20));
    } else {
        m_hwnd->SetTimer(kTooltipTimer, kHoverDelayMs);
    }
}

void PaintManager::ClearTooltip() {
    if (m_tooltipCtrl == -1 && m_tooltipText.empty()) return;
    m_tooltipCtrl = -1;
    SetTooltip(nullptr, CRect());
}

void PaintManager::ShowControlTooltip(MControl* control) {
    if (!control || int(control->GetControlID()) == m_tooltipCtrl) return;
    m_tooltipCtrl = int(control->GetControlID());
    SetTooltip(control->GetTooltip().c_str(), control->GetPaintRect());
}

bool PaintManager::IsTooltipShown() const {
    return m_tooltip && m_tooltip->IsShown();
}

void PaintManager::SetMessage(WideString text, CRect rect, int) {
    if (!native::IsWindow(m_hwnd)) return;
    CSize size = m_hwnd->ClientSize();
    if (rect.IsRectEmpty())
        rect = CRect(size.cx / 2 - 100, size.cy - 62, size.cx / 2 + 100, size.cy - 2);
    m_bandText = std::move(text);
    m_bandRect = rect;
    m_bandAlpha = 255;
    m_bandShown = 1;
    m_bandProgress = 0;
    m_hwnd->KillTimer(kMessageFadeTimer);
    m_hwnd->SetTimer(kMessageHoldTimer, 3000);
    InvalidateRect(rect);
}

void PaintManager::SetProgress(int percent, WideString text, CRect rect) {
    if (!native::IsWindow(m_hwnd)) return;
    CSize size = m_hwnd->ClientSize();
    if (rect.IsRectEmpty())
        rect = CRect(size.cx / 2 - 100, size.cy - 62, size.cx / 2 + 100, size.cy - 2);
    m_bandText = std::move(text);
    m_bandRect = rect;
    m_bandAlpha = 255;
    m_bandShown = 1;
    m_bandTarget = std::clamp(percent, 0, 100);
    m_hwnd->KillTimer(kMessageFadeTimer);
    m_hwnd->KillTimer(kMessageHoldTimer);
    m_hwnd->SetTimer(kProgressTimer, 30);
    InvalidateRect(rect);
}

void PaintManager::DrawMessageBand(cairo_t* cr) {
    if (!m_bandShown || m_bandAlpha <= 10 || m_bandText.empty()) return;
    BYTE a = BYTE(m_bandAlpha);
    CRect r = m_bandRect;
    MRender::FillSolidRect(cr, r, ArgbFromColorRef(0xE6E6E6, a));
    CRect inner = r;
    inner.DeflateRect(1, 1);
    MRender::FillSolidRect(cr, inner, ArgbFromColorRef(0xFEFEFE, a));
    TextStyle style{Manager::GetFontName(), 12, FontStyleRegular};
    Color text = (Color(a) << 24) | 0x050505;
    if (m_bandTarget > 0 || m_bandProgress > 0) {
        MRender::DrawTextW(cr, CRect(r.left, r.top, r.right, r.top + 30), m_bandText, text, style,
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        MRender::FillSolidRect(cr, CRect(r.left + 10, r.bottom - 15, r.right - 10, r.bottom - 14),
                               (Color(a) << 24) | 0xC0C0C0);
        int length = m_bandProgress * (r.Width() - 20) / 100;
        MRender::FillSolidRect(
            cr, CRect(r.left + 10, r.bottom - 16, r.left + 10 + length, r.bottom - 13),
            (Color(a) << 24) | 0xFFE100);
    } else {
        MRender::DrawTextW(cr, CRect(r.left + 5, r.top + 5, r.left + 195, r.top + 55), m_bandText,
                           text, style, DT_WORDBREAK);
    }
}

void PaintManager::ShowCaret(int show) {
    m_caretShown = show;
    m_caretOn = show;
    if (!native::IsWindow(m_hwnd)) return;
    if (show)
        m_hwnd->SetTimer(kCaretTimer, 530);
    else
        m_hwnd->KillTimer(kCaretTimer);
    InvalidateRect(m_caretRect);
}

void PaintManager::SetCaretRect(CRect rect) {
    InvalidateRect(m_caretRect);
    m_caretRect = rect;
    m_caretOn = 1;
    InvalidateRect(rect);
}

void PaintManager::DrawCaret(cairo_t* cr) {
    if (m_caretShown && m_caretOn && !m_caretRect.IsRectEmpty())
        MRender::FillSolidRect(cr, m_caretRect, 0xFFFFFFFF);
}

}  // namespace VornUI
