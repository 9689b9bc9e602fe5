// SingleInstance.h — keeps one running instance per software name and user. The first instance
// holds an advisory lock on `<runtime folder>/<name>.lock` for its whole life and listens on the
// UNIX socket `<name>.sock` beside it; a later instance finds the lock taken, asks the first one
// to show itself and ends. Requests are text lines:
//   activate                               show the main window
//   message <msg> <wParam> <lParam>        post a window message (decimal numbers)
//   <registered verb> [arguments]          any verb the program adds (e.g. "virtual plug")
// The first instance answers "ok" to a request it handed on and "error" to one it ignored. Only
// the user's own processes are served, one connection at a time, each for at most a second.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "base/WideString.h"

class SingleInstance {
public:
    enum class Role {
        First,   // this process holds the lock; requests are served once `StartListening` runs
        Second,  // another process holds it; it was asked to activate (answered or not)
        Failed,  // no lock could be taken (runtime folder unusable): failureReason() says why
    };

    using ActivateHandler = std::function<void()>;
    /// True when the message was handed on; false for one the program does not take.
    using MessageHandler = std::function<bool(uint32_t message, uint64_t wParam, int64_t lParam)>;
    using VerbHandler = std::function<void(const std::string& arguments)>;

    /// An instance guard for `softwareName` in `runtimeFolder` (the default when empty).
    explicit SingleInstance(const WideString& softwareName, std::string runtimeFolder = {});
    /// Stops the listener, removes the socket and releases the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// `$XDG_RUNTIME_DIR`, else a private folder in the user's own cache folder
    /// (`$XDG_CACHE_HOME`, default `~/.cache`) named `tessarin-runtime-<host>` (created 0700; a
    /// link, another user's folder or one open to others is refused). Not in /tmp, where another
    /// user could make the folder first. Empty when none is usable; `why` then says why.
    static std::string DefaultRuntimeFolder(std::string* why = nullptr);

    /// Takes the lock, or — when another process holds it — sends it "activate" and waits at most
    /// `answerTimeout` for its answer. A stale socket or lock file of a killed process is taken
    /// over. Call once, on the main thread, before `StartListening`.
    Role Acquire(std::chrono::milliseconds answerTimeout = std::chrono::seconds(2));

    /// Handlers run on the listener thread, one request at a time; they must hand their work to
    /// the UI thread themselves (the main window posts it). Any thread, before or after start.
    void SetActivateHandler(ActivateHandler handler);
    void SetMessageHandler(MessageHandler handler);
    /// Adds a verb (one or more words, not "activate" or "message"); the rest of the line after
    /// the verb and one space is passed as arguments. False for an empty or reserved verb.
    bool RegisterVerb(const std::string& verb, VerbHandler handler);

    /// Starts the listener thread (First only). False when there is nothing to listen on.
    bool StartListening();
    /// Stops the listener thread; requests wait in the socket's queue. Any thread but the listener.
    void StopListening();

    /// Sends one request line to the instance listening on `socketPath` and returns its answer
    /// ("ok", "error"), or an empty text when nobody answered within `timeout`. Any thread.
    static std::string SendRequest(const std::string& socketPath, const std::string& line,
                                   std::chrono::milliseconds timeout);

    /// Handles one request line as the listener does; returns true when it was handed on.
    bool HandleLine(const std::string& line);

    const std::string& lockPath() const { return lockPath_; }
    /// Why Acquire failed, for a message to the user.
    const std::string& failureReason() const { return failure_; }
    const std::string& socketPath() const { return socketPath_; }

private:
    void ListenLoop();
    void ServeConnection(int connection);

    std::string lockPath_;
    std::string socketPath_;
    std::string failure_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wakeFd_ = -1;  // eventfd that ends the listener's poll
    std::thread listener_;
    std::atomic<bool> stopping_{false};

    std::mutex handlersMutex_;  // guards the three handler members below
    ActivateHandler activate_;
    MessageHandler message_;
    std::map<std::string, VerbHandler> verbs_;
};
