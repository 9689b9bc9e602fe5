// WebClientTest.cpp — the upgrade's downloads against a local HTTP server: the request's fixed
// headers, redirects only to http and https and never from https down to http, error statuses
// and oversized bodies as failures with their reasons, the file written whole or not at all with
// its progress, stalled, trickling and cut-off transfers aborted without a trace, a partial file
// of a killed download swept, and the proxy variables honoured.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/upgrade/PartialFiles.h"
#include "app/upgrade/WebClient.h"
#include "base/TextConvert.h"
#include "tests/support/FileText.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalTlsIdentity.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

/// The file names in `folder`.
std::vector<std::string> Listing(const std::string& folder) {
    // Only bare file names are collected, so a test can compare the listing with literal names;
    // directory_iterator skips "." and ".." and throws if the folder is gone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The bytes cycle through the 26 lowercase letters, e.g. Body(28) is "a…z" then "ab", so a lost,
// doubled or shifted chunk changes the content and fails the comparison with the downloaded file.
std::string Body(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = char('a' + i % 26);
    return body;
}

/// The routes every test serves.
HttpResponse Route(const HttpRequest& request) {
    const std::string& t = request.target;
    HttpResponse response;
    if (t.ends_with("/version")) {
        response.body = "1.0.4";
    } else if (t == "/missing") {
        response.status = 404;
        response.body = "1.0";  // short enough to pass for a version: the status must decide
    } else if (t == "/to-file") {
        response.status = 302;
        response.headers.push_back({"Location", "file:///etc/hostname"});
    } else if (t == "/to-ftp") {
        response.status = 301;
        response.headers.push_back({"Location", "ftp://127.0.0.1/version"});
    } else if (t == "/to-version") {
        response.status = 302;
        response.headers.push_back({"Location", "/version"});
    } else if (t == "/long") {
        // All digits yet 5000 characters long, so only a length limit can reject it.
        response.body = std::string(5000, '1');
    } else if (t == "/archive") {
        // 100 KiB, twice the 50 KiB cap set later, so the same route serves both the whole
        // download and the oversized failure.
        response.body = Body(100 * 1024);
    } else if (t == "/stall") {
        response.body = Body(50 * 1024);
        response.stallAfter = 0;  // the headers, then nothing
    } else if (t == "/trickle") {
        response.body = Body(64 * 1024);
        response.trickle = std::chrono::milliseconds(50);  // 20 bytes a second, for ever
    } else if (t == "/cut") {
        response.body = Body(100 * 1024);
        response.closeAfter = 30 * 1024;  // the server dies half way
    } else {
        response.status = 404;
    }
    return response;
}

// Addresses are built as UTF-8 from the server's Url(), while the client takes WideString.
WideString W(const std::string& text) {
    return FromUtf8(text);
}

/// A download: the local server with every route, and a fresh folder to download into.
class WebDownload : public ::testing::Test {
protected:
    /// A stall time short enough for a test to wait out.
    static WebOptions QuickStall() {
        // One second instead of the default stall time, so the stall and trickle cases end well
        // inside the 10-second bound they assert.
        WebOptions options;
        options.stallTimeout = std::chrono::seconds(1);
        return options;
    }

    // gtest builds a new fixture for each test, so every test has its own server, request log and
    // empty folder.
    LocalHttpServer server{&Route};
    TempFolder folder;
};

TEST(WebClient, TextRequestsCarryTheFixedHeadersAndFollowOnlyWebRedirects) {
    LocalHttpServer server(&Route);
    WideString text;
    ASSERT_EQ(FetchText(W(server.Url("/version")), text), kFetchOk);
    EXPECT_EQ(text, L"1.0.4");
    // A copy of the last recorded request, the one FetchText just made; at() throws when a header
    // is absent, so a missing header fails instead of comparing as empty.
    const HttpRequest request = server.Requests().back();
    EXPECT_EQ(request.headers.at("user-agent"), "IIC2.0/PC 5.5.0000");
    EXPECT_EQ(request.headers.at("accept"), "*/*");
    EXPECT_EQ(request.headers.at("cache-control"), "no-cache");

    // The Location here is relative, so following it means resolving it against the address that
    // was asked.
    ASSERT_EQ(FetchText(W(server.Url("/to-version")), text), kFetchOk);
    EXPECT_EQ(text, L"1.0.4") << "a redirect to http is followed";

    struct Case {
        const char* path;
        const char* why;
    };
    const Case failures[] = {
        {"/missing", "an error status is no version, whatever its body"},
        {"/to-file", "a redirect to a local file is refused"},
        {"/to-ftp", "a redirect to another protocol is refused"},
        {"/long", "a body longer than any version text"},
    };
    for (const Case& c : failures) {
        // Seeding "stale" shows that a failure empties the output rather than leaving the previous
        // value.
        text = L"stale";
        EXPECT_EQ(FetchText(W(server.Url(c.path)), text), kFetchFailed) << c.why;
        EXPECT_EQ(text, L"") << c.why;
    }
    EXPECT_EQ(FetchText(L"file:///etc/hostname", text), kFetchFailed) << "only web addresses";
}

TEST_F(WebDownload, AFileArrivesWholeWithItsProgressOrNotAtAll) {
    const std::string path = folder / "archive.zip";
    // An older file at the target: after success the listing holds only archive.zip, so it was
    // replaced and nothing else was left beside it.
    std::ofstream(path) << "an older download";

    std::vector<int> progress;
    ASSERT_EQ(FetchFile(W(server.Url("/archive")), path,
                        [&](int percent) { progress.push_back(percent); }),
              kFetchOk);
    EXPECT_EQ(ReadWholeFile(path), Body(100 * 1024));
    EXPECT_EQ(Listing(folder.path()), std::vector<std::string>{"archive.zip"});
    // At least five reports, the first three exactly 2, 8 and 10, never decreasing, ending at 100,
    // and the one before 100 above 10, so reports keep coming while the body arrives.
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 3),
              (std::vector<int>{2, 8, 10}));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress[progress.size() - 2], 10) << "progress while the body arrives";

    // A failed download leaves neither the old file nor a part of the new one.
    WebOptions small;
    // A 50 KiB cap under the 100 KiB body; both failures below also remove the older archive.zip,
    // leaving the folder empty.
    small.maxFileBytes = 50 * 1024;
    EXPECT_EQ(FetchFile(W(server.Url("/archive")), path, nullptr, small), kFetchFailed);
    EXPECT_EQ(FetchFile(W(server.Url("/missing")), path, nullptr), kFetchFailed);
    EXPECT_TRUE(Listing(folder.path()).empty());
}

