// PrivateSessionBus.h — a session bus of the test's own: starts a dbus-daemon with the session
// configuration, points DBUS_SESSION_BUS_ADDRESS at it for this process, and ends it (and
// restores the variable) when the object goes. Tests of bus services use it so that they never
// touch the desktop's bus and never meet another test's names.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (const char* old = getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = old;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeFds[0]);
            // The daemon's notes (it cannot raise its file limit as a user) are not the test's.
            if (FILE* quiet = std::fopen("/dev/null", "w")) dup2(fileno(quiet), 2);
            const std::string fd = std::to_string(pipeFds[1]);
            const std::string option = "--print-address=" + fd;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", option.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string line;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
        close(pipeFds[0]);
        if (!line.empty()) {
            address_ = line;
            setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        }
    }
    ~PrivateSessionBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (previous_)
            setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    /// False when no dbus-daemon could be started (the test should skip).
    bool Ready() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
    std::optional<std::string> previous_;
};
