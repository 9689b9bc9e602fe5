// NativeWindow.cpp — SDL windows in the toolkit's styles.
#include "vornui/native/NativeWindow.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/TextConvert.h"
#include "vornui/ThreadCheck.h"
#include "vornui/native/DisplayConnection.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/PixelScale.h"
#include "vornui/native/TimerService.h"
#include "vornui/native/VideoDriverChoice.h"
#include "vornui/native/X11Desktop.h"

namespace VornUI::native {
namespace {

int Up(int v) {
    return ToDevice(v);
}
int Down(int v) {
    return FromDevice(v);
}

/// SDL asks this on the UI thread while it reads a left press; a draggable answer makes SDL hand
/// the move to the compositor and keep the press from the window. Only SDL's own Wayland driver
/// is answered so: on X the press reaches the window, which hands the move to the window manager
/// once the pointer moves with the button held (SDL would hand it over at the press, and a
/// release that came with the press would leave the window stuck to the pointer).
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* point, void* data) {
    auto* self = static_cast<NativeWindow*>(data);
    return RunsOnWayland() && self->PressMovesThroughWindowManager({Down(point->x), Down(point->y)})
               ? SDL_HITTEST_DRAGGABLE
               : SDL_HITTEST_NORMAL;
}

// How far the pointer moves with the button held before a press on the background is a move.
constexpr int kMoveThreshold = 3;

}  // namespace

CRect KeepInside(const CRect& rect, const CRect& area) {
    CRect r = rect;
    if (r.right > area.right) r.OffsetRect(area.right - r.right, 0);
    if (r.bottom > area.bottom) r.OffsetRect(0, area.bottom - r.bottom);
    if (r.left < area.left) r.OffsetRect(area.left - r.left, 0);
    if (r.top < area.top) r.OffsetRect(0, area.top - r.top);
    return r;
}

