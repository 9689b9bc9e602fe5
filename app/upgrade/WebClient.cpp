// WebClient.cpp — downloads on libcurl.
#include "app/upgrade/WebClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

#include "app/upgrade/PartialFiles.h"
#include "base/TextConvert.h"

namespace {

// Cap on the body FetchText accepts; a longer answer aborts the transfer and is reported as
// TooLarge.
constexpr std::size_t kMaxTextBytes = 4096;

// Initialises libcurl once per process; a failed initialisation is remembered, so every later
// OpenSession returns null and its fetch returns kFetchNoSession.
bool StartLibrary() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return started;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

/// What one transfer's callbacks share.
struct Transfer {
    // Points at the caller's options, which must outlive the transfer; the callbacks read
    // maxFileBytes and cancelled through it.
    const WebOptions* options = nullptr;
    // Memory bodies.
    std::string* bytes = nullptr;
    // Used only for memory bodies (bytes set); file bodies are capped by options->maxFileBytes
    // instead.
    std::size_t maxBytes = 0;
    // File bodies.
    int fd = -1;
    // Bytes of the current hop's body; the redirect restart sets it back to 0 along with the file.
    std::int64_t written = 0;
    bool failedWrite = false;
    // Tells FailureOf whether a CURLE_WRITE_ERROR came from a size cap (TooLarge) or from the disk
    // (LocalFile).
    bool tooLarge = false;
    // Progress.
    const ProgressFunction* progress = nullptr;
    // Starts at −1 so the first percentage always passes; a repeated percentage is dropped.
    int lastPercent = -1;
    // Set once the headers of the first non-redirect response have ended, so 8 and 10 are reported
    // only once.
    bool answered = false;
    CURL* handle = nullptr;

    void Report(int percent) {
        if (!progress || !*progress || percent == lastPercent) return;
        lastPercent = percent;
        (*progress)(percent);
    }
};

bool IsRedirect(long status) {
    return status >= 300 && status < 400;
}

long Status(CURL* handle) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Returning anything but `length` makes libcurl stop the transfer with CURLE_WRITE_ERROR.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    // A redirect's own body is no part of the answer: redirects are followed by hand.
    if (IsRedirect(Status(transfer.handle))) return length;
    if (transfer.bytes) {
        // Checked before appending: with maxBytes 4096, 4000 bytes held and a 200-byte chunk, the
        // transfer aborts and nothing of the chunk is kept; exactly 4096 is still accepted.
        if (transfer.bytes->size() + length > transfer.maxBytes) {
            transfer.tooLarge = true;
            return 0;  // aborts
        }
        transfer.bytes->append(data, length);
        return length;
    }
    if (transfer.written + std::int64_t(length) > transfer.options->maxFileBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    // write may take fewer bytes than asked or be interrupted; the loop writes the rest and
    // retries on EINTR.
    for (size_t done = 0; done < length;) {
        const ssize_t n = ::write(transfer.fd, data + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            transfer.failedWrite = true;
            return 0;
        }
        done += size_t(n);
    }
    transfer.written += std::int64_t(length);
    // The percentage counts whole 10240-byte blocks of the announced length.
    curl_off_t total = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // With an announced length of 102400 (10 blocks) and 20480 written, blocks is 2 and the
    // percent is 10 + 90*2/10 = 28; unknown or shorter lengths report nothing here, and 99 is the
    // ceiling so 100 is left for FetchFile once the file is in place.
    if (total >= 10240) {
        const std::int64_t blocks = (transfer.written + 10239) / 10240;
        const std::int64_t percent = 10 + 90 * blocks / (total / 10240);
        transfer.Report(int(percent > 99 ? 99 : percent));
    }
    return length;
}

// libcurl passes each header line, including the "\r\n" that ends a response's headers, which is
// what this test looks for.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    // The empty line ends a response's headers; a redirect's own response does not count.
    if (!transfer.answered && length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
        if (!IsRedirect(Status(transfer.handle))) {
            transfer.answered = true;
            transfer.Report(8);
            transfer.Report(10);
        }
    }
    return length;
}

// Polled during the transfer even while no data arrives; a nonzero return aborts it with
// CURLE_ABORTED_BY_CALLBACK, which becomes Cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    return transfer.options->cancelled && transfer.options->cancelled() ? 1 : 0;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