TEST_F(WebDownload, AStalledTransferIsAbortedAndLeavesNothing) {
    WebOptions options = QuickStall();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchFile(W(server.Url("/stall")), folder / "a.zip", nullptr, options), kFetchFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(Listing(folder.path()).empty());

    // Stopping the program aborts a transfer at once too.
    bool stop = true;
    options.cancelled = [&] { return stop; };
    EXPECT_EQ(FetchFile(W(server.Url("/archive")), folder / "a.zip", nullptr, options),
              kFetchFailed);
    EXPECT_TRUE(Listing(folder.path()).empty());
}

TEST_F(WebDownload, TricklingAndCutOffTransfersFailWithTheirReasonAndLeaveNothing) {
    WebOptions options = QuickStall();
    struct Case {
        const char* path;
        FetchFailure failure;
    };
    // A byte now and then is no transfer: under 1 KiB/s for the stall time ends it.
    const Case cases[] = {
        {"/trickle", FetchFailure::TooSlow},
        {"/cut", FetchFailure::ServerError},
        {"/missing", FetchFailure::ServerError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starting at None shows that FetchFile itself wrote the reason.
        FetchFailure failure = FetchFailure::None;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FetchFile(W(server.Url(c.path)), folder / "a.zip", nullptr, options, &failure),
                  kFetchFailed);
        EXPECT_EQ(failure, c.failure);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(Listing(folder.path()).empty()) << "no partial file stays";
    }

    // The cap is kept whatever the server announces.
    options.maxFileBytes = 1000;
    FetchFailure failure = FetchFailure::None;
    EXPECT_EQ(FetchFile(W(server.Url("/archive")), folder / "a.zip", nullptr, options, &failure),
              kFetchFailed);
    EXPECT_EQ(failure, FetchFailure::TooLarge);
    EXPECT_TRUE(Listing(folder.path()).empty());

    // Nobody listening: the network's fault, not the server's.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 in a zeroed address lets the kernel pick a free port; getsockname reads it back, and
    // closing without listen leaves that port with nobody to accept, so the connection is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ::close(closed);
    WideString text;
    EXPECT_EQ(FetchText(W(nowhere + "/version"), text, {}, &failure), kFetchFailed);
    EXPECT_EQ(failure, FetchFailure::NoNetwork);
}