HWND NativeWindow::Create(const WindowParams& params, MessageTarget* target) {
    AssertUiThread();
    if (!Initialize()) return nullptr;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (params.exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL takes one window kind only: tooltip, popup menu or utility (tool window). On Wayland
    // SDL2 would ask for a pop-up at a screen position, which the compositor answers by closing
    // the connection; there pop-ups are plain windows.
    if (RunsOnWayland() && (params.exStyle & (WS_EX_VORN_TOOLTIP | WS_EX_VORN_POPUPMENU)))
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    else if (params.exStyle & WS_EX_VORN_TOOLTIP)
        flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
    else if (params.exStyle & WS_EX_VORN_POPUPMENU)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    else if (params.exStyle & WS_EX_TOOLWINDOW)
        flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    std::string title = ToUtf8(params.title);
    int w = std::max(1, params.rect.Width()), h = std::max(1, params.rect.Height());
    const bool popup = (params.exStyle & (WS_EX_VORN_TOOLTIP | WS_EX_VORN_POPUPMENU)) != 0;
    // A pop-up is kept on its monitor when it shows and when it moves, not here: menus are made
    // with a provisional size and get their real one before they show.
    const CRect place = params.rect;
    SDL_Window* window = nullptr;
    bool shaped = false;
    if (params.shaped) {
        window = SDL_CreateShapedWindow(title.c_str(), Up(place.left), Up(place.top), Up(w), Up(h),
                                        flags);
        shaped = window != nullptr;
    }
    if (!window)
        window =
            SDL_CreateWindow(title.c_str(), Up(place.left), Up(place.top), Up(w), Up(h), flags);
    if (!window) {
        std::fprintf(stderr, "VornUI: cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    WatchX11Connection(window);
    // Window managers keep an owned window over its owner and place it as a dialog; the
    // toolkit's own pop-ups are override-redirect and placed by the toolkit alone.
    if (!popup && IsWindow(params.owner)) x11::MarkOwned(window, params.owner->sdl(), true);
    auto* self = new NativeWindow;
    self->window_ = window;
    self->id_ = SDL_GetWindowID(window);
    self->target_ = target;
    self->owner_ = params.owner;
    self->style_ = params.style & ~WS_VISIBLE;
    self->exStyle_ = params.exStyle;
    self->shaped_ = shaped;
    RegisterWindow(self);
    if (!popup) SDL_SetWindowHitTest(window, &HitTest, self);
    if (target) {
        target->HandleMessage(self, WM_NCCREATE, 0, 0);
        target->HandleMessage(self, WM_CREATE, 0, 0);
    }
    if (IsWindow(self) && (params.style & WS_DISABLED)) self->Enable(false);
    if (IsWindow(self) && (params.style & WS_VISIBLE)) self->Show(5);
    return IsWindow(self) ? self : nullptr;
}

bool NativeWindow::Destroy(HWND hwnd) {
    AssertUiThread();
    if (!IsWindow(hwnd)) return false;
    MessageTarget* target = hwnd->target_;
    if (target) target->HandleMessage(hwnd, WM_DESTROY, 0, 0);
    if (!IsWindow(hwnd)) return true;  // destroyed again from inside WM_DESTROY
    // A pop-up that had the keyboard (a bare X server gives it to every window shown) hands it
    // back to its owner, or the keys after a choice in a menu or drop-down would go nowhere.
    const HWND owner = hwnd->owner_;
    if (hwnd->IsPopup() && SDL_GetKeyboardFocus() == hwnd->window_ && IsWindow(owner) &&
        owner->IsVisible() && owner->IsEnabled())
        owner->Focus();
    UnregisterWindow(hwnd);
    for (auto& [id, timer] : hwnd->timers_) StopTimer(timer);
    hwnd->timers_.clear();
    if (target) target->HandleMessage(hwnd, WM_NCDESTROY, 0, 0);
    delete hwnd;
    return true;
}

NativeWindow::~NativeWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

bool NativeWindow::Show(int cmdShow) {
    AssertUiThread();
    bool wasVisible = IsVisible();
    if (IsPopup() && cmdShow != SW_HIDE) {
        CRect r = ScreenRect();
        CRect kept = KeepInside(r, WorkAreaAt(r.TopLeft()));
        if (kept != r) SDL_SetWindowPosition(window_, Up(kept.left), Up(kept.top));
    }
    switch (cmdShow) {
        case SW_HIDE:
            SDL_HideWindow(window_);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            SDL_MinimizeWindow(window_);
            break;
        case SW_MAXIMIZE:
            SDL_ShowWindow(window_);
            SDL_MaximizeWindow(window_);
            break;
        case SW_RESTORE:
            SDL_ShowWindow(window_);
            SDL_RestoreWindow(window_);
            break;
        case SW_SHOWNOACTIVATE:
            SDL_ShowWindow(window_);
            break;
        default:
            SDL_ShowWindow(window_);
            if (!(exStyle_ & (WS_EX_NOACTIVATE | WS_EX_VORN_TOOLTIP))) SDL_RaiseWindow(window_);
            break;
    }
    if (cmdShow == SW_HIDE)
        style_ &= ~WS_VISIBLE;
    else
        style_ |= WS_VISIBLE;
    bool visible = IsVisible();
    if (!wasVisible && visible) InvalidateAll();
    // The window procedure hears every change of visibility, as it would from the system.
    if (visible != wasVisible && target_)
        target_->HandleMessage(this, WM_SHOWWINDOW, visible ? 1 : 0, 0);
    return wasVisible;
}

bool NativeWindow::IsVisible() const {
    AssertUiThread();
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}
bool NativeWindow::IsMinimized() const {
    AssertUiThread();
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}
bool NativeWindow::IsMaximized() const {
    AssertUiThread();
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool NativeWindow::Move(int x, int y, int width, int height) {
    AssertUiThread();
    if (IsPopup()) {
        CSize size = width > 0 && height > 0 ? CSize{width, height} : ClientSize();
        CRect placed = KeepInside(CRect(x, y, x + size.cx, y + size.cy), WorkAreaAt({x, y}));
        x = placed.left;
        y = placed.top;
    }
    SDL_SetWindowPosition(window_, Up(x), Up(y));
    CSize old = ClientSize();
    if (width > 0 && height > 0 && (old.cx != width || old.cy != height)) {
        SDL_SetWindowSize(window_, Up(width), Up(height));
        // Some drivers report the change later or never; the window procedure hears it now.
        if (target_)
            target_->HandleMessage(this, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
        InvalidateAll();
    }
    return true;
}

CRect NativeWindow::ScreenRect() const {
    AssertUiThread();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    x = Down(x);
    y = Down(y);
    return {x, y, x + Down(w), y + Down(h)};
}

CSize NativeWindow::ClientSize() const {
    AssertUiThread();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {Down(w), Down(h)};
}

CRect NativeWindow::WorkArea() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{0, 0, 1920, 1080};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        SDL_GetDisplayBounds(0, &usable);
    return {Down(usable.x), Down(usable.y), Down(usable.x + usable.w), Down(usable.y + usable.h)};
}

CRect NativeWindow::WorkAreaAt(CPoint point) {
    SDL_Point p{Up(point.x), Up(point.y)};
    int display = SDL_GetPointDisplayIndex(&p);
    if (display < 0) {
        // Off every monitor: the nearest one, measured to its edges.
        long best = -1;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            long dx = std::max({0, b.x - p.x, p.x - (b.x + b.w - 1)});
            long dy = std::max({0, b.y - p.y, p.y - (b.y + b.h - 1)});
            if (best < 0 || dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                display = i;
            }
        }
    }
    SDL_Rect usable{0, 0, 1920, 1080};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        SDL_GetDisplayBounds(0, &usable);
    return {Down(usable.x), Down(usable.y), Down(usable.x + usable.w), Down(usable.y + usable.h)};
}

bool NativeWindow::PressMovesThroughWindowManager(CPoint clientPoint) {
    AssertUiThread();
    if (!target_ || !enabled_ || IsPopup()) return false;
    HWND capture = GetCapture();
    if (capture && capture != this) return false;  // the press belongs to the capturing window
    LRESULT hit =
        target_->HandleMessage(this, WM_NCHITTEST, 0, MakeLParam(clientPoint.x, clientPoint.y));
    // A Wayland compositor always moves windows itself (xdg_toplevel.move).
    return hit == HTCAPTION && (RunsOnWayland() || x11::WindowManagerRunning(window_));
}

bool NativeWindow::SetIcon(const std::uint8_t* pixels, int width, int height, int stride) {
    AssertUiThread();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels), width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

void NativeWindow::Raise() {
    AssertUiThread();
    SDL_RaiseWindow(window_);
}

void NativeWindow::Focus() {
    AssertUiThread();
    SDL_SetWindowInputFocus(window_);
}

void NativeWindow::Enable(bool on) {
    AssertUiThread();
    if (enabled_ == on) return;
    enabled_ = on;
    if (on)
        style_ &= ~WS_DISABLED;
    else
        style_ |= WS_DISABLED;
    if (!on && GetCapture() == this) ReleaseCapture();
    if (target_) target_->HandleMessage(this, WM_ENABLE, on ? 1 : 0, 0);
    if (on) {
        // The pointer moved on since: each click is preceded by a move to where it was made, so
        // it reaches the control that was under it.
        for (const KeptClick& click : keptClicks_) {
            PostMessage(this, WM_MOUSEMOVE, click.wParam, click.lParam);
            PostMessage(this, click.msg, click.wParam, click.lParam);
        }
        keptClicks_.clear();
    }
}

void NativeWindow::KeepClicksWhileDisabled(bool on) {
    keepClicks_ = on;
    if (!on) keptClicks_.clear();
}

void NativeWindow::KeepClick(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!keepClicks_ || enabled_ || keptClicks_.size() >= kMaxKeptClicks) return;
    // A release whose press was not kept (pressed before the window was disabled) is nobody's.
    const bool release = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
    if (release && keptClicks_.empty()) return;
    keptClicks_.push_back({msg, wParam, lParam});
}

bool NativeWindow::SetOpacity(BYTE alpha) {
    AssertUiThread();
    return SDL_SetWindowOpacity(window_, alpha / 255.0f) == 0;
}

bool NativeWindow::SetRoundedShape(int radius) {
    AssertUiThread();
    if (!shaped_) return false;
    CSize size{Up(ClientSize().cx), Up(ClientSize().cy)};
    radius = Up(radius);
    SDL_Surface* mask =
        SDL_CreateRGBSurfaceWithFormat(0, size.cx, size.cy, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!mask) return false;
    auto* px = static_cast<Uint32*>(mask->pixels);
    int pitch = mask->pitch / 4;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            int cx =
                x < radius ? radius - x : (x >= size.cx - radius ? x - (size.cx - radius - 1) : 0);
            int cy =
                y < radius ? radius - y : (y >= size.cy - radius ? y - (size.cy - radius - 1) : 0);
            bool inside = cx * cx + cy * cy <= radius * radius;
            px[y * pitch + x] = inside ? 0xFF000000u : 0;
        }
    }
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeBinarizeAlpha;
    mode.parameters.binarizationCutoff = 128;
    bool ok = SDL_SetWindowShape(window_, mask, &mode) == 0;
    SDL_FreeSurface(mask);
    return ok;
}

