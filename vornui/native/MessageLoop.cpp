// MessageLoop.cpp — the queue, the SDL event translation and the paint pacing.
#include "vornui/native/MessageLoop.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "base/SessionBus.h"
#include "base/TextConvert.h"
#include "vornui/VirtualKeys.h"
#include "vornui/native/DisplayConnection.h"
#include "vornui/native/DrawingPath.h"
#include "vornui/native/KeyMap.h"
#include "vornui/native/NativeWindow.h"
#include "vornui/native/PixelScale.h"
#include "vornui/native/VideoDriverChoice.h"

namespace VornUI::native {
namespace {

/// A posted function travels as this message number with the task's slot in wParam.
constexpr UINT kTaskMessage = 0x7FF0;

struct Entry {
    MSG msg;
    std::function<void()> task;
};

struct LoopState {
    std::mutex mutex;  // guards queue
    std::deque<Entry> queue;
    std::atomic<bool> initialized{false};
    std::thread::id uiThread;
    std::uint32_t wakeEvent = 0;
    // Drivers without a real event wait (dummy, offscreen) make SDL_WaitEvent poll every
    // millisecond, and a lost display cannot be waited on at all; the loop then sleeps on this
    // instead.
    std::atomic<bool> sdlCanWait{true};
    int wakeFd = -1;  // an eventfd that wakes the UI thread waiting on the X connection
    std::condition_variable wakeup;
    std::string lastError;
    // UI thread only:
    std::set<HWND> windows;
    std::unordered_map<std::uint32_t, HWND> byId;
    HWND capture = nullptr;
    CPoint pointerScreen;    // where the last mouse event put the pointer, in screen coordinates
    bool keyDown[256] = {};  // as the dispatched key messages left it (GetKeyState)
    bool asyncKeyDown[256] = {};  // as the translated events left it (GetAsyncKeyState)
    int frameMs = 16;
};

LoopState& State() {
    static LoopState* state = new LoopState;  // lives to process end: timers may post late
    return *state;
}

/// The UI thread waits on the X connection and the wake eventfd instead of in SDL.
bool WaitsOnX11Here() {
    return State().wakeFd >= 0 && WaitsOnX11();
}

void Wake() {
    LoopState& s = State();
    if (!s.initialized) return;
    if (!s.sdlCanWait) {
        s.wakeup.notify_all();
        return;
    }
    if (WaitsOnX11Here()) {
        const std::uint64_t one = 1;
        if (write(s.wakeFd, &one, sizeof one) < 0) return;  // full: the UI thread wakes anyway
        return;
    }
    SDL_Event ev{};
    ev.type = s.wakeEvent;
    SDL_PushEvent(&ev);
}

void Enqueue(Entry entry) {
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().queue.push_back(std::move(entry));
    }
    Wake();
}

void Post(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Enqueue(Entry{MSG{hwnd, msg, w, l}, nullptr});
}

UINT MouseFlags(std::uint32_t buttons) {
    UINT flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (State().asyncKeyDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (State().asyncKeyDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

/// Mouse events go to the capturing window while there is one, in its client coordinates.
HWND MouseTarget(std::uint32_t windowId, int& x, int& y) {
    HWND hwnd = WindowFromId(windowId);
    if (hwnd) {
        CRect r = hwnd->ScreenRect();
        State().pointerScreen = {r.left + x, r.top + y};
    }
    HWND capture = State().capture;
    if (capture && capture != hwnd && IsWindow(capture)) {
        if (hwnd) {
            CRect from = hwnd->ScreenRect();
            CRect to = capture->ScreenRect();
            x += from.left - to.left;
            y += from.top - to.top;
        }
        return capture;
    }
    return hwnd;
}

bool AcceptsInput(HWND hwnd) {
    return hwnd && IsWindow(hwnd) && hwnd->IsEnabled();
}

void SetKey(bool* table, UINT vk, bool down) {
    if (vk < 256) table[vk] = down;
}

/// Sets a key and, for a modifier, its sided twin (Windows keeps both).
void SetKeyState(bool* table, UINT vk, LPARAM lParam, bool down) {
    SetKey(table, vk, down);
    UINT scan = UINT((lParam >> 16) & 0xFF);
    bool extended = (lParam & kKeyExtendedBit) != 0;
    switch (vk) {
        case VK_SHIFT:
            SetKey(table, scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
            break;
        case VK_CONTROL:
            SetKey(table, extended ? VK_RCONTROL : VK_LCONTROL, down);
            break;
        case VK_MENU:
            SetKey(table, extended ? VK_RMENU : VK_LMENU, down);
            break;
        default:
            break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    HWND hwnd = WindowFromId(key.windowID);
    if (!hwnd) hwnd = GetFocusWindow();
    bool down = key.type == SDL_KEYDOWN;
    KeyTranslation t =
        TranslateScancode(key.keysym.scancode, key.keysym.sym, (key.keysym.mod & KMOD_NUM) != 0);
    if (t.virtualKey == 0) return;
    bool wasDown = t.virtualKey < 256 && State().asyncKeyDown[t.virtualKey];
    LPARAM l = 1 | (LPARAM(t.scanCode & 0xFF) << 16);
    if (t.extended) l |= kKeyExtendedBit;
    SetKeyState(State().asyncKeyDown, t.virtualKey, l, down);
    if (!AcceptsInput(hwnd)) {
        // A release no window hears must not leave its key held for the window that hears the
        // next keys: Shift of Shift+F10, let go while the menu it opened is being shown, would
        // make Enter in that menu a Shift+Enter.
        if (!down) SetKeyState(State().keyDown, t.virtualKey, l, false);
        return;
    }
    bool alt = State().asyncKeyDown[VK_MENU];
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN)
                    : (alt || t.virtualKey == VK_MENU ? WM_SYSKEYUP : WM_KEYUP);
    if (down ? (key.repeat || wasDown) : true) l |= kKeyPreviousDownBit;
    if (!down) l |= LPARAM(1) << 31;
    Post(hwnd, msg, t.virtualKey, l);
}

// A window shown without activation (tooltips, the key tip balloon) must never keep the focus.
bool NeverActivated(HWND hwnd) {
    return (hwnd->exStyle() & (WS_EX_NOACTIVATE | WS_EX_VORN_TOOLTIP)) != 0;
}

void TranslateWindowEvent(const SDL_WindowEvent& we) {
    HWND hwnd = WindowFromId(we.windowID);
    if (!hwnd) return;
    switch (we.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            hwnd->InvalidateAll();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(hwnd, WM_SIZE, hwnd->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MakeLParam(FromDevice(we.data1), FromDevice(we.data2)));
            hwnd->InvalidateAll();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Post(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            CSize size = hwnd->ClientSize();
            Post(hwnd, WM_SIZE,
                 we.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MakeLParam(size.cx, size.cy));
            hwnd->InvalidateAll();
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            Post(hwnd, WM_MOVE, 0, MakeLParam(FromDevice(we.data1), FromDevice(we.data2)));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (AcceptsInput(hwnd)) Post(hwnd, WM_MOUSELEAVE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Without a window manager SDL gives every window it shows the focus; a tooltip or
            // balloon hands it straight back, so its owner never sees itself deactivated.
            if (NeverActivated(hwnd)) {
                if (IsWindow(hwnd->owner())) hwnd->owner()->Focus();
                break;
            }
            Post(hwnd, WM_NCACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The focus only passes through a window that hands it back (see above): the window
            // that loses it stays active, and its hover, capture and tooltip stay as they are.
            if (HWND to = GetFocusWindow(); to && to != hwnd && NeverActivated(to)) break;
            Post(hwnd, WM_NCACTIVATE, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(hwnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void TranslateEvent(const SDL_Event& ev) {
    LoopState& s = State();
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            int x = FromDevice(ev.motion.x), y = FromDevice(ev.motion.y);
            HWND hwnd = MouseTarget(ev.motion.windowID, x, y);
            if (!AcceptsInput(hwnd)) return;
            Post(hwnd, WM_MOUSEMOVE, MouseFlags(ev.motion.state), MakeLParam(x, y));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int x = FromDevice(ev.button.x), y = FromDevice(ev.button.y);
            HWND hwnd = MouseTarget(ev.button.windowID, x, y);
            if (!hwnd || !IsWindow(hwnd)) return;
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            UINT msg = 0;
            switch (ev.button.button) {
                case SDL_BUTTON_LEFT:
                    msg = down ? (ev.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                               : WM_LBUTTONUP;
                    break;
                case SDL_BUTTON_RIGHT:
                    msg = down ? (ev.button.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                               : WM_RBUTTONUP;
                    break;
                case SDL_BUTTON_MIDDLE:
                    msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                    break;
                default:
                    return;
            }
            std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
            std::uint32_t mask = SDL_BUTTON(ev.button.button);
            buttons = down ? (buttons | mask) : (buttons & ~mask);
            if (!AcceptsInput(hwnd)) {
                hwnd->KeepClick(msg, MouseFlags(buttons), MakeLParam(x, y));
                return;
            }
            Post(hwnd, msg, MouseFlags(buttons), MakeLParam(x, y));
            return;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            x = FromDevice(x);
            y = FromDevice(y);
            HWND hwnd = MouseTarget(ev.wheel.windowID, x, y);
            if (!AcceptsInput(hwnd)) return;
            int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            CRect r = hwnd->ScreenRect();
            int delta = notches * 120;
            Post(hwnd, WM_MOUSEWHEEL,
                 MakeWParam(MouseFlags(SDL_GetMouseState(nullptr, nullptr)), unsigned(delta)),
                 MakeLParam(r.left + x, r.top + y));
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(ev.key);
            return;
        case SDL_TEXTINPUT: {
            HWND hwnd = WindowFromId(ev.text.windowID);
            if (!AcceptsInput(hwnd)) return;
            for (char16_t unit : ToUtf16(FromUtf8(ev.text.text))) Post(hwnd, WM_CHAR, unit, 1);
            return;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(ev.window);
            return;
        case SDL_QUIT: {
            // With the last-window hint off and the program's own signal handling, SDL's Wayland
            // driver sends this when the compositor closes the connection.
            if (RunsOnWayland())
                ReportDisplayLost("the connection to the Wayland compositor was lost");
            return;
        }
        default:
            (void)s;
            return;
    }
}

void PumpSdl() {
    if (IsDisplayLost()) return;  // every call on the dead connection would fail again
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) TranslateEvent(ev);
}

bool PopQueued(MSG& msg, std::function<void()>& task) {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().queue.empty()) return false;
    Entry& e = State().queue.front();
    msg = e.msg;
    task = std::move(e.task);
    State().queue.pop_front();
    return true;
}

std::deque<std::function<void()>>& PendingTasks() {
    static std::deque<std::function<void()>> tasks;  // UI thread only
    return tasks;
}

/// The dirty visible window whose frame time has come; with `force` any dirty visible window.
HWND DuePaint(bool force, int& waitMs) {
    auto now = std::chrono::steady_clock::now();
    waitMs = -1;
    if (IsDisplayLost()) return nullptr;
    for (HWND hwnd : State().windows) {
        if (!hwnd->HasDirty() || !hwnd->IsVisible() || hwnd->IsMinimized()) continue;
        auto due = hwnd->lastPaint() + std::chrono::milliseconds(State().frameMs);
        if (force || now >= due) return hwnd;
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
        waitMs = waitMs < 0 ? left : std::min(waitMs, left);
    }
    return nullptr;
}

bool NextMessage(MSG& msg, bool wait, bool forcePaint) {
    for (;;) {
        PumpSdl();
        std::function<void()> task;
        if (PopQueued(msg, task)) {
            if (task) {
                PendingTasks().push_back(std::move(task));
                msg.message = kTaskMessage;
                msg.hwnd = nullptr;
            }
            return true;
        }
        int waitMs = -1;
        if (HWND hwnd = DuePaint(forcePaint, waitMs)) {
            msg = MSG{hwnd, WM_PAINT, 0, 0};
            return true;
        }
        if (!wait) return false;
        LoopState& s = State();
        if (!s.sdlCanWait) {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (!s.queue.empty()) continue;
            if (waitMs < 0)
                s.wakeup.wait(lock);
            else
                s.wakeup.wait_for(lock, std::chrono::milliseconds(waitMs));
            continue;
        }
        if (WaitsOnX11Here()) {
            // An event SDL queued itself, or another thread's push before the switch to X.
            if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) WaitForX11(s.wakeFd, waitMs);
            continue;
        }
        SDL_Event ev;
        int got = waitMs < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, waitMs);
        if (got) TranslateEvent(ev);
    }
}

/// SDL_Init, without letting SDL's D-Bus client start a session bus when the session has none: on
/// X11 it would launch a bus daemon (and through it the accessibility bus) that outlives the
/// program. Pointed at an address that cannot answer, SDL's one attempt fails at once and SDL does
/// without D-Bus (input methods, screen saver), as it would with no bus anywhere.
int InitVideo() {
    const Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SessionBusAvailable()) return SDL_Init(systems);
    // Added at the end of the environment and removed at once: no other variable moves while
    // the threads started before (the start-up warm-up, the pixel-scale read) may be reading
    // them, and programs started later never see it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    const int result = SDL_Init(systems);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return result;
}

}  // namespace

bool Initialize() {
    LoopState& s = State();
    if (s.initialized) return true;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    ApplyVideoDriverChoice();
    BeginPixelScaleQuery();
    if (InitVideo() != 0) {
        s.lastError = SDL_GetError();
        std::fprintf(stderr, "VornUI: no video: %s\n", s.lastError.c_str());
        return false;
    }
    s.wakeEvent = SDL_RegisterEvents(1);
    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ChooseDrawingPath();
    const char* driver = SDL_GetCurrentVideoDriver();
    s.sdlCanWait =
        !(driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0));
    s.uiThread = std::this_thread::get_id();
    DecidePixelScale(driver);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        s.frameMs = std::max(1, 1000 / mode.refresh_rate);
    SDL_StopTextInput();  // text input only while an editor has focus
    s.initialized = true;
    return true;
}

void StopWaitingOnDisplay() {
    LoopState& s = State();
    s.sdlCanWait = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);  // a waiter between its check and its wait
    }
    s.wakeup.notify_all();
    // A UI thread waiting on the X socket: its eventfd. No SDL event is pushed: SDL would wake
    // its waiting thread through a second X connection, dead as well.
    if (s.wakeFd >= 0) {
        const std::uint64_t one = 1;
        if (write(s.wakeFd, &one, sizeof one) < 0) return;  // full: the UI thread wakes anyway
    }
}

bool IsInitialized() {
    return State().initialized;
}
std::string LastError() {
    return State().lastError;
}
bool IsUiThread() {
    return State().initialized && std::this_thread::get_id() == State().uiThread;
}
int FrameIntervalMs() {
    return State().frameMs;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Post(hwnd, msg, wParam, lParam);
    return true;
}

void PostTask(std::function<void()> task) {
    Enqueue(Entry{MSG{}, std::move(task)});
}

void PostQuitMessage(int exitCode) {
    Post(nullptr, WM_QUIT, WPARAM(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsUiThread()) {
        if (!IsWindow(hwnd) || !hwnd->target()) return 0;
        return hwnd->target()->HandleMessage(hwnd, msg, wParam, lParam);
    }
    auto result = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> done = result->get_future();
    PostTask([=] { result->set_value(SendMessage(hwnd, msg, wParam, lParam)); });
    return done.get();
}

bool GetMessage(MSG& msg) {
    NextMessage(msg, true, false);
    return msg.message != WM_QUIT;
}

bool PeekMessage(MSG& msg) {
    return NextMessage(msg, false, false);
}

/// Where the pointer is now, in screen coordinates. On X the server says so: a queued event's
/// client point belongs to where the window was when the event was made, which a moving window no
/// longer is. Elsewhere (the tests' dummy driver) the last event tells.
CPoint PointerOnScreen() {
    if (!WaitsOnX11Here()) return State().pointerScreen;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {FromDevice(x), FromDevice(y)};
}

/// While a window moves itself with the mouse (a drag that began when its press was dispatched),
/// the mouse messages queued behind the press move it; true when `msg` was one of them.
bool DispatchToDrag(const MSG& msg) {
    if (!IsWindow(msg.hwnd) || !msg.hwnd->IsDragging()) return false;
    switch (msg.message) {
        case WM_MOUSEMOVE:
            msg.hwnd->DragMoved(PointerOnScreen());
            return true;
        case WM_LBUTTONUP:
            // SDL drops a move to the same client point as the last one, which is where the
            // pointer stays while the window follows it: the release places the window where the
            // pointer let go.
            msg.hwnd->DragReleased(PointerOnScreen());
            ReleaseCapture();
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

LRESULT DispatchMessage(const MSG& msg) {
    if (DispatchToDrag(msg)) return 0;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            SetKeyState(State().keyDown, UINT(msg.wParam), msg.lParam, true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            SetKeyState(State().keyDown, UINT(msg.wParam), msg.lParam, false);
            break;
        default:
            break;
    }
    if (msg.message == kTaskMessage && !msg.hwnd) {
        if (PendingTasks().empty()) return 0;
        std::function<void()> task = std::move(PendingTasks().front());
        PendingTasks().pop_front();
        if (task) task();
        return 0;
    }
    if (!IsWindow(msg.hwnd) || !msg.hwnd->target()) return 0;
    return msg.hwnd->target()->HandleMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool ProcessPending(const std::function<bool(MSG&)>& preTranslate) {
    MSG msg;
    while (NextMessage(msg, false, true)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (preTranslate && preTranslate(msg)) continue;
        DispatchMessage(msg);
    }
    return true;
}

bool IsWindow(HWND hwnd) {
    if (!hwnd) return false;
    return State().windows.count(hwnd) != 0;
}

HWND WindowFromId(std::uint32_t id) {
    auto it = State().byId.find(id);
    return it == State().byId.end() ? nullptr : it->second;
}

std::vector<HWND> Windows() {
    return {State().windows.begin(), State().windows.end()};
}

void RegisterWindow(HWND hwnd) {
    State().windows.insert(hwnd);
    State().byId[hwnd->id()] = hwnd;
}

void UnregisterWindow(HWND hwnd) {
    LoopState& s = State();
    s.windows.erase(hwnd);
    s.byId.erase(hwnd->id());
    if (s.capture == hwnd) ReleaseCapture();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.queue, [hwnd](const Entry& e) { return !e.task && e.msg.hwnd == hwnd; });
}

void SetCapture(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    State().capture = hwnd;
    SDL_CaptureMouse(SDL_TRUE);
}

void ReleaseCapture() {
    if (!State().capture) return;
    State().capture = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
}

HWND GetCapture() {
    return State().capture;
}

HWND GetFocusWindow() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? WindowFromId(SDL_GetWindowID(focus)) : nullptr;
}

bool IsKeyDown(UINT vk) {
    return vk < 256 && State().keyDown[vk];
}

}  // namespace VornUI::native