TEST_F(WebDownload, APartialFileOfAKilledDownloadIsSweptAtTheNextStart) {
    // The child downloads the route that never finishes, so its partial file stays while the
    // parent watches; _exit ends the child without destructors or atexit handlers, so its copies
    // of the server and folder are not torn down.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FetchFile(W(server.Url("/trickle")), folder / "Keyboard-Software-1.0.4.zip", nullptr);
        ::_exit(0);
    }
    // The partial file is there while the body trickles in; then the program is killed.
    std::vector<std::string> names;
    // Polls up to 200 × 20 ms = 4 s until the partial file shows up.
    for (int i = 0; i < 200 && names.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        names = Listing(folder.path());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Exactly one name, and it is the partial one, not the final Keyboard-Software-1.0.4.zip.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsPartialName(names[0])) << names[0];
    EXPECT_TRUE(names[0].starts_with(".Keyboard-Software-1.0.4.zip.partial-")) << names[0];

    fs::create_directory(folder / "sub");
    std::ofstream(folder / "sub/.entry.run.partial-77-1") << "half an unpacked file";
    std::ofstream(folder / "Keyboard-Software-1.0.4.run") << "a finished file stays";
    fs::create_symlink("/etc", folder / "link");
    // Two removed: the killed download's partial file and the one inside sub, so the sweep
    // descends into folders; the listing keeps sub, the finished .run file and the link.
    EXPECT_EQ(SweepPartialFiles(folder.path()), 2);
    EXPECT_EQ(Listing(folder.path()).size(), 3u);
    EXPECT_TRUE(fs::exists(folder / "Keyboard-Software-1.0.4.run"));
}