/// A handle with the fixed settings of every request.
CurlHandle OpenSession(Transfer& transfer, HeaderList& headers) {
    // Stores the handle in `transfer` because every callback asks it for the status or length;
    // `headers` must stay alive as long as the handle is used.
    if (!StartLibrary()) return nullptr;
    CurlHandle handle(curl_easy_init());
    if (!handle) return nullptr;
    CURL* h = handle.get();
    transfer.handle = h;
    // curl_slist_append returns the list's head, which is taken back into `headers` after each
    // append.
    headers.reset(curl_slist_append(nullptr, "Accept: */*"));
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // HTTP statuses of 400 and above make curl_easy_perform fail, which FailureOf maps to
    // ServerError.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // Redirects are followed by hand (FollowAll), so each step's scheme can be checked.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // The address may lead nowhere but http and https (no file://, no ftp://, no scp://).
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    // Older libcurl has only the bit-mask form of the protocol restriction.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    if (!transfer.options->caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, transfer.options->caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(transfer.options->connectTimeout.count()));
    // A transfer slower than lowSpeedBytes per second for stallTimeout ends with
    // CURLE_OPERATION_TIMEDOUT; the floor of 1 keeps a zero option from switching the check off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, transfer.options->lowSpeedBytes));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(transfer.options->stallTimeout.count()));
    // Proxies: libcurl reads http_proxy, https_proxy, all_proxy and no_proxy itself.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // Without this the transfer-info callback is never called, and Stop could not abort a
    // download.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    return handle;
}

FetchFailure FailureOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
        case CURLE_OK:
            return FetchFailure::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return FetchFailure::NoNetwork;
        case CURLE_OPERATION_TIMEDOUT: {
            // Before the connection opened it is the network; after it, a server too slow.
            curl_off_t connected = 0;
            // The connect time is 0 when no connection was made yet.
            curl_easy_getinfo(transfer.handle, CURLINFO_CONNECT_TIME_T, &connected);
            return connected > 0 ? FetchFailure::TooSlow : FetchFailure::NoNetwork;
        }
        case CURLE_WRITE_ERROR:
            return transfer.tooLarge ? FetchFailure::TooLarge : FetchFailure::LocalFile;
        // Raised by CURLOPT_MAXFILESIZE_LARGE when the announced length already exceeds the cap,
        // before any body arrives.
        case CURLE_FILESIZE_EXCEEDED:
            return FetchFailure::TooLarge;
        case CURLE_ABORTED_BY_CALLBACK:
            return FetchFailure::Cancelled;
        // What libcurl answers for a scheme outside the http/https restriction.
        case CURLE_UNSUPPORTED_PROTOCOL:
            return FetchFailure::Refused;
        default:
            return FetchFailure::ServerError;
    }
}

/// Runs the request at `url`, following up to five redirects by hand: each must lead to http
/// or https, and once on https never back to http. `restart` is called before a redirect's
/// target is asked (the body starts afresh).
FetchFailure FollowAll(CURL* h, const Transfer& transfer, std::string address,
                       const std::function<bool()>& restart) {
    constexpr int kMaxRedirects = 5;
    // Whether the chain is on https; once true it stays true for every later hop.
    bool secure = StartsWithNoCase(address, "https://");
    for (int hop = 0;; ++hop) {
        curl_easy_setopt(h, CURLOPT_URL, address.c_str());
        const CURLcode code = curl_easy_perform(h);
        if (code != CURLE_OK) return FailureOf(code, transfer);
        // A non-redirect status reaching here is below 400, since FAILONERROR turned higher ones
        // into errors.
        if (!IsRedirect(Status(h))) return FetchFailure::None;
        char* next = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
        // hop counts the redirects already followed, so the sixth redirect is refused.
        if (!next || hop >= kMaxRedirects) return FetchFailure::Refused;
        const std::string target = next;
        const bool https = StartsWithNoCase(target, "https://");
        // https to http is refused, http to ftp is refused, http to https is followed and makes
        // the rest of the chain https-only.
        if (!https && (secure || !StartsWithNoCase(target, "http://"))) {
            std::fprintf(stderr, "Tessarin: download: redirect refused: %s\n", target.c_str());
            return FetchFailure::Refused;
        }
        secure = secure || https;
        // A restart that cannot empty the body ends the fetch as a local failure.
        if (!restart()) return FetchFailure::LocalFile;
        address = target;
    }
}

