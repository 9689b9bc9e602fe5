// MWindow.cpp — native window wrapper and modal loop.
#include "vornui/MWindow.h"

#include "vornui/ModalLoops.h"

#include <cairo.h>

#include "vornui/native/MessageLoop.h"

namespace VornUI {

MWindow::~MWindow() {
    // The owner destroys windows explicitly; a window left alive loses its object here so that no
    // message reaches a dead object.
    if (HasWindow()) native::NativeWindow::Destroy(m_hWnd);
}

bool MWindow::HasWindow() const {
    return native::IsWindow(m_hWnd);
}

// WM_NCCREATE stores the handle before any other message arrives, so OnWindowMessage and
// DefWindowProc see a valid m_hWnd from then on; it returns 1 without reaching OnWindowMessage.
LRESULT MWindow::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        m_hWnd = hwnd;
        return 1;
    }
    // The subclass still sees WM_NCDESTROY while m_hWnd is set. Only after that is the handle
    // cleared, so OnDestroyMessage runs with HasWindow() false and gets the old handle as its
    // argument.
    if (msg == WM_NCDESTROY) {
        LRESULT result = OnWindowMessage(msg, wParam, lParam);
        m_hWnd = nullptr;
        OnDestroyMessage(hwnd);
        return result;
    }
    return OnWindowMessage(msg, wParam, lParam);
}

LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(m_hWnd, msg, wParam, lParam);
}

// Only two messages get default handling: WM_CLOSE destroys the window, and a left press on the
// caption starts a drag from the point in lParam. Any other message, and any message for a dead
// handle, returns 0.
LRESULT MWindow::DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!native::IsWindow(hwnd)) return 0;
    switch (msg) {
        case WM_CLOSE:
            native::NativeWindow::Destroy(hwnd);
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) hwnd->BeginDrag(PointFromLParam(lParam));
            return 0;
        default:
            return 0;
    }
}

int MWindow::PreTranslateMessage(MSG*) {
    return 0;
}

int MWindow::ShowWindow(int cmdShow) {
    if (!HasWindow()) return 0;
    return m_hWnd->Show(cmdShow) ? 1 : 0;
}

// A second call while the window exists returns the existing handle and changes nothing.
// WS_EX_LAYERED asks the native layer for a shaped window. OnInitDialog runs after native
// creation, by which point m_hWnd was set during WM_NCCREATE.
HWND MWindow::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect) {
    if (HasWindow()) return m_hWnd;
    m_hParent = parent;
    native::WindowParams params;
    params.owner = parent;
    params.title = title ? title : L"";
    params.style = style;
    params.exStyle = exStyle;
    params.rect = rect;
    params.shaped = (exStyle & WS_EX_LAYERED) != 0;
    HWND hwnd = native::NativeWindow::Create(params, this);
    if (!hwnd) return nullptr;
    OnInitDialog();
    return m_hWnd;
}

// The two short overloads share one title and style; this one uses an 800×600 rectangle at the
// origin.
HWND MWindow::Create(HWND parent) {
    return Create(parent, L"VornClient", 0x80B, 0, CRect(0, 0, 800, 600));
}

HWND MWindow::Create(HWND parent, CRect rect) {
    return Create(parent, L"VornClient", 0x80B, 0, rect);
}

namespace {
// The nesting depth of ShowModal loops, reported by ModalLoopsRunning.
int modalLoops = 0;  // UI thread only
}  // namespace

int ModalLoopsRunning() {
    return modalLoops;
}

// Returns UINT(-1) without a window; otherwise it returns the wParam of the last WM_CLOSE aimed at
// this window, or 0 if none came. Counted keeps modalLoops in step on every return path.
UINT MWindow::ShowModal(int cmdShow) {
    if (!HasWindow()) return UINT(-1);
    struct Counted {
        Counted() { ++modalLoops; }
        ~Counted() { --modalLoops; }
    } counted;
    HWND self = m_hWnd;
    HWND owner = self->owner();
    ShowWindow(cmdShow);
    // Runs once as soon as a WM_CLOSE for this window is seen, before dispatch destroys it, and
    // again after the loop. The second run repeats the same enable and focus, and does nothing if
    // the owner is gone.
    auto releaseOwner = [owner] {
        if (native::IsWindow(owner)) {
            owner->Enable(true);
            owner->Focus();
        }
    };
    if (native::IsWindow(owner)) owner->Enable(false);
    // A dialog takes the keyboard as it shows, above its owner (pop-ups keep the focus where it
    // is: menus and lists follow the pointer).
    if (!self->IsPopup() && !(self->exStyle() & WS_EX_NOACTIVATE) && self->IsVisible()) {
        self->Raise();
        self->Focus();
    }
    UINT result = 0;
    bool quit = false;
    int exitCode = 0;
    // The loop ends once this window no longer exists, for example after DefWindowProc handles its
    // WM_CLOSE. If GetMessage reports a quit, the exit code is kept and reposted after the loop,
    // so the enclosing loop also ends.
    while (native::IsWindow(self)) {
        MSG msg;
        if (!native::GetMessage(msg)) {
            quit = true;
            exitCode = int(msg.wParam);
            break;
        }
        if (msg.message == WM_CLOSE && msg.hwnd == self) {
            result = UINT(msg.wParam);
            releaseOwner();
        }
        // A nonzero PreTranslateMessage swallows the message. The base version returns 0, so
        // everything is dispatched.
        if (!PreTranslateMessage(&msg)) native::DispatchMessage(msg);
    }
    releaseOwner();
    if (quit) native::PostQuitMessage(exitCode);
    return result;
}

