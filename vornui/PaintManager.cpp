// PaintManager.cpp — a window's painting manager: control lifetime across its parts, the
// background, painting dirty regions, and the dispatch of window messages to the parts.
#include "vornui/PaintManager.h"

#include "base/FilePath.h"
#include "vornui/ControlFactory.h"
#include "vornui/Fonts.h"
#include "vornui/MControl.h"
#include "vornui/MRender.h"
#include "vornui/MWindow.h"
#include "vornui/Manager.h"
#include "vornui/StartWarmUp.h"
#include "vornui/ThreadCheck.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "vornui/native/PixelScale.h"
#include "vornui/native/access/AccessBridge.h"

namespace VornUI {
namespace {

/// Calls `visit` for `control` and every descendant, parents first.
template <typename Visit>
void VisitTree(MControl* control, Visit&& visit) {
    // Recursive and depth first, so a parent is visited before each of its children. The visitor
    // is passed by reference down the recursion, so one lambda's captured state (such as
    // FindPaintStart's `start`) accumulates over the whole tree.
    visit(control);
    for (MControl* child : control->GetControls()) VisitTree(child, visit);
}

// Starts at maybeChild itself, so a control counts as its own descendant. ForgetControl relies on
// this to match the removed control together with everything below it.
bool IsDescendant(MControl* maybeChild, MControl* ancestor) {
    for (MControl* p = maybeChild; p; p = p->GetParentControl())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

PaintManager::PaintManager() = default;

PaintManager::~PaintManager() {
    // DestroyData nulls each surface after destroying it, so running it here after WM_NCDESTROY
    // already did does not destroy them twice.
    DestroyData();
}

void PaintManager::Init(HWND hwnd, MWindow* owner, MObject* root) {
    AssertUiThread();
    // A null or dead handle leaves the manager uninitialised, so OnWindowMessage, OnPaint and
    // PreTranslateMessage ignore everything until a later Init succeeds.
    if (!native::IsWindow(hwnd)) return;
    m_hwnd = hwnd;
    m_owner = owner;
    m_root = root;
    Fonts::AddShippedFonts();
    m_initialized = true;
    // These are the default scroll resource ids; SetScrollResID replaces them.
    m_scrollV = 102;
    m_scrollH = 101;
    // Reads m_hwnd, so it must follow the assignment above. A window that starts hidden or
    // minimised starts with its animation held.
    FollowWindowState();
}

void PaintManager::FollowWindowState() {
    m_animation.SetWindowShown(native::IsWindow(m_hwnd) && m_hwnd->IsVisible() &&
                               !m_hwnd->IsMinimized());
}

// --- controls --------------------------------------------------------------------------------

MControl* PaintManager::Construct(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                  const wchar_t* title, int visible, int enabled, bool area) {
    AssertUiThread();
    // An unknown class name yields null, and nothing is added to the tree or invalidated.
    MControl* control =
        ConstructControl(className, kWindowFactory, parent, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    control->SetManager(this);
    if (area)
        m_tree.AddArea(control);
    else
        m_tree.AddControl(control);
    // Only a visible control has pixels to show, so a hidden one invalidates nothing.
    if (control->IsVisible()) InvalidateRect(control->GetRect());
    return control;
}

MControl* PaintManager::CreateControl(MObject* parent, const wchar_t* className, UINT id,
                                      CRect rect, const wchar_t* title, int visible, int enabled) {
    return Construct(parent, className, id, rect, title, visible, enabled, false);
}

MControl* PaintManager::CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                   const wchar_t* title, int visible, int enabled) {
    return Construct(parent, className, id, rect, title, visible, enabled, true);
}

MControl* PaintManager::GetControl(UINT id) {
    AssertUiThread();
    return m_tree.Find(id);
}

int PaintManager::RemoveControl(MControl* control) {
    AssertUiThread();
    if (!control) return 0;
    // Read before deletion: once deleted, the control's former area still has to be repainted.
    CRect r = control->GetPaintRect();
    // When the tree held the control itself, the manager forgets, deletes and repaints it.
    // Otherwise the parent control that owns it is asked, and its result is returned; a control
    // with no parent gives 0.
    if (m_tree.Unlink(control)) {
        // Must precede delete, because ForgetControl walks the control's parent links and calls
        // its parent's ForgetChild on the live object.
        ForgetControl(control);
        delete control;
        InvalidateRect(r);
        return 1;
    }
    if (MControl* parent = control->GetParentControl()) return parent->RemoveControl(control);
    return 0;
}

void PaintManager::ForgetControl(MControl* control) {
    AssertUiThread();
    // The control and its children are going: no pointer to any of them may stay.
    auto gone = [control](MControl* c) { return c && IsDescendant(c, control); };
    m_input.Forget(control);
    m_animation.Forget(gone);
    m_timers.Forget(gone);
    // The parent also drops its own reference to the departing child.
    if (MControl* parent = control->GetParentControl()) parent->ForgetChild(control);
}

void PaintManager::OnControlHidden(MControl* control) {
    AssertUiThread();
    // Hiding keeps the control alive: only input state and the parent's child reference are
    // dropped, while its timers and animation entry stay.
    m_input.OnHidden(control);
    if (MControl* parent = control->GetParentControl()) parent->ForgetChild(control);
}

void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
}

void PaintManager::ClearAreaControls() {
    AssertUiThread();
    DeleteTaken(m_tree.TakeAreas());
}

void PaintManager::ClearControls() {
    AssertUiThread();
    DeleteTaken(m_tree.TakeControls());
}

// Taken by value: the tree has already given these pointers up, so deleting them cannot disturb
// the tree's lists during the loop.
void PaintManager::DeleteTaken(std::vector<MControl*> controls) {
    for (MControl* c : controls) {
        ForgetControl(c);
        delete c;
    }
    // One whole-window invalidation covers every removed control, and it runs even for an empty
    // list.
    Invalidate();
}

// --- background ------------------------------------------------------------------------------

int PaintManager::AddTempFont(const wchar_t* face, const wchar_t* path) {
    // A null face or path returns 0 without touching fonts; otherwise the result follows
    // AddFontFile.
    return face && path && Fonts::AddFontFile(face, ToFileSystemPath(WideString(path))) ? 1 : 0;
}

std::string PaintManager::FindTempFont(const wchar_t*) {
    return Fonts::HasFace(Manager::GetFontName()) ? Fonts::ResolveFamily(Manager::GetFontName())
                                                  : std::string();
}

int PaintManager::LoadBKImage(WideString file) {
    AssertUiThread();
    // The name is resolved against the skin folder. A failed load returns 0 and keeps the current
    // image, because the old surface is freed only after the new one exists.
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(file));
    if (!image) return 0;
    if (m_backImage) cairo_surface_destroy(m_backImage);
    m_backImage = image;
    // Every control is marked stale so that none reuses a cached image drawn over the old
    // background.
    m_tree.MarkAllStale();
    Invalidate();
    return 1;
}

void PaintManager::SetBackMode(int mode, int corner) {
    AssertUiThread();
    m_backMode = mode;
    m_frameCorner = corner;
    m_tree.MarkAllStale();
    Invalidate();
}

void PaintManager::SetBackColor(DWORD back, DWORD frame) {
    AssertUiThread();
    m_backColor = back;
    m_frameColor = frame;
    m_tree.MarkAllStale();
    Invalidate();
}

// Only a repaint is requested here. The canvas kind switches at the next PrepareCanvas, which
// never borrows a framebuffer for a layered window.
void PaintManager::SetLayeredWindow(int on) {
    AssertUiThread();
    m_layered = on;
    Invalidate();
}

void PaintManager::DrawBackground(cairo_t* cr) {
    CSize size = m_hwnd->ClientSize();
    CRect all(0, 0, size.cx, size.cy);
    // With an image, the back colour fills the client first. In frame mode the image is stretched
    // over the whole client with m_frameCorner corners; otherwise it is drawn at its natural size
    // at the top-left.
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
    // Without an image: a one-pixel border in the frame colour around the back colour. Example: a
    // 300x200 client gets the frame colour on (0,0,300,200) and the back colour on (1,1,299,199).
    MRender::FillSolidRect(cr, all, ArgbFromColorRef(m_frameColor));
    all.DeflateRect(1, 1);
    MRender::FillSolidRect(cr, all, ArgbFromColorRef(m_backColor));
}

// --- painting --------------------------------------------------------------------------------

void PaintManager::Invalidate() {
    AssertUiThread();
    if (native::IsWindow(m_hwnd)) m_hwnd->InvalidateAll();
}

void PaintManager::InvalidateRect(CRect rect, int) {
    AssertUiThread();
    if (!native::IsWindow(m_hwnd)) return;
    // Each paint of a layered window clears the whole clip, so a partial invalidation widens to
    // the whole window.
    if (m_layered)
        m_hwnd->InvalidateAll();
    else
        m_hwnd->Invalidate(rect);
}

LONG PaintManager::OnControlUpdate(CRect rect, int stale, MControl* control) {
    AssertUiThread();
    // The control is marked before the initialisation check, so the mark holds even when nothing
    // can be invalidated yet.
    if (stale && control) control->SetUpdate(0);
    if (!m_initialized) return 0;
    CRect dirty = rect;
    bool after = false;
    // Example: the changed control B has rect (10,10,50,50), and a visible C later in paint order
    // has (40,40,80,80). C is marked and dirty becomes (10,10,80,80); controls before B are left
    // alone. A null or unlisted control marks nothing and invalidates only `rect`.
    for (MControl* c : m_tree.PaintOrder()) {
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
    // Grows the region to take in any visible control that needs rendering and whose rectangle,
    // clipped to its parent's, overlaps the region without lying inside it. Such a control is
    // redrawn whole, so all of it must be inside the clip.
    for (MControl* top : m_tree.PaintOrder()) {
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

MControl* PaintManager::FindPaintStart(const CRect& region) {
    // A translucent window's paint begins by clearing: everything is drawn.
    if (m_layered) return nullptr;
    MControl* start = nullptr;
    for (MControl* top : m_tree.PaintOrder())
        VisitTree(top, [&](MControl* c) {
            // Later assignments win, so the last control in paint order (children after parents)
            // that hides the whole region becomes the start.
            if (c->HidesBelow(region)) start = c;
        });
    return start;
}

void PaintManager::OnPaint() {
    AssertUiThread();
    if (!m_initialized || !native::IsWindow(m_hwnd)) return;
    // Taken before the minimised check, so a paint while minimised discards the pending region.
    CRect region = m_hwnd->TakeDirty();
    if (m_hwnd->IsMinimized()) return;
    CSize size = m_hwnd->ClientSize();
    // A new canvas holds no valid pixels, so the whole client is painted and every control
    // re-rendered.
    if (!PrepareCanvas(size)) {
        region = CRect(0, 0, size.cx, size.cy);
        m_tree.MarkAllStale();
    }
    if (region.IsRectEmpty()) return;
    // Each growth can bring more stale controls into overlap, so passes repeat until one changes
    // nothing.
    while (ExpandForStale(region)) {
    }
    // The clip keeps pixels outside the region as the previous paints left them in the canvas.
    cairo_t* cr = cairo_create(m_canvas);
    cairo_rectangle(cr, region.left, region.top, region.Width(), region.Height());
    cairo_clip(cr);
    // Clearing inside the clip resets alpha to transparent, so translucent pixels do not build up
    // over repeated paints.
    if (m_layered) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // A paint inside a control that hides what lies below it (the keyboard view's live colours)
    // draws neither the background nor what that control covers.
    m_paintStart = FindPaintStart(region);
    if (!m_paintStart) DrawBackground(cr);
    // Drawn from a copy of the lists: a list lock is never held while a control takes its
    // children's lock, so the locks are always taken child first.
    for (MControl* c : m_tree.PaintOrder()) c->Draw(cr, region);
    // Reset so that PaintStart reads null outside a paint even when the start control never drew.
    m_paintStart = nullptr;
    // Caret, message band and focus ring are drawn after every control, on top of them.
    m_caret.Draw(cr);
    m_band.Draw(cr);
    m_ring.Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_canvas);
    // A framebuffer canvas is already the window's pixels and only needs presenting; an image
    // canvas hands over its pixels and stride to be copied.
    if (m_canvasFramebuffer)
        m_hwnd->PresentFramebuffer(region);
    else
        m_hwnd->Present(cairo_image_surface_get_data(m_canvas),
                        cairo_image_surface_get_stride(m_canvas), region);
    // The start's warm-up served the first paint; its hold on pictures ends here, and the
    // accessibility watch may connect now.
    if (++m_paintCount == 1) {
        StartWarmUp::End();
        native::access::FirstPaintDone();
    }
}

bool PaintManager::PrepareCanvas(CSize size) {
    // Painting straight into the window's framebuffer spares an image of the whole window and
    // a copy of every painted rectangle; a translucent window needs the alpha of an image.
    std::optional<native::NativeWindow::Framebuffer> framebuffer;
    // A layered window never borrows a framebuffer, so it always takes the image path below.
    if (!m_layered) framebuffer = m_hwnd->BorrowFramebuffer();
    if (framebuffer) {
        // The canvas is kept only while it wraps the same framebuffer at the current client size;
        // true tells OnPaint the old pixels are still valid.
        if (m_canvas && m_canvasFramebuffer == framebuffer->identity &&
            MRender::IsScaledImageOf(m_canvas, size.cx, size.cy))
            return true;
        if (m_canvas) cairo_surface_destroy(m_canvas);
        m_canvas = cairo_image_surface_create_for_data(framebuffer->pixels, CAIRO_FORMAT_RGB24,
                                                       framebuffer->width, framebuffer->height,
                                                       framebuffer->stride);
        const int scale = native::PixelScale();
        // The device scale lets controls draw in client units while the surface holds device
        // pixels; at scale 2 each client unit covers 2x2 pixels.
        cairo_surface_set_device_scale(m_canvas, scale, scale);
        m_canvasFramebuffer = framebuffer->identity;
        return false;
    }
    // A canvas left from a framebuffer is replaced even at the right size, because its pixels
    // belong to the window's buffer.
    if (!m_canvasFramebuffer && MRender::IsScaledImageOf(m_canvas, size.cx, size.cy)) return true;
    if (m_canvas) cairo_surface_destroy(m_canvas);
    m_canvas = MRender::CreateScaledImage(size.cx, size.cy);
    m_canvasFramebuffer = nullptr;
    return false;
}

// --- messages --------------------------------------------------------------------------------

int PaintManager::PreTranslateMessage(MSG* msg) {
    AssertUiThread();
    // Messages for other windows, or any message before Init, pass through untouched with 0.
    if (!msg || msg->hwnd != m_hwnd || !m_initialized) return 0;
    return m_input.PreTranslateKey(*msg) ? 1 : 0;
}

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    AssertUiThread();
    if (!m_initialized) return 0;
    // Mouse messages take one path, the input routing below; controls see the others first.
    if (!InputRouter::IsMouseMessage(msg))
        for (MControl* c : m_tree.Controls())
            if (c->OnWindowMessage(msg, wParam, lParam)) return 0;
    switch (msg) {
        case WM_PAINT:
            OnPaint();
            return 1;
        case WM_SHOWWINDOW:
        case WM_SIZE:
            // Nothing animates in a hidden or minimised window.
            FollowWindowState();
            return 1;
        case WM_CREATE:
        case WM_DESTROY:
        case WM_MOUSEHOVER:
            return 1;
        case WM_CHAR:
            m_input.OnChar(UINT(wParam));
            return 1;
        case WM_NCDESTROY:
            DestroyData();
            return 1;
        case WM_NCACTIVATE:
            m_input.OnActivate(wParam != 0);
            return 1;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Records whether a control took the key, for KeyTaken; the message counts as handled
            // either way.
            m_keyTaken = m_input.OnKeyMessage(msg, wParam);
            return 1;
        case WM_TIMER:
            OnTimerMessage(UINT(wParam));
            return 1;
        case WM_NCHITTEST:
            // Where a press would move the window, the system is told the point is caption, so it
            // drags the window itself.
            return m_input.PressMovesWindow(PointFromLParam(lParam)) ? HTCAPTION : HTCLIENT;
        default:
            if (!InputRouter::IsMouseMessage(msg)) return 0;
            m_input.OnMouseMessage(msg, wParam, lParam);
            return 1;
    }
}

void PaintManager::OnTimerMessage(UINT id) {
    // The reserved timers are asked in turn and the first to claim the id ends the search; only
    // unclaimed ids go to the per-control timers.
    if (m_caret.OnTimer(id) || m_tooltip.OnTimer(id) || m_band.OnTimer(id)) return;
    m_timers.OnTimer(id);
}

void PaintManager::OnMTimer(UINT id) {
    AssertUiThread();
    m_animation.OnTick(id);
}

void PaintManager::OnDestroyMessage(HWND hwnd) {
    if (hwnd == m_hwnd) DestroyData();
}

void PaintManager::DestroyData() {
    // Timers and animation lists are emptied before the controls are deleted, so none of them
    // keeps a pointer to a deleted control.
    RKTimer::KillTimer();
    m_animation.Clear();
    m_timers.Clear();
    m_tooltip.Destroy();
    ClearAreaControls();
    ClearControls();
    m_images.Clear();
    if (m_backImage) cairo_surface_destroy(m_backImage);
    m_backImage = nullptr;
    if (m_canvas) cairo_surface_destroy(m_canvas);
    m_canvas = nullptr;
    m_canvasFramebuffer = nullptr;
    m_input.Reset();
    m_initialized = false;
    // With no window, the invalidation and message entries do nothing until Init runs again.
    m_hwnd = nullptr;
}

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return native::IsWindow(m_hwnd) ? native::SendMessage(m_hwnd, msg, wParam, lParam) : 0;
}

LRESULT PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_hwnd && native::PostMessage(m_hwnd, msg, wParam, lParam) ? 1 : 0;
}

}  // namespace VornUI
