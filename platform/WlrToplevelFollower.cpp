// WlrToplevelFollower.cpp — the toplevel list over a Wayland connection of our own. Each handle
// gathers its app id and states until the compositor's "done", which makes them current; the
// follower then looks for the activated toplevel and reports it when it changed.
#include "platform/WlrToplevelFollower.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

#include "foreign-toplevel-client.h"
#include "platform/WakeableThread.h"

namespace {

// The newest version of the list we know; an older compositor's version is used as offered.
constexpr uint32_t kManagerVersion = 3;

struct Toplevel {
    WlrToplevelFollower::Thread* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    uint32_t id = 0;  // ours, never 0: FocusedWindow::window
    std::string appId, pendingAppId;
    bool activated = false, pendingActivated = false;
};

}  // namespace

struct WlrToplevelFollower::Thread {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::list<Toplevel> toplevels;  // stable addresses: each is its handle's listener data
    uint32_t nextId = 1;
    Callback callback;
    WakeableThread worker;
    // What was reported last, so that each change is reported once.
    uint32_t reportedId = 0;
    std::string reportedAppId;
    bool reported = false;

    bool Connect(std::string& error);
    void Run();
    /// Reports the activated toplevel when it is another one than the last report's.
    void ReportFocus();
    void Forget(Toplevel& toplevel);

    ~Thread() {
        worker.Stop();  // before the connection it reads goes
        for (Toplevel& toplevel : toplevels)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        toplevels.clear();
        if (manager) zwlr_foreign_toplevel_manager_v1_destroy(manager);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }
};

namespace {

using Thread = WlrToplevelFollower::Thread;

// --- a toplevel's events --------------------------------------------------------------------

void OnTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}

void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->pendingAppId = appId ? appId : "";
}

void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->pendingActivated = false;
    const size_t count = states->size / sizeof(uint32_t);
    const auto* values = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < count; ++i)
        if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            toplevel->pendingActivated = true;
}

void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->appId = toplevel->pendingAppId;
    toplevel->activated = toplevel->pendingActivated;
    toplevel->owner->ReportFocus();
}

void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->owner->Forget(*toplevel);
}

void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kToplevelEvents = {
    &OnTitle, &OnAppId, &OnOutput, &OnOutput, &OnState, &OnDone, &OnClosed, &OnParent,
};

// --- the manager and the registry ----------------------------------------------------------------

void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                zwlr_foreign_toplevel_handle_v1* handle) {
    auto* thread = static_cast<Thread*>(data);
    Toplevel& toplevel = thread->toplevels.emplace_back();
    toplevel.owner = thread;
    toplevel.handle = handle;
    toplevel.id = thread->nextId++;
    if (thread->nextId == 0) thread->nextId = 1;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelEvents, &toplevel);
}

void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    // The compositor sends no more toplevels; the object is gone on its side.
    auto* thread = static_cast<Thread*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(thread->manager);
    thread->manager = nullptr;
}

const zwlr_foreign_toplevel_manager_v1_listener kManagerEvents = {&OnToplevel, &OnFinished};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* thread = static_cast<Thread*>(data);
    if (thread->manager || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name))
        return;
    thread->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(thread->manager, &kManagerEvents, thread);
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryEvents = {&OnGlobal, &OnGlobalRemove};

}  // namespace

bool Thread::Connect(std::string& error) {
    display = wl_display_connect(nullptr);
    if (!display) {
        error = "no Wayland compositor to ask (WAYLAND_DISPLAY)";
        return false;
    }
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryEvents, this);
    // The globals, then the toplevels open now with their first states.
    const bool answered =
        wl_display_roundtrip(display) >= 0 && (!manager || wl_display_roundtrip(display) >= 0);
    if (!answered) {
        error = "the Wayland compositor did not answer";
        return false;
    }
    if (!manager) {
        error = "the Wayland compositor offers no toplevel list (zwlr_foreign_toplevel_manager_v1)";
        return false;
    }
    return worker.Open(error);
}

void Thread::ReportFocus() {
    const Toplevel* focused = nullptr;
    for (const Toplevel& toplevel : toplevels)
        if (toplevel.activated) focused = &toplevel;
    if (!callback) return;  // still connecting: Run reports the first state
    const uint32_t id = focused ? focused->id : 0;
    const std::string appId = focused ? focused->appId : "";
    if (reported && id == reportedId && appId == reportedAppId) return;
    reported = true;
    reportedId = id;
    reportedAppId = appId;
    FocusedWindow window;
    window.window = id;
    window.className = appId;
    callback(window);
}

void Thread::Forget(Toplevel& toplevel) {
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    for (auto it = toplevels.begin(); it != toplevels.end(); ++it) {
        if (&*it == &toplevel) {
            toplevels.erase(it);
            break;
        }
    }
    ReportFocus();
}

void Thread::Run() {
    ReportFocus();
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {worker.WakeFd(), POLLIN, 0}};
    while (worker.Running()) {
        // Events already read stay in libwayland's queue: dispatch them before waiting.
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            break;
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            break;
        }
        if (fds[1].revents) {
            wl_display_cancel_read(display);
            break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            wl_display_cancel_read(display);
            break;  // the compositor went away
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0) break;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) break;
    }
}

WlrToplevelFollower::WlrToplevelFollower() = default;

WlrToplevelFollower::~WlrToplevelFollower() {
    Stop();
}

bool WlrToplevelFollower::Start(Callback callback, std::string& error) {
    if (thread_) return true;
    auto thread = std::make_unique<Thread>();
    if (!thread->Connect(error)) return false;
    thread->callback = std::move(callback);
    thread->worker.Start([raw = thread.get()] { raw->Run(); });
    thread_ = std::move(thread);
    return true;
}

void WlrToplevelFollower::Stop() {
    if (!thread_) return;
    thread_->worker.Stop();
    thread_.reset();
}
