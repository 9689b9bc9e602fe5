// SingleInstance.cpp — the instance lock, its socket and the request listener.
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/TextConvert.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longest request line the listener will take. A longer complete line is answered "error" without
// being handled, and unterminated input that grows past this length ends the connection.
constexpr size_t kMaxLineLength = 512;
// A connection is served for this long at most, whatever its client sends meanwhile: one that
// dribbles bytes cannot hold up the key actions and activations of others.
constexpr int kConnectionDeadlineMs = 1000;
// After this many answers the connection is closed, even when more complete lines are still
// waiting in its buffer.
constexpr int kMaxLinesPerConnection = 64;

// The software name as one file-name component.
std::string FileNameOf(const WideString& softwareName) {
    // Slashes and NULs become underscores so the name stays one path component and cannot cut the
    // C path short, e.g. "a/b" becomes "a_b".
    std::string name = ToUtf8(softwareName);
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    // An empty name, "." or ".." gets a leading underscore, e.g. ".." becomes "_..", so the lock
    // and socket names never begin with a bare dot.
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name;
}

// False when the path and its terminating NUL do not fit in sun_path (hence the >= test below).
// Callers then go without a socket: Acquire stays First without listening, and SendRequest returns
// an empty answer.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Clamped at zero because poll treats a negative timeout as "wait forever". A deadline that has
// already passed therefore makes poll return at once.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Decimal digits only (after an optional minus when `allowSign`), the whole token, in range.
bool ParseUnsigned(const std::string& token, uint64_t max, uint64_t& value) {
    // A uint64_t has at most 20 decimal digits, so longer tokens are refused before the loop. A
    // leading sign or space fails the digit test.
    if (token.empty() || token.size() > 20) return false;
    value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Overflow test without overflowing: value*10+digit <= max exactly when value <=
        // (max-digit)/10 in integer division. With max 4294967295 and value 429496729, digit 5
        // gives (4294967290)/10 = 429496729 and is accepted; digit 6 gives 429496728 and is
        // refused.
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

bool ParseSigned(const std::string& token, int64_t& value) {
    const bool negative = !token.empty() && token[0] == '-';
    uint64_t magnitude = 0;
    // A negative magnitude may reach 2^63, so "-9223372036854775808" parses. A lone "-" leaves an
    // empty token and is refused, and so is "--5".
    const uint64_t limit =
        negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    if (!ParseUnsigned(negative ? token.substr(1) : token, limit, magnitude)) return false;
    // 0 - magnitude wraps in unsigned arithmetic, and the conversion to int64_t yields the
    // negative number, e.g. 5 becomes -5 and 2^63 becomes INT64_MIN.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Splits at every single space and keeps empty tokens: "a  b" gives "a", "", "b", a trailing space
// adds a final "", and "" gives one empty token. Doubled spaces therefore change the count that
// HandleLine checks.
std::vector<std::string> SplitSpaces(const std::string& text) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t space = text.find(' ', start);
        tokens.push_back(
            text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return tokens;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL makes a peer that has hung up produce an error here instead of a SIGPIPE
        // that would end the process. Only EINTR is retried.
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// When no runtime folder is usable, both paths stay empty. failure_ may then hold the reason, and
// Acquire reports Failed.
SingleInstance::SingleInstance(const WideString& softwareName, std::string runtimeFolder) {
    if (runtimeFolder.empty()) runtimeFolder = DefaultRuntimeFolder(&failure_);
    // Trailing slashes are trimmed next, but a lone "/" is kept, so "/run/x//" becomes "/run/x".
    if (runtimeFolder.empty()) return;
    while (runtimeFolder.size() > 1 && runtimeFolder.back() == '/') runtimeFolder.pop_back();
    const std::string base = runtimeFolder + "/" + FileNameOf(softwareName);
    lockPath_ = base + ".lock";
    socketPath_ = base + ".sock";
}

// The listener is joined first so it no longer polls listenFd_ when that is closed. The socket
// file is unlinked only when this instance bound it, because listenFd_ is reset to -1 on any bind
// or listen failure.
SingleInstance::~SingleInstance() {
    StopListening();
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);  // releases the lock; the file stays for the next instance
}

std::string SingleInstance::DefaultRuntimeFolder(std::string* why) {
    // An absolute XDG_RUNTIME_DIR is returned as it is, without the owner and mode checks that the
    // cache fallback below gets.
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && value[0] == '/') return value;
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    std::string base;
    if (const char* value = std::getenv("XDG_CACHE_HOME"); value && value[0] == '/') {
        base = value;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return fail("XDG_RUNTIME_DIR and HOME are both unset");
    }
    char host[256] = {};
    // The zeroed buffer and the size-1 limit keep the name NUL-terminated even when it is
    // truncated. On failure or an empty name, "localhost" is used.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::strcpy(host, "localhost");
    for (char* c = host; *c; ++c)
        if (*c == '/') *c = '_';
    // A home folder shared by several machines gets one lock per machine.
    const std::string folder = base + "/tessarin-runtime-" + host;
    // The cache base is created as well when missing. EEXIST is tolerated for both folders because
    // the existing folder is checked next.
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot make " + base + ": " + std::strerror(errno));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot make " + folder + ": " + std::strerror(errno));
    // O_NOFOLLOW refuses a symbolic link and O_DIRECTORY a non-folder. fstat and fchmod then act
    // on this very descriptor, not on whatever the path may name later.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_uid != getuid()) {
        if (fd >= 0) close(fd);
        return fail(folder + " is not a folder of this user");
    }
    // Ours but open to others (made by hand): made private.
    if ((info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        close(fd);
        return fail(folder + " is open to other users and cannot be made private");
    }
    close(fd);
    return folder;
}