TEST(WebClient, RedirectsNeverLeadFromHttpsDownToHttp) {
    TempFolder folder;
    // A certificate written to cert.pem; options.caFile names it so the client trusts the secure
    // server.
    LocalTlsIdentity identity(folder / "cert.pem");
    LocalHttpServer plain(&Route);
    // Computed before the secure server exists, since its handler captures this string by
    // reference.
    const std::string plainVersion = plain.Url("/version");
    LocalHttpServer secure(
        [&](const HttpRequest& request) {
            HttpResponse response;
            if (request.target == "/to-http") {
                response.status = 302;
                response.headers.push_back({"Location", plainVersion});
            } else if (request.target == "/to-https") {
                response.status = 301;
                response.headers.push_back({"Location", "/version"});
            } else {
                // Every other target is answered as the plain server would.
                response = Route(request);
            }
            return response;
        },
        identity.context());
    WebOptions options;
    options.caFile = identity.pemPath();
    FetchFailure failure = FetchFailure::None;
    WideString text;

    ASSERT_EQ(FetchText(W(secure.Url("/version")), text, options, &failure), kFetchOk)
        << int(failure);
    EXPECT_EQ(text, L"1.0.4");
    // A relative Location on the https server keeps the follow-up on https.
    EXPECT_EQ(FetchText(W(secure.Url("/to-https")), text, options), kFetchOk);
    EXPECT_EQ(FetchText(W(secure.Url("/to-http")), text, options, &failure), kFetchFailed);
    EXPECT_EQ(failure, FetchFailure::Refused);
    EXPECT_EQ(text, L"");
    // The refusal happens before any request reaches the plain server.
    const size_t asked = plain.Requests().size();
    EXPECT_EQ(asked, 0u) << "the http address was never asked";

    // Up from http to https is fine; a certificate nobody vouches for is not.
    LocalHttpServer up([&](const HttpRequest&) {
        HttpResponse response;
        response.status = 302;
        response.headers.push_back({"Location", secure.Url("/version")});
        return response;
    });
    EXPECT_EQ(FetchText(W(up.Url("/x")), text, options), kFetchOk);
    EXPECT_EQ(text, L"1.0.4");
    // Default options name no CA file, so the unvouched certificate fails as ServerError.
    EXPECT_EQ(FetchText(W(secure.Url("/version")), text, {}, &failure), kFetchFailed);
    EXPECT_EQ(failure, FetchFailure::ServerError);
}

TEST(WebClient, AddressesAreJoinedWithOneSlash) {
    // A trailing slash on the base is kept single, a missing one is added, and an empty base gives
    // a leading slash.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"http://h/soft/", L"a.zip", L"http://h/soft/a.zip"},
        {L"http://h/soft", L"a.zip", L"http://h/soft/a.zip"},
        {L"", L"a.zip", L"/a.zip"},
    };
    for (const auto& [base, name, joined] : cases) EXPECT_EQ(JoinUrl(base, name), joined);
}

TEST(WebClient, TheProxyVariablesAreHonoured) {
    LocalHttpServer proxy(&Route);
    // The proxy is the local server itself; Url("") is its base address, and no_proxy is cleared
    // so no inherited value skips it.
    setenv("http_proxy", proxy.Url("").c_str(), 1);
    unsetenv("no_proxy");
    WideString text;
    // A .invalid host never resolves, so success can only come through the proxy.
    EXPECT_EQ(FetchText(L"http://updates.invalid/tessarin/version", text), kFetchOk);
    EXPECT_EQ(text, L"1.0.4");
    ASSERT_FALSE(proxy.Requests().empty());
    EXPECT_EQ(proxy.Requests().back().target, "http://updates.invalid/tessarin/version")
        << "the request went to the proxy";

    setenv("no_proxy", "updates.invalid", 1);
    const size_t before = proxy.Requests().size();
    // The direct attempt's result is ignored; only the proxy's unchanged request count matters.
    FetchText(L"http://updates.invalid/tessarin/version", text);
    EXPECT_EQ(proxy.Requests().size(), before) << "no_proxy names the host: asked directly";
    // Both variables are cleared so later tests in the same process are not routed through the
    // proxy.
    unsetenv("http_proxy");
    unsetenv("no_proxy");
}

TEST(WebClient, FileNamesAreEscapedForAddresses) {
    // Letters, digits, '-' and '.' pass unchanged; space, '?', '#' and '&' become %XX, and
    // non-ASCII text is escaped byte by byte of its UTF-8 form, two bytes per Cyrillic letter
    // here.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Keyboard-Software-1.0.4.zip", L"Keyboard-Software-1.0.4.zip"},
        {L"Keyboard-Software-1.0 beta.zip", L"Keyboard-Software-1.0%20beta.zip"},
        {L"a?b#c&d", L"a%3Fb%23c%26d"},
        {L"версия", L"%D0%B2%D0%B5%D1%80%D1%81%D0%B8%D1%8F"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeUrlComponent(text), escaped) << text;
}

}  // namespace