int MWindow::DestroyWindow() {
    return HasWindow() && native::NativeWindow::Destroy(m_hWnd) ? 1 : 0;
}

// Returns the state before the call: 1 if the window was disabled, whatever `enable` asks for.
int MWindow::EnableWindow(int enable) {
    if (!HasWindow()) return 0;
    bool wasDisabled = !m_hWnd->IsEnabled();
    m_hWnd->Enable(enable != 0);
    return wasDisabled ? 1 : 0;
}

void MWindow::KeepClicksWhileDisabled(int on) {
    if (HasWindow()) m_hWnd->KeepClicksWhileDisabled(on != 0);
}

int MWindow::IsWindowEnabled() const {
    return HasWindow() && m_hWnd->IsEnabled() ? 1 : 0;
}
int MWindow::IsWindowVisible() const {
    return HasWindow() && m_hWnd->IsVisible() ? 1 : 0;
}
int MWindow::IsIconic() const {
    return HasWindow() && m_hWnd->IsMinimized() ? 1 : 0;
}
int MWindow::IsZoomed() const {
    return HasWindow() && m_hWnd->IsMaximized() ? 1 : 0;
}

HWND MWindow::SetFocus() {
    if (!HasWindow()) return nullptr;
    HWND old = native::GetFocusWindow();
    m_hWnd->Focus();
    return old;
}

HWND MWindow::SetCapture() {
    if (!HasWindow()) return nullptr;
    HWND old = native::GetCapture();
    native::SetCapture(m_hWnd);
    return old;
}

int MWindow::ReleaseCapture() {
    native::ReleaseCapture();
    return 1;
}

// The insert-after handle is ignored. SWP_NOMOVE and SWP_NOSIZE take the current screen rectangle,
// so SWP_NOSIZE on a 100×50 window moves it and keeps cx=100, cy=50. Show is applied before hide,
// so passing both flags leaves the window hidden.
int MWindow::SetWindowPos(HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!HasWindow()) return 0;
    CRect r = m_hWnd->ScreenRect();
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = r.Width();
        cy = r.Height();
    }
    m_hWnd->Move(x, y, cx, cy);
    if (flags & SWP_SHOWWINDOW)
        m_hWnd->Show((flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) m_hWnd->Show(SW_HIDE);
    return 1;
}

int MWindow::MoveWindow(int x, int y, int width, int height, int) {
    if (!HasWindow()) return 0;
    return m_hWnd->Move(x, y, width, height) ? 1 : 0;
}

int MWindow::MoveWindow(const CRect* rect, int repaint) {
    return rect ? MoveWindow(rect->left, rect->top, rect->Width(), rect->Height(), repaint) : 0;
}

int MWindow::GetClientRect(CRect* rect) const {
    if (!HasWindow() || !rect) return 0;
    CSize size = m_hWnd->ClientSize();
    *rect = CRect(0, 0, size.cx, size.cy);
    return 1;
}

int MWindow::GetWindowRect(CRect* rect) const {
    if (!HasWindow() || !rect) return 0;
    *rect = m_hWnd->ScreenRect();
    return 1;
}

// The client origin is taken as the window's screen top-left. For a window at (200,100), client
// point (10,5) becomes (210,105); ScreenToClient subtracts the same offset.
int MWindow::ClientToScreen(CPoint* point) const {
    if (!HasWindow() || !point) return 0;
    CRect r = m_hWnd->ScreenRect();
    point->x += r.left;
    point->y += r.top;
    return 1;
}

int MWindow::ClientToScreen(CRect* rect) const {
    if (!HasWindow() || !rect) return 0;
    CRect r = m_hWnd->ScreenRect();
    rect->OffsetRect(r.left, r.top);
    return 1;
}

int MWindow::ScreenToClient(CPoint* point) const {
    if (!HasWindow() || !point) return 0;
    CRect r = m_hWnd->ScreenRect();
    point->x -= r.left;
    point->y -= r.top;
    return 1;
}

int MWindow::ScreenToClient(CRect* rect) const {
    if (!HasWindow() || !rect) return 0;
    CRect r = m_hWnd->ScreenRect();
    rect->OffsetRect(-r.left, -r.top);
    return 1;
}

