// TerminationSignals.cpp — a self-pipe for SIGTERM, SIGINT and SIGHUP and the thread reading it.
#include "platform/TerminationSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end is used by the signal handler; only one watcher exists per process.
std::atomic<int> gPipeWrite{-1};
int gPipeRead = -1;
// Set once the handler was given a signal; a later signal ends the process from the signal
// handler itself, because the watcher may be the thread that is stuck.
std::atomic<bool> gHandling{false};

void OnSignal(int signal) {
    if (gHandling.load()) _exit(0);
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    const int fd = gPipeWrite.load();
    if (fd >= 0) (void)!write(fd, &number, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::~TerminationSignals() {
    Stop();
}

bool TerminationSignals::Start(Handler handler) {
    if (thread_.joinable() || gPipeWrite >= 0) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    gPipeRead = fds[0];
    gPipeWrite = fds[1];
    handler_ = std::move(handler);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
    thread_ = std::thread([this] { Watch(); });
    return true;
}

void TerminationSignals::Stop() {
    if (!thread_.joinable()) return;
    for (int signal : kSignals) ::signal(signal, SIG_DFL);
    const uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    thread_.join();
    gHandling = false;
    const int writeEnd = gPipeWrite.exchange(-1);
    close(writeEnd);
    close(gPipeRead);
    gPipeRead = -1;
    close(stopFd_);
    stopFd_ = -1;
}

void TerminationSignals::Watch() {
    pollfd fds[2] = {{gPipeRead, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        unsigned char number = 0;
        if (read(gPipeRead, &number, 1) == 1 && !gHandling.exchange(true)) handler_(number);
    }
}
