// PrivateSoundServer.h — a PulseAudio daemon of one test or benchmark alone: it runs in a fresh
// folder that this process's HOME and XDG_RUNTIME_DIR point at, with null outputs of the given
// names (the first is the default), so nothing reaches or hears the desktop's sound. Also the
// small process helpers both the sound tests and the benchmark use to run the server's tools.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace sound_support {

/// Starts `args` (found on PATH) in the background with its output thrown away; -1 when it
/// could not start.
inline pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The tools' own chatter stays out of the caller's output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Runs `args` to its end: its exit code, -1 when it could not run or did not exit.
inline int RunTool(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Ends a process started with Spawn and collects it.
inline void Finish(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace sound_support

class PrivateSoundServer {
public:
    explicit PrivateSoundServer(std::vector<std::string> outputs) : outputs_(std::move(outputs)) {
        setenv("HOME", folder_.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_RUNTIME_PATH");
    }
    ~PrivateSoundServer() { Stop(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    /// Starts the daemon and waits (up to six seconds) until it answers.
    bool Start() {
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--log-target=file:" + folder_ / "server.log",
                                         "-L",
                                         "module-native-protocol-unix auth-anonymous=1"};
        for (const std::string& output : outputs_) {
            args.push_back("-L");
            args.push_back("module-null-sink sink_name=" + output);
        }
        pid_ = sound_support::Spawn(args);
        if (pid_ <= 0) return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (sound_support::RunTool({"pactl", "info"}) != 0) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    void Stop() {
        sound_support::Finish(pid_);
        pid_ = -1;
    }

    /// Writes a sine tone of `seconds` at `hertz` as raw 48 kHz stereo float32, for pacat; its
    /// path.
    std::string WriteTone(double seconds, double hertz) const {
        const std::string file = folder_ / "tone.raw";
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < int(48000 * seconds); ++i) {
            const float v = float(0.5 * std::sin(2 * std::numbers::pi * hertz * i / 48000));
            out.write(reinterpret_cast<const char*>(&v), sizeof v);
            out.write(reinterpret_cast<const char*>(&v), sizeof v);
        }
        return file;
    }
    /// Plays `file` (from WriteTone) into `output` in the background; the player's process.
    static pid_t Play(const std::string& output, const std::string& file, int latencyMs) {
        return sound_support::Spawn({"pacat", "-p", "--raw", "--format=float32le", "--rate=48000",
                                     "--channels=2", "--latency-msec=" + std::to_string(latencyMs),
                                     "-d", output, file});
    }

private:
    TempFolder folder_;
    std::vector<std::string> outputs_;
    pid_t pid_ = -1;
};
