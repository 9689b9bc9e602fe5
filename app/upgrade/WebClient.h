// WebClient.h — the plain downloads of the upgrade checks, on libcurl: a short text, a small body
// held in memory (a manifest), and a file streamed to disk with its progress. Redirects are
// followed to http and https only and never from https down to http, a connection must open
// within 10 s, a transfer slower than 1 KiB/s for 30 s is aborted, a body over its cap is
// refused, the system's proxy variables (http_proxy, https_proxy, no_proxy) are honoured, and an
// HTTP error status is a failure. Any thread; each call has its own connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "base/WideString.h"

/// Results of the fetches.
enum FetchResult : int {
    kFetchOk = 1,
    kFetchNoSession = 0,  // the HTTP library could not be started
    kFetchFailed = -1,    // the address or the file could not be opened, or a read failed
};

/// Why a fetch failed.
enum class FetchFailure {
    None,
    NoNetwork,    // the host could not be found or reached, or the connection did not open
    TooSlow,      // the transfer stayed under the speed limit for the whole stall time
    ServerError,  // an HTTP error status, a broken answer, a refused certificate
    Refused,      // a redirect to another protocol or from https down to http
    TooLarge,     // the body is larger than allowed
    Cancelled,    // the caller's cancel function said stop
    LocalFile,    // the file could not be written here
};

struct WebOptions {
    std::chrono::seconds connectTimeout{10};
    /// A transfer that moves fewer than `lowSpeedBytes` a second for this long is aborted: a
    /// server that trickles cannot hold the upgrade for ever.
    std::chrono::seconds stallTimeout{30};
    long lowSpeedBytes = 1024;
    /// A file larger than this is refused (and what was written of it deleted).
    std::int64_t maxFileBytes = std::int64_t(512) << 20;
    /// Certificates of this PEM file are trusted instead of the system's (tests; empty: the
    /// system's).
    std::string caFile;
    /// Polled during transfers; true aborts the transfer (the call then fails).
    std::function<bool()> cancelled;
};

/// The user agent every request carries.
inline constexpr const char* kUserAgent = "IIC2.0/PC 5.5.0000";

/// Reads the body at `url` as UTF-8 text into `text` (emptied first). Bodies over 4 KiB fail:
/// no version text is that long. `failure`, when given, says why a fetch failed.
int FetchText(const WideString& url, WideString& text, const WebOptions& options = {},
              FetchFailure* failure = nullptr);

/// Reads the body at `url` into `bytes` (emptied first); bodies over `maxBytes` fail.
int FetchBytes(const WideString& url, std::string& bytes, std::size_t maxBytes,
               const WebOptions& options = {}, FetchFailure* failure = nullptr);

/// Progress of FetchFile in percent: 2 once the session is open, 8 once the server answered,
/// 10 when the file is ready, then up to 100 as the body arrives (when its length is known),
/// 100 at the end. Called on the calling thread each time the value changes.
using ProgressFunction = std::function<void(int percent)>;

/// Streams the body at `url` into the file `path` (UTF-8 file-system path, mode 0600). An
/// existing file there is deleted first; the body is written under a partial name beside it
/// (PartialFiles.h) and renamed to `path` only when complete, so `path` never holds part of a
/// download, and the partial file is removed on every failure.
int FetchFile(const WideString& url, const std::string& path, const ProgressFunction& progress,
              const WebOptions& options = {}, FetchFailure* failure = nullptr);

/// `base` and `name` joined by exactly one "/" ("http://h/soft/" + "a.zip").
WideString JoinUrl(const WideString& base, const WideString& name);

/// `text` with every character but the unreserved ones of an address (letters, digits, "-",
/// ".", "_", "~") written as UTF-8 %XX escapes. For a file name put into an address.
WideString EscapeUrlComponent(const WideString& text);
