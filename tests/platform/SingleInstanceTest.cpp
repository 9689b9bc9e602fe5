// Two real processes meet through the instance guard: the second activates the first and ends,
// requests reach the first instance's handlers, leftovers of a killed instance do not matter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SingleInstance.h"
#include "tests/support/TempFolder.h"

// Passed to posix_spawn so the probe runs with the test's own environment, including any XDG
// variables.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// One run of the probe program with its stdout read line by line.
class Probe {
public:
    // The probe's stdout goes to a pipe: the write end is duplicated onto descriptor 1 in the
    // child. O_CLOEXEC keeps both original ends out of the child, so only descriptor 1 refers to
    // the pipe there. If pipe2 fails, pid_ and out_ stay -1 and ReadLine can only time out.
    Probe(const std::string& folder, const std::string& mode,
          const std::string& timeoutMs = "2000") {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // Probe arguments: the runtime folder, the instance name that the socket and lock files
        // are named after, the mode, and the timeout in milliseconds.
        std::vector<std::string> args = {INSTANCE_PROBE, folder, "Tessarin Test", mode, timeoutMs};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // On failure pid_ becomes -1, so Wait returns -1 and the destructor sends no signal.
        if (posix_spawn(&pid_, INSTANCE_PROBE, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Closing the parent's copy of the write end is needed for ReadLine to see end of file
        // once the child exits.
        close(fds[1]);
        out_ = fds[0];
    }
    // A probe still running is killed and reaped, so no process outlives its test and no zombie is
    // left.
    ~Probe() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }

    // The next line of output, or "<timeout>" / "<eof>".
    std::string ReadLine(std::chrono::milliseconds timeout = 5s) {
        // A complete line already in buffer_ is returned first. Otherwise it polls for the time
        // left until the deadline and appends whatever read returns. A poll that times out or is
        // interrupted loops back to the deadline check. End of file or a read error gives "<eof>".
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "<timeout>";
            pollfd poller{out_, POLLIN, 0};
            if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[256];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "<eof>";
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit code, or -1 when the process did not end normally.
    int Wait() {
        // pid_ is cleared before waiting, so a second Wait, or the destructor, returns without
        // waiting again.
        int status = 0;
        const pid_t pid = pid_;
        pid_ = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // pid_ is left set, so a later Wait can still reap the killed process.
    void Kill() { kill(pid_, SIGKILL); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace

// A serve probe prints "first" once it holds the instance. A second probe in the same folder
// prints "second", exits with 0, and makes the first print "activate".
TEST(SingleInstance, SecondProcessActivatesTheFirstAndRequestsReachItsHandlers) {
    TempFolder folder;
    Probe first(folder.path(), "serve");
    ASSERT_EQ(first.ReadLine(), "first");

    Probe second(folder.path(), "second");
    EXPECT_EQ(second.ReadLine(), "second");
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(first.ReadLine(), "activate");

    const std::string socket = folder / "Tessarin Test.sock";
    struct stat info {};
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    // Only the group and other permission bits are checked, and all of them must be clear.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is for its own user only";

    // Requests that are handed on, and malformed ones that are answered "error" and dropped.
    EXPECT_EQ(SingleInstance::SendRequest(socket, "message 1092 65 0", 2s), "ok");
    EXPECT_EQ(SingleInstance::SendRequest(socket, "message 1 2", 2s), "error");
    EXPECT_EQ(SingleInstance::SendRequest(socket, "virtual plug /tmp/vk", 2s), "ok");
    EXPECT_EQ(SingleInstance::SendRequest(socket, "virtual unplug", 2s), "error");
    EXPECT_EQ(SingleInstance::SendRequest(socket, std::string(4000, 'x'), 2s), "");
    // Only the two requests answered "ok" appear in the first probe's output, in order. The probe
    // prints a verb's argument in brackets.
    EXPECT_EQ(first.ReadLine(), "message 1092 65 0");
    EXPECT_EQ(first.ReadLine(), "virtual plug [/tmp/vk]");

    // The exit request ends the first instance; then a new one becomes the first again.
    EXPECT_EQ(SingleInstance::SendRequest(socket, "message 1691 0 610", 2s), "ok");
    EXPECT_EQ(first.ReadLine(), "message 1691 0 610");
    EXPECT_EQ(first.Wait(), 0);
    // A hold probe also prints "first" once it holds the instance, which shows the exited instance
    // left nothing that blocks a new one.
    Probe next(folder.path(), "hold");
    EXPECT_EQ(next.ReadLine(), "first");
}

TEST(SingleInstance, LeftoversOfAKilledInstanceDoNotStopANewOne) {
    TempFolder folder;
    {
        Probe killed(folder.path(), "serve");
        ASSERT_EQ(killed.ReadLine(), "first");
        killed.Kill();
        killed.Wait();
    }
    // SIGKILL gives the guard no chance to remove its files, so the socket and the lock stay
    // behind for the next probe to meet.
    struct stat info {};
    ASSERT_EQ(stat((folder / "Tessarin Test.sock").c_str(), &info), 0)
        << "a killed process leaves its socket";
    ASSERT_EQ(stat((folder / "Tessarin Test.lock").c_str(), &info), 0);

    // Despite those files, a fresh serve probe becomes first, is activated by a second probe, and
    // ends with 0 on the exit request.
    Probe fresh(folder.path(), "serve");
    EXPECT_EQ(fresh.ReadLine(), "first");
    Probe second(folder.path(), "second");
    EXPECT_EQ(second.ReadLine(), "second");
    EXPECT_EQ(fresh.ReadLine(), "activate");
    EXPECT_EQ(SingleInstance::SendRequest(folder / "Tessarin Test.sock", "message 1691 0 610", 2s),
              "ok");
    EXPECT_EQ(fresh.Wait(), 0);
}

TEST(SingleInstance, SecondEndsWhenTheHolderNeverAnswers) {
    TempFolder folder;
    // The holder acquires the instance but never answers. The second probe, given a 300 ms
    // timeout, still prints "second" and exits with 0 well within two seconds.
    Probe holder(folder.path(), "hold");
    ASSERT_EQ(holder.ReadLine(), "first");
    const auto start = std::chrono::steady_clock::now();
    Probe second(folder.path(), "second", "300");
    EXPECT_EQ(second.ReadLine(), "second");
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// HandleLine is called directly, without Acquire or StartListening, so the parsing rules are
// checked without any socket.
TEST(SingleInstance, RequestLinesAreParsedStrictly) {
    TempFolder folder;
    SingleInstance guard(L"Parse", folder.path());
    std::vector<std::string> seen;
    guard.SetActivateHandler([&] { seen.push_back("activate"); });
    guard.SetMessageHandler([&](uint32_t m, uint64_t w, int64_t l) {
        seen.push_back(std::to_string(m) + "/" + std::to_string(w) + "/" + std::to_string(l));
        return true;
    });
    guard.RegisterVerb("virtual plug",
                       [&](const std::string& a) { seen.push_back("plug[" + a + "]"); });
    guard.RegisterVerb("virtual",
                       [&](const std::string& a) { seen.push_back("virtual[" + a + "]"); });
    // RegisterVerb refuses an empty verb and "message", which the guard parses itself.
    EXPECT_FALSE(guard.RegisterVerb("message", [](const std::string&) {}));
    EXPECT_FALSE(guard.RegisterVerb("", [](const std::string&) {}));

    // Every row: request line, what the handlers saw ("" when the line is ignored).
    const std::pair<const char*, const char*> cases[] = {
        {"activate", "activate"},
        {"message 1691 0 610", "1691/0/610"},
        {"message 4294967295 18446744073709551615 -9223372036854775808",
         "4294967295/18446744073709551615/-9223372036854775808"},
        {"message 4294967296 0 0", ""},  // message number beyond 32 bits
        {"message 1 -2 0", ""},          // wParam has no sign
        {"message 1 2 3x", ""},
        {"message  1 2 3", ""},
        {"message 1 2", ""},
        {"message 1 2 3 4", ""},
        {"message +1 2 3", ""},
        {"activate now", ""},
        {"ACTIVATE", ""},
        {"", ""},
        {"virtual plug /a b", "plug[/a b]"},  // the longer verb wins
        {"virtual plug", "plug[]"},
        {"virtual unplug", "virtual[unplug]"},
        {"virtualplug", ""},
    };
    // A line counts as handled exactly when some handler saw it, and only the first thing seen is
    // compared. The three largest values pass, and one above 32 bits fails. A double space, a
    // sign, trailing characters or a wrong count of numbers make a line ignored. Verbs are case
    // sensitive and must be followed by a space or the end of the line, and "virtual plug" is
    // matched before "virtual".
    for (const auto& [line, expected] : cases) {
        seen.clear();
        const bool handled = guard.HandleLine(line);
        EXPECT_EQ(handled, *expected != '\0') << "line: " << line;
        EXPECT_EQ(seen.empty() ? "" : seen.front(), std::string(expected)) << "line: " << line;
    }
}

// With XDG_RUNTIME_DIR unset, the folder is made under XDG_CACHE_HOME with the prefix
// tessarin-runtime- and mode 0700. Both variables are saved first and restored at the end.
TEST(SingleInstance, WithoutXdgRuntimeDirAFolderOnlyTheUserCanOwnIsUsed) {
    TempFolder cache;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = saved ? saved : "";
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCacheValue = savedCache ? savedCache : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", (cache.path() + "/cache").c_str(), 1);
    std::string why;
    const std::string folder = SingleInstance::DefaultRuntimeFolder(&why);
    // Not in /tmp, where another user could make the folder first.
    EXPECT_EQ(folder.rfind(cache.path() + "/cache/tessarin-runtime-", 0), 0u) << folder;
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Made open to others by hand: made private again. A link in its place: refused, and why.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), folder);
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The folder is replaced by a symlink at the same path. DefaultRuntimeFolder then returns
    // empty and names the path in why.
    rmdir(folder.c_str());
    ASSERT_EQ(symlink(cache.path().c_str(), folder.c_str()), 0);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(&why), "");
    EXPECT_NE(why.find(folder), std::string::npos) << why;
    // A guard given no folder uses the same lookup, so Acquire fails and leaves a reason.
    SingleInstance guard(L"Refused");
    EXPECT_EQ(guard.Acquire(), SingleInstance::Role::Failed);
    EXPECT_FALSE(guard.failureReason().empty());

    // XDG_RUNTIME_DIR is set back only if it was set before. XDG_CACHE_HOME is either restored or
    // removed again.
    if (saved) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    if (savedCache)
        setenv("XDG_CACHE_HOME", savedCacheValue.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST(SingleInstance, ASlowClientIsCutOffAndUnhandledMessagesAreRefused) {
    TempFolder folder;
    SingleInstance guard(L"Slow", folder.path());
    ASSERT_EQ(guard.Acquire(), SingleInstance::Role::First);
    std::atomic<int> messages{0};
    // Only message 1691 is handled. For any other message the handler returns false, and the
    // listener answers "error", as message 16 shows.
    guard.SetMessageHandler([&](uint32_t message, uint64_t, int64_t) {
        if (message != 1691) return false;
        ++messages;
        return true;
    });
    ASSERT_TRUE(guard.StartListening());
    EXPECT_EQ(SingleInstance::SendRequest(guard.socketPath(), "message 16 0 0", 2s), "error");
    EXPECT_EQ(SingleInstance::SendRequest(guard.socketPath(), "message 1691 0 610", 2s), "ok");
    EXPECT_EQ(messages, 1);

    // A client that sends a byte every 0.3 s never finishes a line: it is dropped after a
    // second, and a request behind it is answered within the two seconds a key action waits.
    std::thread slow([&] {
        // The slow client connects and sends one byte every 300 ms, fifteen times, with no
        // newline. MSG_NOSIGNAL makes a closed connection end the loop instead of raising SIGPIPE.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, guard.socketPath().c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (int i = 0; i < 15; ++i) {
                if (send(fd, "m", 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(300ms);
            }
        }
        close(fd);
    });
    // The 100 ms pause lets the slow client connect first, so the timed request queues behind it.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SingleInstance::SendRequest(guard.socketPath(), "message 1691 0 610", 2s), "ok");
    // The bound is below the 2 s that SendRequest allows. Passing shows the listener stopped
    // waiting on the slow client rather than waiting for the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    slow.join();
    guard.StopListening();
}

TEST(SingleInstance, ListenerThreadHandsRequestsOnAndCleansUp) {
    TempFolder folder;
    std::string socketPath;
    {
        // The guard lives in this block; leaving the block destroys it, which must remove its
        // socket.
        SingleInstance guard(L"InProcess", folder.path());
        ASSERT_EQ(guard.Acquire(), SingleInstance::Role::First);
        socketPath = guard.socketPath();
        std::mutex mutex;
        std::vector<std::string> seen;  // guarded by mutex: the listener thread writes it
        guard.SetActivateHandler([&] {
            std::lock_guard lock(mutex);
            seen.push_back("activate");
        });
        ASSERT_TRUE(guard.StartListening());
        // A second StartListening on the same guard is refused while the first listener runs.
        EXPECT_FALSE(guard.StartListening()) << "one listener only";
        // This verb is registered after listening has started, and the listener still finds it.
        guard.RegisterVerb("virtual unplug", [&](const std::string&) {
            std::lock_guard lock(mutex);
            seen.push_back("unplug");
        });
        EXPECT_EQ(SingleInstance::SendRequest(socketPath, "activate", 2s), "ok");
        EXPECT_EQ(SingleInstance::SendRequest(socketPath, "virtual unplug", 2s), "ok");
        // With no message handler set, a message request is answered "error".
        EXPECT_EQ(SingleInstance::SendRequest(socketPath, "message 1 2 3", 2s), "error")
            << "no message handler";

        // A second guard in the same folder finds the lock taken.
        SingleInstance other(L"InProcess", folder.path());
        // The other guard finds the lock taken and gets Second within 300 ms. Its activation
        // reaches the first guard's handler, which is why seen ends with a second "activate".
        EXPECT_EQ(other.Acquire(300ms), SingleInstance::Role::Second);
        // The mutex is taken because the listener thread may still be writing seen.
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen, (std::vector<std::string>{"activate", "unplug", "activate"}));
    }
    struct stat info {};
    // Once the guard is gone, its socket is gone too: a request gets no answer within 100 ms, and
    // a new guard becomes First.
    EXPECT_NE(stat(socketPath.c_str(), &info), 0) << "the socket goes with its guard";
    EXPECT_EQ(SingleInstance::SendRequest(socketPath, "activate", 100ms), "");
    SingleInstance next(L"InProcess", folder.path());
    EXPECT_EQ(next.Acquire(), SingleInstance::Role::First);
}