SingleInstance::Role SingleInstance::Acquire(std::chrono::milliseconds answerTimeout) {
    if (lockPath_.empty()) {
        if (failure_.empty()) failure_ = "no runtime folder";
        return Role::Failed;
    }
    // O_NOFOLLOW refuses a link placed at the lock path. Mode 0600 applies only when the file is
    // created. The flock lives as long as lockFd_ is open and ends with the process, which is how
    // the lock of a killed instance becomes free.
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        failure_ = "cannot open " + lockPath_ + ": " + std::strerror(errno);
        return Role::Failed;
    }
    // LOCK_NB returns at once. EWOULDBLOCK means another open file holds the lock. Any other error
    // gives Failed without asking anyone.
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(lockFd_);
        lockFd_ = -1;
        if (!held) return Role::Failed;
        // The answer is ignored: Second is returned whether or not the first instance replied
        // within answerTimeout.
        SendRequest(socketPath_, "activate", answerTimeout);
        return Role::Second;
    }

    // We hold the lock, so any socket file left here belongs to a process that has gone.
    unlink(socketPath_.c_str());
    sockaddr_un address{};
    // Without a socket the process still owns the lock and is First. StartListening then returns
    // false because listenFd_ stays -1.
    if (!MakeAddress(socketPath_, address)) return Role::First;
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return Role::First;
    // The umask is narrowed only around bind, so the socket file is created accessible to its
    // owner alone. It is restored immediately afterwards.
    const mode_t oldMask = umask(077);
    const bool bound =
        bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(oldMask);
    if (!bound || listen(listenFd_, 16) != 0) {
        close(listenFd_);
        listenFd_ = -1;
    }
    return Role::First;
}

// Handlers are replaced under handlersMutex_. The listener copies a handler under the same mutex
// before calling it, so replacing one does not disturb a call already running.
void SingleInstance::SetActivateHandler(ActivateHandler handler) {
    std::lock_guard lock(handlersMutex_);
    activate_ = std::move(handler);
}

void SingleInstance::SetMessageHandler(MessageHandler handler) {
    std::lock_guard lock(handlersMutex_);
    message_ = std::move(handler);
}

// A verb containing a newline could never match a received line, so it is refused. Registering an
// existing verb again replaces its handler.
bool SingleInstance::RegisterVerb(const std::string& verb, VerbHandler handler) {
    if (verb.empty() || verb == "activate" || verb == "message" ||
        verb.find('\n') != std::string::npos) {
        return false;
    }
    std::lock_guard lock(handlersMutex_);
    verbs_[verb] = std::move(handler);
    return true;
}

// This needs a bound socket and no running listener. The eventfd is created before the thread
// starts, and stopping_ is cleared so a listener that was stopped can be started again.
bool SingleInstance::StartListening() {
    if (listenFd_ < 0 || listener_.joinable()) return false;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    stopping_ = false;
    listener_ = std::thread([this] { ListenLoop(); });
    return true;
}

void SingleInstance::StopListening() {
    if (!listener_.joinable()) return;
    // stopping_ is set before the eventfd is signalled, so the thread sees it once its poll wakes.
    // The eventfd is never read, so it stays readable and also ends the poll inside
    // ServeConnection.
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    listener_.join();
    close(wakeFd_);
    wakeFd_ = -1;
}

void SingleInstance::ListenLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // Waits without a timeout. A poll error other than EINTR ends the thread silently.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0 || stopping_) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept, e.g. a client that already left, is skipped.
        if (connection < 0) continue;
        // SO_PEERCRED reports the credentials of the connecting process, compared here with our
        // effective uid. Other users' connections are closed without any answer.
        ucred peer{};
        socklen_t size = sizeof peer;
        // Only processes of our own user may drive the program.
        if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
            peer.uid == geteuid()) {
            ServeConnection(connection);
        }
        close(connection);
    }
}

