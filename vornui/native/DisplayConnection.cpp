// DisplayConnection.cpp — Xlib's I/O error handlers and the deadline after a lost display.
#include "vornui/native/DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "vornui/native/MessageLoop.h"

namespace VornUI::native {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<Display*> g_display{nullptr};  // the connection SDL draws through
std::mutex g_handlerMutex;
std::function<void()> g_handler;  // guarded by g_handlerMutex

[[noreturn]] void EndNow() {
    std::fprintf(stderr, "VornUI: the program did not end within %d ms of losing its display\n",
                 kDisplayLostGraceMs);
    std::fflush(nullptr);
    _exit(kExitDisplayLost);
}

/// Xlib calls this first for any connection that breaks, on the thread that met the break.
int OnXIoError(Display* display) {
    ReportDisplayLost("the connection to the X server was lost");
    if (display == g_display.load()) return 0;  // OnXIoExit keeps the process alive
    // Another module's connection: Xlib exits when this returns, so this thread waits here while
    // the UI thread runs the orderly exit (or the deadline ends the process).
    std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayLostGraceMs));
    EndNow();
}

/// Runs instead of Xlib's exit() for the toolkit's own connection; the connection stays marked
/// dead and every later call on it returns at once.
void OnXIoExit(Display*, void*) {}

}  // namespace

void SetDisplayLostHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(handler);
}

bool IsDisplayLost() {
    return g_lost.load();
}

void ReportDisplayLost(const char* why) {
    if (g_lost.exchange(true)) return;
    std::fprintf(stderr, "VornUI: %s; ending the program\n", why);
    std::fflush(stderr);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayLostGraceMs));
        EndNow();
    }).detach();
    StopWaitingOnDisplay();
    PostTask([] {
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> lock(g_handlerMutex);
            handler = g_handler;
        }
        if (handler)
            handler();
        else
            PostQuitMessage(kExitDisplayLost);
    });
}

bool WaitsOnX11() {
    return g_display.load() != nullptr;
}

void WaitForX11(int wakeFd, int waitMs) {
    Display* display = g_display.load();
    // Events another call (a round trip of the hit test, a paint) already read from the socket.
    if (!display || XEventsQueued(display, QueuedAfterFlush) > 0 || IsDisplayLost()) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, waitMs) > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        if (read(wakeFd, &count, sizeof count) < 0) count = 0;  // another wake-up drained it
    }
}

void WatchX11Connection(void* sdlWindow) {
    if (g_display.load()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    g_display = info.info.x11.display;
    XSetIOErrorHandler(&OnXIoError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnXIoExit, nullptr);
}

}  // namespace VornUI::native
