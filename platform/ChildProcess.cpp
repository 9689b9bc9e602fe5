// ChildProcess.cpp — posix_spawn over a socket pair.
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// The child receives our own environment through posix_spawn.
extern char** environ;

// Kill only signals when a process id is still held. Wait then closes the socket and reaps, and
// does nothing more when nothing was started.
ChildProcess::~ChildProcess() {
    Kill();
    Wait();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    int pair[2];
    // Both ends are close-on-exec, so the child only gets its end through the dup2 actions below
    // and never holds our end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies; every other descriptor of ours stays closed.
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    // An empty mask and every signal set back to its default mean the child inherits neither our
    // blocked nor our ignored signals.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // argv[0] is the program path itself. The pointers point into strings that outlive the
    // posix_spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        // posix_spawn returns its error instead of setting errno, so it is copied there as the
        // header promises.
        errno = error;
        return false;
    }
    // Taken because Kill may read pid_ from another thread.
    std::lock_guard guard(lock_);
    pid_ = pid;
    socket_ = pair[0];
    return true;
}

// Sends in a loop until all bytes are out, retrying on EINTR. MSG_NOSIGNAL turns a closed peer
// into an error return instead of SIGPIPE. Empty text returns true at once.
bool ChildProcess::Write(const std::string& text) {
    size_t done = 0;
    while (socket_ >= 0 && done < text.size()) {
        const ssize_t n = ::send(socket_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return done == text.size();
}

// Lines already buffered are returned first, even after the socket is closed. Bytes after the last
// line break that never get one are never returned.
bool ChildProcess::ReadLine(std::string& line, size_t maxLength) {
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return true;
        }
        // The length limit is checked only when no line break is buffered, so the buffer can
        // exceed maxLength by up to one 4096-byte chunk before this gives up.
        if (socket_ < 0 || buffered_.size() > maxLength) return false;
        char chunk[4096];
        const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffered_.append(chunk, size_t(n));
    }
}

void ChildProcess::Kill() {
    std::lock_guard guard(lock_);
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

// The socket is closed first, so a child reading its standard input sees end of input and can
// finish.
int ChildProcess::Wait() {
    pid_t pid;
    {
        std::lock_guard guard(lock_);
        pid = pid_;
    }
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (pid <= 0) return -1;
    // Waited for without reaping, so that Kill never signals a process id already reused.
    siginfo_t info{};
    // This waits outside the lock, so Kill is not blocked while the child runs. The reap below
    // then happens under the lock together with clearing pid_.
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    {
        std::lock_guard guard(lock_);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
    }
    // A child ended by a signal, SIGTERM from Kill included, reports −1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