// Reads chunks into `pending` and answers each complete line in order. The connection ends at the
// shared deadline, on stop, on peer close or error, after kMaxLinesPerConnection answers, or when
// a partial line grows too long.
void SingleInstance::ServeConnection(int connection) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kConnectionDeadlineMs);
    std::string pending;
    int served = 0;
    char buffer[256];
    while (!stopping_ && served < kMaxLinesPerConnection) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // The deadline covers the whole connection, not each single read.
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return;
        const int ready = poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        // A return of 0 means the deadline passed; it is handled like an error or a stop request.
        if (ready <= 0 || fds[1].revents != 0) return;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // A trailing CR is dropped so that CRLF clients work too.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // An overlong line is never handed to HandleLine; it is answered "error".
            const bool handled = line.size() <= kMaxLineLength && HandleLine(line);
            if (!WriteAll(connection, handled ? "ok\n" : "error\n")) return;
            if (++served >= kMaxLinesPerConnection) return;
        }
        if (pending.size() > kMaxLineLength) return;  // no line end in sight: not one of ours
    }
}

// The order of checks matters: "activate" is matched exactly first, then "message" with exactly
// four tokens, then the registered verbs. Each handler is copied under the lock and called outside
// it, so a handler may itself call the Set methods or RegisterVerb without blocking on
// handlersMutex_.
bool SingleInstance::HandleLine(const std::string& line) {
    if (line == "activate") {
        ActivateHandler handler;
        {
            std::lock_guard lock(handlersMutex_);
            handler = activate_;
        }
        if (handler) handler();
        return static_cast<bool>(handler);
    }
    const std::vector<std::string> tokens = SplitSpaces(line);
    // A "message" line with any other token count does not stop here; it falls through to the verb
    // lookup.
    if (tokens.size() == 4 && tokens[0] == "message") {
        uint64_t message = 0;
        uint64_t wParam = 0;
        int64_t lParam = 0;
        // The message number must fit in 32 bits, wParam in 64 unsigned bits, and lParam is
        // signed.
        if (!ParseUnsigned(tokens[1], UINT32_MAX, message) ||
            !ParseUnsigned(tokens[2], UINT64_MAX, wParam) || !ParseSigned(tokens[3], lParam)) {
            return false;
        }
        MessageHandler handler;
        {
            std::lock_guard lock(handlersMutex_);
            handler = message_;
        }
        // False both when no handler is set and when the handler declines the message.
        return handler && handler(static_cast<uint32_t>(message), wParam, lParam);
    }
    VerbHandler handler;
    std::string arguments;
    {
        std::lock_guard lock(handlersMutex_);
        // Longest matching verb wins. A verb matches the whole line or a line prefix followed by a
        // space. With the verbs "virtual" and "virtual plug", the line "virtual plug on" picks
        // "virtual plug" with arguments "on", while "virtualx" matches neither.
        size_t longest = 0;
        for (const auto& [verb, verbHandler] : verbs_) {
            const bool matches = line == verb || (line.size() > verb.size() &&
                                                  line.compare(0, verb.size(), verb) == 0 &&
                                                  line[verb.size()] == ' ');
            if (matches && verb.size() > longest) {
                longest = verb.size();
                handler = verbHandler;
                arguments =
                    line.size() > verb.size() ? line.substr(verb.size() + 1) : std::string();
            }
        }
    }
    // The handler runs outside the lock. Any matched verb counts as handled, whatever its handler
    // does.
    if (handler) handler(arguments);
    return static_cast<bool>(handler);
}

std::string SingleInstance::SendRequest(const std::string& socketPath, const std::string& line,
                                        std::chrono::milliseconds timeout) {
    // One deadline covers both the connection retries and the wait for the answer.
    const Clock::time_point deadline = Clock::now() + timeout;
    sockaddr_un address{};
    if (!MakeAddress(socketPath, address)) return {};
    // The first instance may have taken the lock but not yet made its socket: try again a
    // little later until the deadline.
    int fd = -1;
    while (true) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return {};
        // connect fails while the socket file is missing or not yet listening. The loop then
        // sleeps the smaller of 50 ms and the time left, and retries.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        close(fd);
        fd = -1;
        if (MillisecondsLeft(deadline) == 0) return {};
        usleep(static_cast<useconds_t>(std::min(50, MillisecondsLeft(deadline)) * 1000));
    }
    std::string answer;
    // The answer is read until a newline arrives, the deadline passes, the peer closes, or more
    // than 64 bytes have come.
    if (WriteAll(fd, line + "\n")) {
        char buffer[64];
        while (answer.find('\n') == std::string::npos) {
            pollfd poller{fd, POLLIN, 0};
            const int ready = poll(&poller, 1, MillisecondsLeft(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
            if (answer.size() > 64) break;
        }
    }
    close(fd);
    const size_t end = answer.find('\n');
    // Only the first line is returned, without its newline. An answer without a newline counts as
    // no answer and gives an empty string.
    return end == std::string::npos ? std::string() : answer.substr(0, end);
}