void NativeWindow::SetTitle(const std::wstring& title) {
    AssertUiThread();
    SDL_SetWindowTitle(window_, ToUtf8(title).c_str());
}

std::wstring NativeWindow::Title() const {
    return FromUtf8(SDL_GetWindowTitle(window_));
}

void NativeWindow::SetExStyle(DWORD exStyle) {
    AssertUiThread();
    if ((exStyle ^ exStyle_) & WS_EX_TOPMOST)
        SDL_SetWindowAlwaysOnTop(window_, (exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    exStyle_ = exStyle;
}

void NativeWindow::SetCursor(SystemCursor cursor) {
    AssertUiThread();
    static SDL_Cursor* cursors[7] = {};
    static const SDL_SystemCursor ids[7] = {SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,
                                            SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEWE,
                                            SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_HAND,
                                            SDL_SYSTEM_CURSOR_ARROW};
    int i = static_cast<int>(cursor);
    if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(ids[i]);
    if (cursors[i] && SDL_GetCursor() != cursors[i]) SDL_SetCursor(cursors[i]);
}

void NativeWindow::StartTextInput(const CRect& rect) {
    AssertUiThread();
    SDL_Rect r{Up(rect.left), Up(rect.top), Up(rect.Width()), Up(rect.Height())};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void NativeWindow::StopTextInput() {
    AssertUiThread();
    SDL_StopTextInput();
}

void NativeWindow::BeginDrag(CPoint clientPoint) {
    AssertUiThread();
    CRect r = ScreenRect();
    dragging_ = true;
    dragWindowOrigin_ = {r.left, r.top};
    dragPressScreen_ = {r.left + clientPoint.x, r.top + clientPoint.y};
    dragByWindowManager_ = x11::WindowManagerRunning(window_);
    SetCapture(this);
}

void NativeWindow::DragMoved(CPoint screenPoint) {
    if (!dragByWindowManager_) {
        DragTo(screenPoint);
        return;
    }
    if (std::abs(screenPoint.x - dragPressScreen_.x) < kMoveThreshold &&
        std::abs(screenPoint.y - dragPressScreen_.y) < kMoveThreshold)
        return;
    // The window manager moves it from here, if the button is still down; either way this
    // press is done.
    dragging_ = false;
    ReleaseCapture();
    x11::StartWindowManagerMove(window_, Up(dragPressScreen_.x), Up(dragPressScreen_.y));
}

void NativeWindow::DragReleased(CPoint screenPoint) {
    if (!dragByWindowManager_) DragTo(screenPoint);
    dragging_ = false;
}

void NativeWindow::DragTo(CPoint screenPoint) {
    AssertUiThread();
    int sx = screenPoint.x, sy = screenPoint.y;
    SDL_SetWindowPosition(window_, Up(dragWindowOrigin_.x + sx - dragPressScreen_.x),
                          Up(dragWindowOrigin_.y + sy - dragPressScreen_.y));
}

void NativeWindow::Invalidate(const CRect& rect) {
    AssertUiThread();
    CSize size = ClientSize();
    CRect clipped = CRect::Intersection(rect, CRect(0, 0, size.cx, size.cy));
    dirty_ = CRect::Union(dirty_, clipped);
}

void NativeWindow::InvalidateAll() {
    AssertUiThread();
    CSize size = ClientSize();
    dirty_ = CRect(0, 0, size.cx, size.cy);
}

CRect NativeWindow::TakeDirty() {
    AssertUiThread();
    CRect r = dirty_;
    dirty_ = CRect();
    lastPaint_ = std::chrono::steady_clock::now();
    return r;
}

void NativeWindow::Present(const std::uint8_t* pixels, int stride, const CRect& rect) {
    AssertUiThread();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // `rect` is in toolkit pixels; `pixels` (and the surface) in device pixels.
    CRect scaled(Up(rect.left), Up(rect.top), Up(rect.right), Up(rect.bottom));
    CRect r = CRect::Intersection(scaled, CRect(0, 0, surface->w, surface->h));
    if (r.IsRectEmpty()) return;
    const std::uint8_t* src = pixels + r.top * stride + r.left * 4;
    SDL_LockSurface(surface);
    auto* dst = static_cast<std::uint8_t*>(surface->pixels) + r.top * surface->pitch +
                r.left * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, src, stride,
                      surface->format->format, dst, surface->pitch);
    SDL_UnlockSurface(surface);
    SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateWindowSurfaceRects(window_, &sr, 1);
}

std::optional<NativeWindow::Framebuffer> NativeWindow::BorrowFramebuffer() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return std::nullopt;
    const SDL_PixelFormat* f = surface->format;
    // xRGB in a 32-bit word of the machine's order is exactly cairo's RGB24.
    if (f->BytesPerPixel != 4 || f->Rmask != 0x00FF0000u || f->Gmask != 0x0000FF00u ||
        f->Bmask != 0x000000FFu)
        return std::nullopt;
    return Framebuffer{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h,
                       surface->pitch, surface};
}

void NativeWindow::PresentFramebuffer(const CRect& rect) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    CRect scaled(Up(rect.left), Up(rect.top), Up(rect.right), Up(rect.bottom));
    CRect r = CRect::Intersection(scaled, CRect(0, 0, surface->w, surface->h));
    if (r.IsRectEmpty()) return;
    SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateWindowSurfaceRects(window_, &sr, 1);
}

Color NativeWindow::ReadPixel(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    x = Up(x);
    y = Up(y);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
    SDL_LockSurface(surface);
    Uint32 value = 0;
    std::memcpy(&value,
                static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return 0xFF000000u | (Color(r) << 16) | (Color(g) << 8) | b;
}

bool NativeWindow::SetTimer(UINT timerId, UINT ms) {
    AssertUiThread();
    KillTimer(timerId);
    HWND self = this;
    timers_[timerId] = StartTimer(ms, [self, timerId] {
        if (IsWindow(self) && self->target_)
            self->target_->HandleMessage(self, WM_TIMER, timerId, 0);
    });
    return true;
}

bool NativeWindow::KillTimer(UINT timerId) {
    AssertUiThread();
    auto it = timers_.find(timerId);
    if (it == timers_.end()) return false;
    StopTimer(it->second);
    timers_.erase(it);
    return true;
}

}  // namespace VornUI::native
