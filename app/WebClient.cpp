// WebClient.cpp — downloads on libcurl.
#include "app/WebClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "base/TextConvert.h"

namespace {

// Cap on a text answer; a longer body makes OnBody abort the transfer, and the fetch fails.
constexpr std::size_t kMaxTextBytes = 4096;

// call_once runs curl_global_init once however many threads fetch; its result is remembered, so a
// failed start makes every later session fail too.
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
    // The caller's time-outs, file size cap and cancel test; the caller's object outlives the
    // transfer.
    const WebOptions* options = nullptr;
    // Memory bodies.
    std::string* bytes = nullptr;
    // Used for memory bodies only: a non-null bytes picks memory mode in OnBody.
    std::size_t maxBytes = 0;
    // File bodies.
    int fd = -1;
    // Bytes already written to fd, checked against maxFileBytes before each write.
    std::int64_t written = 0;
    bool failedWrite = false;
    // Progress.
    const ProgressFunction* progress = nullptr;
    // Left null for memory fetches, so Report does nothing for them.
    int lastPercent = -1;
    // Set once the final response's headers have ended, so redirect responses report nothing.
    bool answered = false;
    CURL* handle = nullptr;

    void Report(int percent) {
        // A repeated percentage is dropped, so the callback never sees the same value twice in a
        // row.
        if (!progress || !*progress || percent == lastPercent) return;
        lastPercent = percent;
        (*progress)(percent);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.bytes) {
        // Taking fewer bytes than offered makes libcurl abort the transfer with a write error,
        // which FetchBytes turns into kFetchFailed.
        if (transfer.bytes->size() + length > transfer.maxBytes) return 0;  // aborts
        transfer.bytes->append(data, length);
        return length;
    }
    if (transfer.written + std::int64_t(length) > transfer.options->maxFileBytes) return 0;
    // write may take only part of the buffer or be interrupted, so the loop repeats until every
    // byte is out, retrying on EINTR.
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
    // Example: an announced 102400 bytes are 10 blocks; after the first 10240 bytes one block is
    // counted and 10 + 90 * 1 / 10 = 19 is reported; the last block gives 100, held at 99 until
    // FetchFile reports 100 after the rename. Without an announced length, or below one block, no
    // percentage is reported here.
    if (total >= 10240) {
        const std::int64_t blocks = (transfer.written + 10239) / 10240;
        const std::int64_t percent = 10 + 90 * blocks / (total / 10240);
        transfer.Report(int(percent > 99 ? 99 : percent));
    }
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    // The empty line ends a response's headers; a redirect's own response does not count.
    if (!transfer.answered && length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
        long status = 0;
        curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
        // A 3xx status is a redirect that libcurl follows, so only the final answer reports 8 and
        // then 10.
        if (status < 300 || status >= 400) {
            transfer.answered = true;
            transfer.Report(8);
            transfer.Report(10);
        }
    }
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // A non-zero return makes libcurl abort the transfer; cancelled is an optional function,
    // tested only when set.
    return transfer.options->cancelled && transfer.options->cancelled() ? 1 : 0;
}

/// A handle with the fixed settings of every request.
CurlHandle OpenSession(const WideString& url, Transfer& transfer, HeaderList& headers) {
    if (!StartLibrary()) return nullptr;
    CurlHandle handle(curl_easy_init());
    if (!handle) return nullptr;
    CURL* h = handle.get();
    transfer.handle = h;
    const std::string address = ToUtf8(url);
    // Each append returns the list's new head, which goes back into the owner, so the caller's
    // HeaderList frees the list after the transfer.
    headers.reset(curl_slist_append(nullptr, "Accept: */*"));
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // NOSIGNAL keeps libcurl from using signals for its time-outs, as it needs when transfers run
    // on threads other than the main one.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // With FAILONERROR an HTTP status of 400 or more fails the transfer, so an error page is never
    // kept as a body.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // Neither the address nor a redirect may lead anywhere but http and https (no file://,
    // no ftp://, no scp://).
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(transfer.options->connectTimeout.count()));
    // A speed under 1 byte per second for stallTimeout seconds aborts the transfer, so a stalled
    // connection ends without a limit on the total time.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(transfer.options->stallTimeout.count()));
    // Proxies: libcurl reads http_proxy, https_proxy, all_proxy and no_proxy itself.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // The transfer-info callback runs only with progress switched on; here it serves cancelling,
    // not percentages.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    return handle;
}

}  // namespace

int FetchBytes(const WideString& url, std::string& bytes, std::size_t maxBytes,
               const WebOptions& options) {
    bytes.clear();
    Transfer transfer;
    transfer.options = &options;
    transfer.bytes = &bytes;
    transfer.maxBytes = maxBytes;
    HeaderList headers;
    CurlHandle handle = OpenSession(url, transfer, headers);
    if (!handle) return kFetchNoSession;
    // After a failure bytes may hold part of the body, so it is cleared: callers get either the
    // whole body or nothing.
    if (curl_easy_perform(handle.get()) != CURLE_OK) {
        bytes.clear();
        return kFetchFailed;
    }
    return kFetchOk;
}

int FetchText(const WideString& url, WideString& text, const WebOptions& options) {
    text.clear();
    std::string bytes;
    const int result = FetchBytes(url, bytes, kMaxTextBytes, options);
    // Converted from UTF-8 only on success; otherwise text stays empty.
    if (result == kFetchOk) text = FromUtf8(bytes);
    return result;
}

int FetchFile(const WideString& url, const std::string& path, const ProgressFunction& progress,
              const WebOptions& options) {
    ::unlink(path.c_str());
    // The old file at path was removed first, so after a failure no earlier archive is left there
    // to be taken for this one.
    Transfer transfer;
    transfer.options = &options;
    transfer.progress = &progress;
    HeaderList headers;
    CurlHandle handle = OpenSession(url, transfer, headers);
    if (!handle) return kFetchNoSession;
    // 2 marks an open session; OnHeader adds 8 and 10, OnBody 10 to 99, and 100 follows the
    // rename.
    transfer.Report(2);

    // The body goes to a unique file beside path and is renamed only when complete, so path never
    // holds a partial download.
    std::string partial = path + ".XXXXXX";
    // O_CLOEXEC keeps the descriptor out of any program started by exec while the download runs.
    transfer.fd = ::mkostemp(partial.data(), O_CLOEXEC);
    if (transfer.fd < 0) return kFetchFailed;
    const CURLcode code = curl_easy_perform(handle.get());
    // close is checked as well, since a write error can surface only when the file is closed.
    const bool closed = ::close(transfer.fd) == 0;
    if (code != CURLE_OK || transfer.failedWrite || !closed ||
        ::rename(partial.c_str(), path.c_str()) != 0) {
        ::unlink(partial.c_str());
        return kFetchFailed;
    }
    transfer.Report(100);
    return kFetchOk;
}

WideString EscapeUrlComponent(const WideString& text) {
    // Escapes every byte of the UTF-8 form except letters, digits and - . _ ~: "a b" gives
    // "a%20b", and "é" (bytes C3 A9) gives "%C3%A9".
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