// WS_VISIBLE is set or cleared from actual visibility, not taken from the stored style bits.
DWORD MWindow::GetStyle() const {
    if (!HasWindow()) return 0;
    DWORD style = m_hWnd->style();
    if (m_hWnd->IsVisible())
        style |= WS_VISIBLE;
    else
        style &= ~WS_VISIBLE;
    return style;
}

DWORD MWindow::GetExStyle() const {
    return HasWindow() ? m_hWnd->exStyle() : 0;
}

int MWindow::ModifyStyle(DWORD remove, DWORD add, UINT positionFlags) {
    return ChangeStyle(false, remove, add, positionFlags);
}

int MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT positionFlags) {
    return ChangeStyle(true, remove, add, positionFlags);
}

// new = (old & ~remove) | add; with old 0x6, remove 0x2 and add 0x4, the result is 0x4. When
// nothing changes, it returns 0 and skips the position call. That call keeps size and position and
// only applies positionFlags such as show or hide.
int MWindow::ChangeStyle(bool extended, DWORD remove, DWORD add, UINT positionFlags) {
    if (!HasWindow()) return 0;
    DWORD old = extended ? m_hWnd->exStyle() : m_hWnd->style();
    DWORD now = (old & ~remove) | add;
    if (now == old) return 0;
    if (extended)
        m_hWnd->SetExStyle(now);
    else
        m_hWnd->SetStyle(now);
    if (positionFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     positionFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int MWindow::SetWindowTextW(const wchar_t* text) {
    if (!HasWindow()) return 0;
    m_hWnd->SetTitle(text ? text : L"");
    return 1;
}

int MWindow::GetWindowTextW(WideString& text) const {
    if (!HasWindow()) return 0;
    text = m_hWnd->Title();
    return int(text.size());
}

// Returns -1 without a window, so it can be told apart from an empty title's 0.
int MWindow::GetWindowTextLengthW() const {
    return HasWindow() ? int(m_hWnd->Title().size()) : -1;
}

int MWindow::InvalidateRect(CRect rect, int) {
    if (!HasWindow()) return 0;
    m_hWnd->Invalidate(rect);
    return 1;
}

int MWindow::Invalidate() {
    if (!HasWindow()) return 0;
    m_hWnd->InvalidateAll();
    return 1;
}

// Returns the id itself on success, so a timer id of 0 cannot be told apart from failure.
UINT MWindow::SetTimer(UINT id, UINT ms) {
    return HasWindow() && m_hWnd->SetTimer(id, ms) ? id : 0;
}

int MWindow::KillTimer(UINT id) {
    return HasWindow() && m_hWnd->KillTimer(id) ? 1 : 0;
}

LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return HasWindow() ? native::SendMessage(m_hWnd, msg, wParam, lParam) : 0;
}

LRESULT MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_hWnd && native::PostMessage(m_hWnd, msg, wParam, lParam) ? 1 : 0;
}

// The image is flushed before its pixels are read so pending drawing is written out. It is
// destroyed whether or not the load succeeded, and the window's icon receives the raw ARGB data
// with its stride.
bool MWindow::SetIconFile(const std::string& pngPath) {
    if (!HasWindow()) return false;
    cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
    bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(image);
        ok = m_hWnd->SetIcon(
            cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
            cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    }
    cairo_surface_destroy(image);
    return ok;
}

// Centres over `over`, else over the owner, else in the work area. The result is then clamped into
// the reference window's work area, or this window's own. For a 400-wide window over a reference
// spanning 1600…2000 with a work area ending at 1920, left = 1800−200 = 1600; 1600+400 > 1920, so
// left becomes 1520.
void MWindow::CenterWindow(MWindow* over) {
    if (!HasWindow()) return;
    HWND reference = over ? over->GetSafeHwnd() : m_hWnd->owner();
    CRect mine = m_hWnd->ScreenRect();
    CRect bound = (native::IsWindow(reference) ? reference : m_hWnd)->WorkArea();
    CRect centre = native::IsWindow(reference) ? reference->ScreenRect() : bound;
    int w = mine.Width(), h = mine.Height();
    int left = (centre.left + centre.right) / 2 - w / 2;
    int top = (centre.top + centre.bottom) / 2 - h / 2;
    if (left + w > bound.right) left = bound.right - w;
    if (left < bound.left) left = bound.left;
    if (top + h > bound.bottom) top = bound.bottom - h;
    if (top < bound.top) top = bound.top;
    m_hWnd->Move(left, top, 0, 0);
}

// A minimised window is restored, otherwise just shown; then it is raised and given the keyboard
// focus.
void MWindow::BringToTop() {
    if (!HasWindow()) return;
    m_hWnd->Show(IsIconic() ? SW_RESTORE : SW_SHOW);
    m_hWnd->Raise();
    m_hWnd->Focus();
}

int MWindow::SetWindowOpacity(BYTE alpha) {
    return HasWindow() && m_hWnd->SetOpacity(alpha) ? 1 : 0;
}

}  // namespace VornUI