// `out` may be null when the caller wants no reason.
void Tell(FetchFailure* out, FetchFailure failure) {
    if (out) *out = failure;
}

}  // namespace

// `bytes` is emptied at the start and on every failure, so a caller never sees part of a body.
int FetchBytes(const WideString& url, std::string& bytes, std::size_t maxBytes,
               const WebOptions& options, FetchFailure* failure) {
    bytes.clear();
    Tell(failure, FetchFailure::None);
    Transfer transfer;
    transfer.options = &options;
    transfer.bytes = &bytes;
    transfer.maxBytes = maxBytes;
    HeaderList headers;
    CurlHandle handle = OpenSession(transfer, headers);
    if (!handle) return kFetchNoSession;
    const FetchFailure result = FollowAll(handle.get(), transfer, ToUtf8(url), [&] {
        bytes.clear();
        return true;
    });
    if (result != FetchFailure::None) {
        bytes.clear();
        Tell(failure, result);
        return kFetchFailed;
    }
    return kFetchOk;
}

// Limited to kMaxTextBytes and converted from UTF-8 only on success; `text` stays empty otherwise.
int FetchText(const WideString& url, WideString& text, const WebOptions& options,
              FetchFailure* failure) {
    text.clear();
    std::string bytes;
    const int result = FetchBytes(url, bytes, kMaxTextBytes, options, failure);
    if (result == kFetchOk) text = FromUtf8(bytes);
    return result;
}

// The target is removed first, so a failed fetch never leaves an older file under `path`.
int FetchFile(const WideString& url, const std::string& path, const ProgressFunction& progress,
              const WebOptions& options, FetchFailure* failure) {
    Tell(failure, FetchFailure::None);
    ::unlink(path.c_str());
    Transfer transfer;
    transfer.options = &options;
    transfer.progress = &progress;
    HeaderList headers;
    CurlHandle handle = OpenSession(transfer, headers);
    if (!handle) return kFetchNoSession;
    // Lets libcurl refuse an announced length above the cap early; OnBody still enforces the same
    // cap for bodies of unknown length.
    curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxFileBytes));
    // The first percentage, before any connection; headers bring 8 and 10, the body up to 99.
    transfer.Report(2);

    // The partial file lies beside the target, under a name the next start sweeps should this
    // program be killed before it is renamed or removed.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string partial = folder + PartialName(leaf, "XXXXXX");
    // mkostemp replaces the XXXXXX with a unique suffix and opens the file exclusively; O_CLOEXEC
    // keeps it from a program started later.
    transfer.fd = ::mkostemp(partial.data(), O_CLOEXEC);
    if (transfer.fd < 0) {
        Tell(failure, FetchFailure::LocalFile);
        return kFetchFailed;
    }
    FetchFailure result = FollowAll(handle.get(), transfer, ToUtf8(url), [&] {
        transfer.written = 0;
        return ::ftruncate(transfer.fd, 0) == 0 && ::lseek(transfer.fd, 0, SEEK_SET) == 0;
    });
    // A write failure is counted even when libcurl reported success.
    if (result == FetchFailure::None && transfer.failedWrite) result = FetchFailure::LocalFile;
    const bool closed = ::close(transfer.fd) == 0;
    // The partial file is renamed only after it closed cleanly; the rename stays within one
    // folder.
    if (result == FetchFailure::None && (!closed || ::rename(partial.c_str(), path.c_str()) != 0))
        result = FetchFailure::LocalFile;
    if (result != FetchFailure::None) {
        ::unlink(partial.c_str());
        Tell(failure, result);
        return kFetchFailed;
    }
    transfer.Report(100);
    return kFetchOk;
}

WideString JoinUrl(const WideString& base, const WideString& name) {
    if (!base.empty() && base.back() == L'/') return base + name;
    return base + L"/" + name;
}

// Escapes each UTF-8 byte outside letters, digits and "-._~": a space becomes %20, "é" becomes
// %C3%A9.
WideString EscapeUrlComponent(const WideString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    WideString escaped;
    for (unsigned char byte : ToUtf8(text)) {
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            escaped += wchar_t(byte);
        } else {
            escaped += L'%';
            escaped += wchar_t(kHex[byte >> 4]);
            escaped += wchar_t(kHex[byte & 15]);
        }
    }
    return escaped;
}
