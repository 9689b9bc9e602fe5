// NativeWindow.h — one top-level native window of the toolkit (an SDL window): creation in the
// styles the program uses, show state, geometry, enabling, opacity and shape, capture, cursors,
// text input, window dragging, the dirty region, and presenting painted pixels. UI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

struct SDL_Window;

namespace VornUI::native {

/// Receives the messages of a window (the toolkit's window procedure). UI thread.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

/// The system cursors a control may ask for by name.
enum class SystemCursor { Arrow, Wait, Cross, SizeWE, SizeNS, Hand, Help };

struct WindowParams {
    HWND owner = nullptr;
    std::wstring title;
    DWORD style = WS_POPUP;
    DWORD exStyle = 0;
    CRect rect{0, 0, 800, 600};  // screen coordinates
    bool shaped = false;         // a window whose outline SetRoundedShape may cut
};

/// `rect` shifted (not resized, unless it is larger) so that it lies inside `area`.
CRect KeepInside(const CRect& rect, const CRect& area);

class NativeWindow {
public:
    /// Makes the window; WM_NCCREATE and WM_CREATE reach `target` before it returns. Null when SDL
    /// cannot make it (the reason is printed to stderr). UI thread.
    static HWND Create(const WindowParams& params, MessageTarget* target);
    /// Sends WM_DESTROY and WM_NCDESTROY, then frees the window; its queued messages are dropped.
    static bool Destroy(HWND hwnd);

    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const { return id_; }
    MessageTarget* target() const { return target_; }
    HWND owner() const { return owner_; }

    bool Show(int cmdShow);
    bool IsVisible() const;
    bool IsMinimized() const;
    bool IsMaximized() const;
    bool Move(int x, int y, int width, int height);
    CRect ScreenRect() const;
    CSize ClientSize() const;
    /// The usable area of the monitor the window is on (screen coordinates).
    CRect WorkArea() const;
    /// The usable area (without panels and docks) of the monitor under `point`, or of the nearest
    /// monitor when no monitor holds it.
    static CRect WorkAreaAt(CPoint point);
    /// A pop-up (tooltip, menu, drop-down) opens on one monitor and never runs off it.
    bool IsPopup() const { return (exStyle_ & (WS_EX_VORN_TOOLTIP | WS_EX_VORN_POPUPMENU)) != 0; }
    /// Sets the window icon from premultiplied ARGB32 pixels.
    bool SetIcon(const std::uint8_t* pixels, int width, int height, int stride);
    void Raise();
    void Focus();
    /// A disabled window drops mouse and key input (clicks are kept while KeepClicksWhileDisabled
    /// is on, and delivered when the window is enabled again).
    void Enable(bool on);
    bool IsEnabled() const { return enabled_; }
    /// While on, the mouse presses and releases that reach the disabled window (the first
    /// kMaxKeptClicks) are kept instead of dropped, and posted, each after a move to its point,
    /// when the window is enabled: a click made while a short task holds the window acts after.
    void KeepClicksWhileDisabled(bool on);
    bool KeepsClicks() const { return keepClicks_; }
    /// A mouse button message that arrived while the window was disabled.
    void KeepClick(UINT msg, WPARAM wParam, LPARAM lParam);
    static constexpr size_t kMaxKeptClicks = 8;
    bool SetOpacity(BYTE alpha);
    /// Cuts the outline to a rectangle with rounded corners (shaped windows only; false otherwise).
    bool SetRoundedShape(int radius);
    void SetTitle(const std::wstring& title);
    std::wstring Title() const;
    DWORD style() const { return style_; }
    DWORD exStyle() const { return exStyle_; }
    void SetStyle(DWORD style) { style_ = style; }
    void SetExStyle(DWORD exStyle);

    void SetCursor(SystemCursor cursor);
    /// Starts text input with the IME composition placed at `rect` (client coordinates).
    void StartTextInput(const CRect& rect);
    void StopTextInput();

    /// Moves the window with the mouse from the press at `clientPoint` until the button goes up.
    /// Under a window manager the move is handed to it once the pointer has moved a few pixels
    /// with the button held; without one the window follows the pointer itself.
    void BeginDrag(CPoint clientPoint);
    bool IsDragging() const { return dragging_; }
    /// The pointer moved to `screenPoint` (where the last mouse event put it; the mouse messages
    /// queued behind the press carry client points of where the window was then).
    void DragMoved(CPoint screenPoint);
    /// The button went up at `screenPoint`: the drag ends (a press and release without a move
    /// in between never moved anything).
    void DragReleased(CPoint screenPoint);
    /// Places the window as the pointer at `screenPoint` says (a move without window manager).
    void DragTo(CPoint screenPoint);

    /// Adds `rect` (client coordinates) to the region to paint; the loop sends WM_PAINT at most
    /// once per display frame.
    void Invalidate(const CRect& rect);
    void InvalidateAll();
    bool HasDirty() const { return !dirty_.IsRectEmpty(); }
    /// The dirty rectangle, now cleared (what BeginPaint hands out).
    CRect TakeDirty();
    std::chrono::steady_clock::time_point lastPaint() const { return lastPaint_; }

    /// The window's own framebuffer (on X11 a shared-memory image) as memory to paint into: the
    /// client area in device pixels, 32 bits a pixel in cairo's RGB24 layout. `identity` changes
    /// when SDL makes a new one (after a resize); the memory stays valid until the next call.
    /// Nullopt when the framebuffer has another layout: then paint into an image and Present.
    struct Framebuffer {
        std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
        const void* identity = nullptr;
    };
    std::optional<Framebuffer> BorrowFramebuffer();
    /// Shows `rect` (toolkit pixels) of what was painted into the borrowed framebuffer.
    void PresentFramebuffer(const CRect& rect);
    /// Copies premultiplied ARGB32 pixels of `rect` to the screen. `pixels` covers the client area
    /// in device pixels (PixelScale() per toolkit pixel) with `stride` bytes per row; `rect` is in
    /// toolkit pixels, like every coordinate of this class.
    void Present(const std::uint8_t* pixels, int stride, const CRect& rect);
    /// The colour on screen at a client point as 0xFFRRGGBB (0 outside). For tests and screenshots.
    Color ReadPixel(int x, int y) const;

    /// Native window timers: WM_TIMER with `timerId` every `ms` (ticks coalesce).
    bool SetTimer(UINT timerId, UINT ms);
    bool KillTimer(UINT timerId);

    /// Whether the window manager should move the window for a left press at `clientPoint`: the
    /// window procedure answers HTCAPTION to WM_NCHITTEST and a window manager runs.
    bool PressMovesThroughWindowManager(CPoint clientPoint);

private:
    NativeWindow() = default;
    ~NativeWindow();

    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
    MessageTarget* target_ = nullptr;
    HWND owner_ = nullptr;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    bool enabled_ = true;
    bool keepClicks_ = false;
    struct KeptClick {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<KeptClick> keptClicks_;
    bool shaped_ = false;
    CRect dirty_;
    std::chrono::steady_clock::time_point lastPaint_{};
    bool dragging_ = false;
    bool dragByWindowManager_ = false;  // the drag is handed to the window manager once it moves
    CPoint dragWindowOrigin_;
    CPoint dragPressScreen_;
    std::map<UINT, unsigned> timers_;  // window timer id → timer service id
};

}  // namespace VornUI::native
