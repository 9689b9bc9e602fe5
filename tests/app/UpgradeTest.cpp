// UpgradeTest.cpp — the software and firmware upgrade against a local HTTP server: the version
// rules, signatures, manifests, and the checks and installs from the manifest to the started
// program, with a publisher's key pair made by the test. Nothing runs unless it is the archive
// the publisher's manifest describes, and nothing below what is installed is offered.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "app/upgrade/PartialFiles.h"
#include "app/upgrade/UpdateManifest.h"
#include "app/upgrade/UpdateSignature.h"
#include "app/upgrade/UpgradeClient.h"
#include "app/upgrade/UpgradeRequest.h"
#include "app/upgrade/UpgradeService.h"
#include "app/upgrade/UpgradeVersions.h"
#include "base/TextConvert.h"
#include "platform/Folders.h"
#include "tests/support/FileText.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

// --- version rules -------------------------------------------------------------------------

TEST(UpgradeVersions, MissingPartsReadAsZeroAndOnlyGreaterVersionsAreUpgrades) {
    // Each row gives the installed version, then the offered one, then the sign CompareVersions
    // must return: 1 when the offered version is higher, -1 when it is lower, 0 when they are
    // equal. The row {1.0.0, 0.9, -1} shows that the installed version comes first.
    struct Case {
        const wchar_t* installed;
        const wchar_t* offered;
        int compared;  // CompareVersions(installed, offered)
    };
    // Parts are compared as numbers, not as text, so 1.0.10 beats 1.0.3 and 10.0.0 beats 2.0.0.
    // Missing parts read as zero, so 1.0.0 equals 1 and 1.0.0.0. A part that is not a number, such
    // as 1.0.x, never rates above a numbered one. An empty version equals an empty one and rates
    // below 1.
    const Case cases[] = {
        {L"1.0.0", L"0.9", -1},
        {L"1.0.0", L"1", 0},
        {L"1.0.0", L"0.0.0.1", -1},
        {L"1.0.0", L"1.0.0.0", 0},
        {L"1.0.0", L"1.0.0.1", 1},
        {L"1.0.3", L"1.1", 1},
        {L"1.1", L"1.0.3", -1},
        {L"1.0.3", L"1.0.4", 1},
        {L"1.0.3", L"1.0.3", 0},
        {L"1.0.3", L"1.0.2", -1},
        {L"1.0.3", L"1.0.10", 1},
        {L"2.0.0", L"10.0.0", 1},
        {L"1.0.3", L"1.0.x", -1},
        {L"", L"", 0},
        {L"1", L"", -1},
    };
    // The same rows also drive IsUpgrade: with no floor, an offer is an upgrade exactly when it
    // compares higher.
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the pair under test, so a failing row can be
        // identified.
        SCOPED_TRACE(ToUtf8(c.installed) + " against " + ToUtf8(c.offered));
        EXPECT_EQ(CompareVersions(c.installed, c.offered), c.compared);
        // IsUpgrade takes the offered version, then the installed one, then the highest version
        // ever installed. An empty third argument sets no floor.
        EXPECT_EQ(IsUpgrade(c.offered, c.installed, L""), c.compared == 1);
    }

    // The highest version ever installed is a floor: nothing below it, even when newer than
    // what runs now (the user went back by hand; an old signed release must not follow).
    EXPECT_FALSE(IsUpgrade(L"1.1", L"1.0", L"1.2"));
    // An offer equal to the floor still counts, because it is above the 1.0 that runs now. Only
    // offers strictly below the floor are refused.
    EXPECT_TRUE(IsUpgrade(L"1.2", L"1.0", L"1.2"));
    EXPECT_TRUE(IsUpgrade(L"1.3", L"1.0", L"1.2"));
    // HigherVersion returns whichever argument compares higher. An empty version loses to any
    // other. On a tie, such as 1.0 against 1.0.0, it returns the first argument as written.
    EXPECT_EQ(HigherVersion(L"1.0.3", L"1.1"), L"1.1");
    EXPECT_EQ(HigherVersion(L"1.0.3", L""), L"1.0.3");
    EXPECT_EQ(HigherVersion(L"1.0", L"1.0.0"), L"1.0");
}

// The release number's hexadecimal digits are read as a decimal version: 0x0105 gives "105", and
// the leading zero of 0x0099 is dropped to give "99". -1, meaning no release is known, gives an
// empty text.
TEST(UpgradeVersions, TheFirmwareReleaseReadsAsDecimalDigits) {
    EXPECT_EQ(FirmwareReleaseVersion(0x0105), L"105");
    EXPECT_EQ(FirmwareReleaseVersion(0x0099), L"99");
    EXPECT_EQ(FirmwareReleaseVersion(-1), L"");
    // Once the release is read as text, 106 against 105 is a one-part numeric comparison, so 106
    // is an upgrade and 105 is not.
    EXPECT_TRUE(IsUpgrade(L"106", FirmwareReleaseVersion(0x0105), L""));
    EXPECT_FALSE(IsUpgrade(L"105", FirmwareReleaseVersion(0x0105), L""));
}

TEST(UpgradeVersions, ManifestsCarryPlainVersionsAndOnlyPlainOnesNameFiles) {
    // A plain version is one or more dot-separated groups of digits. Nine digits in a group pass,
    // ten fail, also in the first group of 1234567890.1. Empty text, empty groups, leading or
    // trailing dots, spaces and line ends all fail.
    const std::pair<const wchar_t*, bool> plain[] = {
        {L"1.0.4", true},  {L"106", true},      {L"123456789", true},     {L"1234567890", false},
        {L"", false},      {L"1..4", false},    {L".1", false},           {L"1.", false},
        {L"1.0 b", false}, {L"1.0.4\n", false}, {L"1234567890.1", false},
    };
    for (const auto& [text, ok] : plain) EXPECT_EQ(IsPlainVersion(text), ok) << ToUtf8(text);

    // The file-name check is looser than the plain-version check: spaces are allowed, as in "1.0
    // beta". It refuses empty text, either slash, "..", and control characters such as tab,
    // newline and DEL.
    const std::pair<const wchar_t*, bool> names[] = {
        {L"1.0.4", true},   {L"1.0 beta", true}, {L"", false},     {L"1.0/4", false},
        {L"1.0\\4", false}, {L"..", false},      {L"1..4", false}, {L"1.0.4\n", false},
        {L"1.0\t4", false}, {L"\x7f", false},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(IsSafeVersionForFileName(name), safe) << ToUtf8(name);
}

// --- signatures ----------------------------------------------------------------------------

/// A publisher's key pair.
struct KeyPair {
    // The key pair is sized by libsodium's crypto_sign constants. Both keys start zeroed until the
    // constructor fills them.
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    KeyPair() {
        // sodium_init returns 0 on first use and 1 if already initialised, and only a negative
        // value means failure. That is why every KeyPair may call it.
        EXPECT_GE(sodium_init(), 0);
        // Each KeyPair gets a fresh random pair, so two objects such as publisher and stranger
        // never share a key.
        crypto_sign_keypair(publicKey.data(), secretKey.data());
    }
    // Gives the public key as standard padded base64, which is how the service is given its key in
    // sources.publicKey. The ENCODED_LEN buffer includes room for the terminating NUL that
    // sodium_bin2base64 writes, so FromUtf8 reads a proper C string.
    WideString PublicText() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, publicKey.data(), publicKey.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        return FromUtf8(text);
    }
    // Makes a detached signature of exactly crypto_sign_BYTES bytes over the whole text. The
    // length output is passed as nullptr because the length is fixed.
    std::string Sign(const std::string& bytes) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey.data());
        return signature;
    }
};

TEST(UpdateSignature, OnlyThePublishersSignatureOfTheWholeFileIsGood) {
    TempFolder folder;
    const KeyPair publisher, stranger;
    const std::string archive = folder / "a.zip";
    const std::string bytes = "the archive's bytes";
    // The signed bytes make up the entire archive file, so the verification below covers every
    // byte of it.
    std::ofstream(archive, std::ios::binary) << bytes;
    const std::string good = publisher.Sign(bytes);

    EXPECT_TRUE(VerifyFileSignature(archive, good, publisher.PublicText()));
    // Whitespace and line ends around the base64 key text are tolerated.
    EXPECT_TRUE(VerifyFileSignature(archive, good, L"\n " + publisher.PublicText() + L"\n"));
    EXPECT_FALSE(VerifyFileSignature(archive, stranger.Sign(bytes), publisher.PublicText()));
    EXPECT_FALSE(VerifyFileSignature(archive, good, stranger.PublicText()));
    // A signature one byte short of 64 is refused outright.
    EXPECT_FALSE(VerifyFileSignature(archive, good.substr(0, 63), publisher.PublicText()));
    EXPECT_FALSE(VerifyFileSignature(archive, good, L""));
    EXPECT_FALSE(VerifyFileSignature(archive, good, L"not base64 at all"));
    EXPECT_FALSE(VerifyFileSignature(folder / "missing.zip", good, publisher.PublicText()));
    // Appending a single byte to the file must break the signature, which shows that the whole
    // file is covered, not just a prefix.
    std::ofstream(archive, std::ios::binary | std::ios::app) << "!";
    EXPECT_FALSE(VerifyFileSignature(archive, good, publisher.PublicText())) << "one byte more";

    // Truncating the file to zero bytes: an empty file still verifies against the signature of the
    // empty string, so size zero is not a special case.
    std::ofstream(archive, std::ios::binary | std::ios::trunc).flush();
    EXPECT_TRUE(VerifyFileSignature(archive, publisher.Sign(""), publisher.PublicText()));

    // DecodePublicKey fills a kPublicKeyBytes array and must reproduce the raw key exactly. "AAAA"
    // decodes cleanly but to only three bytes, which is too few for a key.
    std::array<unsigned char, kPublicKeyBytes> key{};
    EXPECT_TRUE(DecodePublicKey(publisher.PublicText(), key));
    EXPECT_TRUE(std::equal(key.begin(), key.end(), publisher.publicKey.begin()));
    EXPECT_FALSE(DecodePublicKey(L"AAAA", key)) << "three bytes are no key";
}

// --- manifests -----------------------------------------------------------------------------

/// The manifest text of `archive` for `kind` and `version`, signed by `key`.
std::string SignedManifest(const KeyPair& key, UpgradeKind kind, const std::string& version,
                           const std::string& archive) {
    // Builds the fields a manifest carries for an archive: its kind, its version, its byte count
    // and the SHA-256 of its bytes. An install can then match a download against them.
    UpdateManifest manifest;
    manifest.kind = kind;
    manifest.version = FromUtf8(version);
    manifest.size = std::int64_t(archive.size());
    crypto_hash_sha256(manifest.sha256.data(),
                       reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
    // The signature covers exactly the text ManifestBody renders. The signature line is appended
    // after it, so editing any body line invalidates the manifest.
    const std::string body = ManifestBody(manifest);
    const std::string signature = key.Sign(body);
    // The buffer is sized for the base64 of a 64-byte signature plus its NUL.
    char text[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, reinterpret_cast<const unsigned char*>(signature.data()),
                      signature.size(), sodium_base64_VARIANT_ORIGINAL);
    // A signed manifest is therefore the body lines followed by one last line, "signature
    // <base64>", ending in a newline.
    return body + "signature " + text + "\n";
}

/// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. If `from` is absent, the text comes back unchanged.
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(UpdateManifest, OnlyTheWholeSignedTextOfThePublisherIsRead) {
    const KeyPair publisher, stranger;
    const std::string archive = "the archive's bytes";
    // The archive text is 19 bytes long, which is why the tampering rows below rewrite "size 19".
    const std::string good = SignedManifest(publisher, UpgradeKind::Software, "1.0.4", archive);
    const auto read = ReadManifest(good, publisher.PublicText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, UpgradeKind::Software);
    EXPECT_EQ(read->version, L"1.0.4");
    EXPECT_EQ(read->size, std::int64_t(archive.size()));

    const auto firmware = ReadManifest(
        SignedManifest(publisher, UpgradeKind::Firmware, "106", archive), publisher.PublicText());
    ASSERT_TRUE(firmware);
    EXPECT_EQ(firmware->kind, UpgradeKind::Firmware);

    // Each row names a tampering, the manifest text and the key the program ships. Every row must
    // be refused with a non-empty reason.
    struct Case {
        const char* what;
        std::string text;
        WideString key;
    };
    // The rewritten lines show the body's form: "kind software", "version 1.0.4" and "size 19",
    // one per line with LF endings. Adding a line, turning one LF into CRLF, dropping the final
    // LF, cutting the signature or appending 2000 extra bytes each break it.
    const Case refused[] = {
        {"a stranger's signature",
         SignedManifest(stranger, UpgradeKind::Software, "1.0.4", archive), publisher.PublicText()},
        {"another key shipped", good, stranger.PublicText()},
        {"no key shipped", good, L""},
        {"a changed version", Replaced(good, "version 1.0.4", "version 1.0.5"),
         publisher.PublicText()},
        {"a changed size", Replaced(good, "size 19", "size 20"), publisher.PublicText()},
        {"a changed kind", Replaced(good, "kind software", "kind firmware"),
         publisher.PublicText()},
        {"a line added", Replaced(good, "kind", "note x\nkind"), publisher.PublicText()},
        {"a Windows line end", Replaced(good, "\nkind", "\r\nkind"), publisher.PublicText()},
        {"no final line end", good.substr(0, good.size() - 1), publisher.PublicText()},
        {"half a signature", good.substr(0, good.size() - 40) + "\n", publisher.PublicText()},
        {"a plain version text", "1.0.4", publisher.PublicText()},
        {"too long", good + std::string(2000, '#'), publisher.PublicText()},
    };
    // `why` is filled by ReadManifest on each refusal; an empty reason would fail the row.
    for (const Case& c : refused) {
        std::string why;
        EXPECT_FALSE(ReadManifest(c.text, c.key, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// --- checks and installs -------------------------------------------------------------------

struct FakeUpgradeHost : UpgradeHost {
    // -1 stands for a keyboard that reported no release, matching FirmwareReleaseVersion(-1)
    // returning empty text.
    int release = -1;
    // Sets what StartDetachedProgram answers, so tests can simulate a program that the system
    // refuses to start.
    bool startSucceeds = true;
    // Records every reported event in order. Tests compare the whole list, so an extra or missing
    // report fails.
    std::vector<std::pair<UpgradeKind, UpgradeEvent>> events;
    std::vector<int> progress;
    // Paths are recorded even when the start is made to fail, so a test can tell an attempted
    // start from no attempt.
    std::vector<std::string> started;
    // Counts EndProgram calls. The tests expect 1 only after a start succeeded and 0 in every
    // other case.
    int ended = 0;

    int KeyboardFirmwareRelease() override { return release; }
    void UpgradeHappened(UpgradeKind kind, UpgradeEvent event) override {
        events.push_back({kind, event});
    }
    void DownloadProgress(int percent) override { progress.push_back(percent); }
    // The second argument is ignored; only the program path is recorded.
    bool StartDetachedProgram(const std::string& path, const std::string&) override {
        started.push_back(path);
        return startSucceeds;
    }
    void EndProgram() override { ++ended; }
};

/// An update service in memory: path → response; what is missing answers 404.
class UpgradeServer {
public:
    // The handler looks up the exact request target. An unknown target gets a 404 with an empty
    // body. The handler and Put/Remove take the same lock, so tests may change the files between
    // requests.
    UpgradeServer()
        : server_([this](const HttpRequest& request) {
              std::lock_guard guard(lock_);
              auto found = files_.find(request.target);
              if (found != files_.end()) return found->second;
              HttpResponse missing;
              missing.status = 404;
              return missing;
          }) {}
    // Only the body is set; the other response fields keep their defaults.
    void Put(const std::string& path, const std::string& body) {
        HttpResponse response;
        response.body = body;
        Put(path, response);
    }
    // Replaces any response already stored under the path, so calling Offer again swaps the
    // manifest.
    void Put(const std::string& path, const HttpResponse& response) {
        std::lock_guard guard(lock_);
        files_[path] = response;
    }
    void Remove(const std::string& path) {
        std::lock_guard guard(lock_);
        files_.erase(path);
    }
    // Gives the local server's address for a folder path, as wide text, for use as a base address
    // in sources.
    WideString Base(const std::string& folder) const { return FromUtf8(server_.Url(folder)); }
    // Lists the target of every request the server has received so far, oldest first. Tests use it
    // both for the last address fetched and for what was never fetched.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const HttpRequest& request : server_.Requests()) targets.push_back(request.target);
        return targets;
    }
    // Matches a substring of any request so far in this fixture, so ".zip" catches any archive
    // download.
    bool WasAsked(const std::string& needle) const {
        for (const std::string& target : Targets())
            if (target.find(needle) != std::string::npos) return true;
        return false;
    }

private:
    // lock_ and files_ are declared before server_, so they exist before the server can call the
    // handler and are destroyed only after server_ is gone.
    std::mutex lock_;
    std::map<std::string, HttpResponse> files_;
    LocalHttpServer server_;
};

using Event = std::pair<UpgradeKind, UpgradeEvent>;
// Short names for the two kinds, used in the event lists below.
constexpr UpgradeKind kSoftware = UpgradeKind::Software;
constexpr UpgradeKind kFirmware = UpgradeKind::Firmware;

class UpgradeServiceTest : public ::testing::Test {
protected:
    // Members are declared in the order folder_, publisher_, server_, host_, sources_, service_,
    // so the host and the temp folder exist before service_ is built around them. The work folder
    // is folder_/temp.
    UpgradeServiceTest() : service_(host_, folder_ / "temp") {
        // 1.0.3 is the running version that every software offer below is compared against.
        sources_.currentVersion = L"1.0.3";
        sources_.softwareUrl = server_.Base("/soft/");
        sources_.firmwareUrl = server_.Base("/firm/");
        sources_.publicKey = publisher_.PublicText();
        // Sources are set before any check. Tests that change them copy sources_ and set the copy.
        service_.SetSources(sources_);
        WebOptions options;
        // A one-second stall limit keeps the broken-download cases short.
        options.stallTimeout = std::chrono::seconds(1);
        service_.SetWebOptions(options);
    }

    /// An archive holding the program of `name` ("Keyboard-Software-1.0.4"), as bytes.
    std::string Archive(const std::string& name, bool withProgram = true) {
        // Every call rewrites made.zip, so only the returned bytes, not the file, stay valid. The
        // optional entry is a shell script named after the release that just exits 0.
        const std::string path = folder_ / "made.zip";
        std::vector<ZipEntry> entries = {{"readme.txt", "release notes"}};
        if (withProgram) entries.push_back({name + ".run", "#!/bin/sh\nexit 0\n"});
        EXPECT_TRUE(WriteZip(path, entries));
        return ReadWholeFile(path);
    }
    /// Serves `version` of `kind` with its signed manifest and archive; returns the archive.
    std::string Offer(UpgradeKind kind, const std::string& version) {
        // The manifest lives in the same folder as the archive, named prefix + version + ".zip".
        // Each call replaces that folder's manifest with one for the new version.
        const std::string folder = kind == kSoftware ? "/soft/" : "/firm/";
        const std::string prefix = kind == kSoftware ? "Keyboard-Software-" : "FirmwareUpdateTool-";
        const std::string archive = Archive(prefix + version);
        server_.Put(folder + "manifest", SignedManifest(publisher_, kind, version, archive));
        server_.Put(folder + prefix + version + ".zip", archive);
        return archive;
    }
    fs::path Work() const { return fs::path(folder_.path()) / "temp"; }
    // Lists only the top level of the work folder, sorted, and gives an empty list when the folder
    // was never made.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        if (fs::exists(Work()))
            for (const auto& entry : fs::directory_iterator(Work()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // This is where an unpacked program is expected to end up, in the work folder itself.
    std::string Program(const std::string& name) const { return (Work() / name).string(); }
    /// 1.0.4 is checked, then the service offers 1.0.5 before the install: `upgrader` (the
    /// service, or the program's side) installs nothing and tells of the new offer instead.
    template <class Upgrader>
    void ExpectAnotherOfferToBeToldNotInstalled(Upgrader& upgrader) {
        Offer(kSoftware, "1.0.4");
        ASSERT_EQ(upgrader.Check(kSoftware), UpgradeEvent::NewerKnown);
        Offer(kSoftware, "1.0.5");
        host_ = FakeUpgradeHost();
        EXPECT_FALSE(upgrader.Install(kSoftware));
        EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::NewerKnown}}));
        EXPECT_EQ(upgrader.OfferedVersion(kSoftware), L"1.0.5");
    }

    TempFolder folder_;
    KeyPair publisher_;
    UpgradeServer server_;
    FakeUpgradeHost host_;
    UpgradeSources sources_;
    UpgradeService service_;
};

/// Something the service serves wrong (`serve` sets it up), and what the upgrade then reports.
struct ServedWrong {
    const char* what;
    // Runs after a good offer and before the step under test, and breaks the server or the sources
    // in one way.
    std::function<void()> serve;
    UpgradeEvent event;
};

TEST_F(UpgradeServiceTest, TheCheckOffersOnlyStrictlyNewerVersionsAndNeverInstalls) {
    struct Case {
        const char* offered;
        const wchar_t* highestInstalled;
        UpgradeEvent event;
    };
    const Case cases[] = {
        {"1.0.4", L"", UpgradeEvent::NewerKnown},  {"1.1", L"", UpgradeEvent::NewerKnown},
        {"1.0.3", L"", UpgradeEvent::UpToDate},    {"1.0.3.0", L"", UpgradeEvent::UpToDate},
        {"1.0.2", L"", UpgradeEvent::UpToDate},    {"0.9", L"", UpgradeEvent::UpToDate},
        {"0.0.0.1", L"", UpgradeEvent::UpToDate},  {"1", L"", UpgradeEvent::UpToDate},
        {"1.0.4", L"1.1", UpgradeEvent::UpToDate},  // below the highest ever installed
        {"1.1", L"1.1", UpgradeEvent::NewerKnown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " over " + ToUtf8(c.highestInstalled));
        // A fresh host each row, so the events and starts checked below belong only to this row's
        // check.
        host_ = FakeUpgradeHost();
        // The floor is set on a copy, so sources_ itself stays unfloored for later tests.
        UpgradeSources sources = sources_;
        sources.highestSoftware = c.highestInstalled;
        service_.SetSources(sources);
        Offer(kSoftware, c.offered);
        EXPECT_EQ(service_.Check(kSoftware), c.event);
        // A check reports exactly one event, and it is the same one it returns.
        EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, c.event}}));
        EXPECT_EQ(service_.OfferedVersion(kSoftware),
                  c.event == UpgradeEvent::NewerKnown ? FromUtf8(c.offered) : L"");
        EXPECT_TRUE(host_.started.empty()) << "a check never starts anything";
        // WasAsked looks at every request of the test so far, so this proves that no row fetched
        // an archive.
        EXPECT_FALSE(server_.WasAsked(".zip")) << "a check fetches the manifest alone";
    }
}

TEST_F(UpgradeServiceTest, AFailedCheckSaysWhy) {
    // The manifest address is the base with one slash, whether or not the base ends in one.
    Offer(kSoftware, "1.0.4");
    // The base is given here without its trailing slash.
    UpgradeSources slashless = sources_;
    slashless.softwareUrl = server_.Base("/soft");
    service_.SetSources(slashless);
    EXPECT_EQ(service_.Check(kSoftware), UpgradeEvent::NewerKnown);
    // The last request shows that the service joined the base and "manifest" with exactly one
    // slash.
    EXPECT_EQ(server_.Targets().back(), "/soft/manifest");

    const KeyPair stranger;
    // A missing manifest counts as a server error. A foreign signature, a manifest of the wrong
    // kind and a bare version text are all reported as a refused signature. A port-1 loopback
    // address is expected to have no listener, which reads as no network.
    const std::vector<ServedWrong> cases = {
        {"no manifest (404)", [&] { server_.Remove("/soft/manifest"); }, UpgradeEvent::ServerError},
        {"a stranger's manifest",
         [&] {
             server_.Put("/soft/manifest",
                         SignedManifest(stranger, kSoftware, "1.0.4", Archive("x")));
         },
         UpgradeEvent::SignatureRefused},
        {"a firmware manifest on the software service",
         [&] {
             server_.Put("/soft/manifest",
                         SignedManifest(publisher_, kFirmware, "1.0.4", Archive("x")));
         },
         UpgradeEvent::SignatureRefused},
        {"an old plain version text", [&] { server_.Put("/soft/manifest", "1.0.4"); },
         UpgradeEvent::SignatureRefused},
        {"nobody listening",
         [&] {
             UpgradeSources offline = sources_;
             offline.softwareUrl = L"http://127.0.0.1:1/soft/";
             service_.SetSources(offline);
         },
         UpgradeEvent::NoNetwork},
    };
    for (const ServedWrong& c : cases) {
        SCOPED_TRACE(c.what);
        // Sources are restored each row because the offline row replaces them. Offer restores the
        // good manifest before the row breaks something.
        service_.SetSources(sources_);
        Offer(kSoftware, "1.0.4");
        c.serve();
        host_ = FakeUpgradeHost();
        EXPECT_EQ(service_.Check(kSoftware), c.event);
        EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, c.event}}));
        // After any failed check, no offered version remains.
        EXPECT_EQ(service_.OfferedVersion(kSoftware), L"");
    }
}

TEST_F(UpgradeServiceTest, AnInstallTakesOnlyTheArchiveTheManifestDescribes) {
    const std::string genuine = Offer(kSoftware, "1.0.4");
    const std::string name = "/soft/Keyboard-Software-1.0.4.zip";
    const std::vector<ServedWrong> cases = {
        {"another archive of the same size",
         [&] {
             // Flipping one bit keeps the size but changes the SHA-256, so only the hash can catch
             // this.
             std::string other = genuine;
             other[other.size() / 2] ^= 1;
             server_.Put(name, other);
         },
         UpgradeEvent::ArchiveMismatch},
        {"a shorter archive", [&] { server_.Put(name, genuine.substr(0, genuine.size() - 1)); },
         UpgradeEvent::ArchiveMismatch},
        // The manifest's size caps the download: a longer body is cut off and never kept.
        {"a longer archive", [&] { server_.Put(name, genuine + std::string(1 << 20, 'x')); },
         UpgradeEvent::ArchiveMismatch},
        {"no archive", [&] { server_.Remove(name); }, UpgradeEvent::DownloadFailed},
        {"a trickling server",
         [&] {
             HttpResponse slow;
             slow.body = genuine;
             slow.trickle = std::chrono::milliseconds(100);
             server_.Put(name, slow);
         },
         UpgradeEvent::DownloadFailed},
        {"a server that dies half way",
         [&] {
             HttpResponse cut;
             cut.body = genuine;
             cut.closeAfter = genuine.size() / 2;
             server_.Put(name, cut);
         },
         UpgradeEvent::DownloadFailed},
    };
    // Each row starts with a successful check, so there is an agreed version and the failure comes
    // from the install alone.
    for (const ServedWrong& c : cases) {
        SCOPED_TRACE(c.what);
        Offer(kSoftware, "1.0.4");
        ASSERT_EQ(service_.Check(kSoftware), UpgradeEvent::NewerKnown);
        c.serve();
        host_ = FakeUpgradeHost();
        EXPECT_FALSE(service_.Install(kSoftware));
        EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, c.event}}));
        EXPECT_TRUE(host_.started.empty());
        EXPECT_EQ(host_.ended, 0);
        // Even a cut or stalled download must leave no file, partial or whole, in the work folder.
        EXPECT_TRUE(WorkFiles().empty()) << "nothing downloaded stays, not even in part";
    }

    // The genuine archive: fetched from one address with one slash, unpacked, started.
    Offer(kSoftware, "1.0.4");
    ASSERT_EQ(service_.Check(kSoftware), UpgradeEvent::NewerKnown);
    host_ = FakeUpgradeHost();
    EXPECT_TRUE(service_.Install(kSoftware));
    // The last request is the archive at the base joined with one slash.
    EXPECT_EQ(server_.Targets().back(), name);
    // The program started is the unpacked .run file in the work folder. After a successful start,
    // EndProgram is called once so the new program takes over.
    EXPECT_EQ(host_.started, std::vector<std::string>{Program("Keyboard-Software-1.0.4.run")});
    EXPECT_EQ(host_.ended, 1);
    struct stat info {};
    ASSERT_EQ(::stat(Program("Keyboard-Software-1.0.4.run").c_str(), &info), 0);
    // Both the program and the work folder must have mode 0700, so group and others get no access.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "made executable, for the user alone";
    ASSERT_EQ(::stat(Work().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"Keyboard-Software-1.0.4.run", "readme.txt"}))
        << "the archive is deleted once unpacked";
    // The final progress report is 100 once the download completed.
    EXPECT_EQ(host_.progress.back(), 100);
}

TEST_F(UpgradeServiceTest, AGenuineArchiveWhoseProgramCannotRunLeavesTheProgramRunning) {
    // A correctly signed and matching archive that holds only the readme, with no program to run.
    const std::string archive = Archive("Keyboard-Software-1.0.4", false);
    server_.Put("/soft/manifest", SignedManifest(publisher_, kSoftware, "1.0.4", archive));
    server_.Put("/soft/Keyboard-Software-1.0.4.zip", archive);
    // An install with no earlier check only finds the offer and reports NewerKnown. A second call
    // is needed to act on it.
    EXPECT_FALSE(service_.Install(kSoftware));
    EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::NewerKnown}}))
        << "nothing was agreed to yet: the version found is to be asked about first";
    // The second install downloads and verifies the archive but finds no program, so it reports
    // NotStarted and starts nothing.
    EXPECT_FALSE(service_.Install(kSoftware));
    EXPECT_TRUE(host_.started.empty());
    EXPECT_EQ(host_.events.back(), (Event{kSoftware, UpgradeEvent::NotStarted}));

    // Next, a good 1.0.5 archive whose start the host refuses. Exactly one start is attempted,
    // NotStarted is reported, and EndProgram is never called.
    Offer(kSoftware, "1.0.5");
    host_ = FakeUpgradeHost();
    host_.startSucceeds = false;
    service_.Check(kSoftware);
    EXPECT_FALSE(service_.Install(kSoftware));
    EXPECT_EQ(host_.started.size(), 1u);
    EXPECT_EQ(host_.events.back(), (Event{kSoftware, UpgradeEvent::NotStarted}));
    EXPECT_EQ(host_.ended, 0) << "the program stays when nothing took over";
}

TEST_F(UpgradeServiceTest, TheFirmwareCheckComparesTheReleaseAsDecimalAboveTheHighestSeen) {
    // Each row gives the keyboard's release number, the offered firmware version, the highest
    // firmware seen, and the exact events expected.
    struct Case {
        int release;
        const char* offered;
        const wchar_t* highest;
        std::vector<Event> events;
    };
    // 0x0105 reads as 105, so 106 is newer. A floor of 107 blocks 106. With release -1, the check
    // reports no event at all.
    const Case cases[] = {
        {0x0105, "106", L"", {{kFirmware, UpgradeEvent::NewerKnown}}},
        {0x0105, "105", L"", {{kFirmware, UpgradeEvent::UpToDate}}},
        {0x0105, "106", L"107", {{kFirmware, UpgradeEvent::UpToDate}}},
        {-1, "999", L"", {}},  // no keyboard told its release
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        host_ = FakeUpgradeHost();
        host_.release = c.release;
        // SetFirmwareUrl sets both the firmware address and the floor used by that row.
        service_.SetFirmwareUrl(sources_.firmwareUrl, c.highest);
        Offer(kFirmware, c.offered);
        service_.Check(kFirmware);
        EXPECT_EQ(host_.events, c.events);
        EXPECT_TRUE(host_.started.empty()) << "the updater waits for the user's yes";
    }

    // The software manifest on the firmware service is refused.
    server_.Put("/firm/manifest", SignedManifest(publisher_, kSoftware, "106", Archive("x")));
    host_ = FakeUpgradeHost();
    host_.release = 0x0105;
    EXPECT_EQ(service_.Check(kFirmware), UpgradeEvent::SignatureRefused);

    // The floor is cleared again, so 106 counts as newer than release 105.
    Offer(kFirmware, "106");
    service_.SetFirmwareUrl(sources_.firmwareUrl, L"");
    ASSERT_EQ(service_.Check(kFirmware), UpgradeEvent::NewerKnown);
    EXPECT_TRUE(service_.Install(kFirmware));
    // The firmware install starts the unpacked updater tool the same way a software install starts
    // its program.
    EXPECT_EQ(host_.started, std::vector<std::string>{Program("FirmwareUpdateTool-106.run")});
    EXPECT_EQ(host_.ended, 1);
}

TEST_F(UpgradeServiceTest, AnInstallReadsTheManifestAgainAndKeepsToTheAgreedVersion) {
    // Meanwhile the service offers another version: nothing is installed, it is asked about.
    ASSERT_NO_FATAL_FAILURE(ExpectAnotherOfferToBeToldNotInstalled(service_));
    EXPECT_FALSE(server_.WasAsked(".zip"));
    // The same version re-published with another archive: the fresh manifest decides.
    Offer(kSoftware, "1.0.5");
    EXPECT_TRUE(service_.Install(kSoftware));
    // Withdrawn before the install: told, nothing fetched.
    Offer(kSoftware, "1.0.6");
    service_.Check(kSoftware);
    Offer(kSoftware, "1.0.2");
    host_ = FakeUpgradeHost();
    EXPECT_FALSE(service_.Install(kSoftware));
    EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::UpToDate}}));
}

TEST_F(UpgradeServiceTest, PartialFilesOfAKilledRunAreSweptAtStart) {
    // Partial files are named with a leading dot and ".partial-" plus a suffix, at any depth.
    // Finished files and folders must survive.
    fs::create_directories(Work() / "sub");
    std::ofstream(Work() / ".Keyboard-Software-1.0.4.zip.partial-a1b2c3") << "half";
    std::ofstream(Work() / "sub" / ".x.run.partial-12-0") << "half";
    std::ofstream(Work() / "Keyboard-Software-1.0.4.run") << "finished";
    // Building a service on the folder is enough to sweep it; no call is made.
    UpgradeService restarted(host_, Work().string());
    EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"Keyboard-Software-1.0.4.run", "sub"}));
    // The subfolder's partial file is removed, but the subfolder itself stays.
    EXPECT_TRUE(fs::is_empty(Work() / "sub"));
}

// --- the program's side and its helper ------------------------------------------------------

TEST(UpgradeRequest, EveryValueComesBackAsItWasWhateverItHolds) {
    // The values hold spaces, percent signs, tabs, CR, LF and non-ASCII characters, so the
    // encoding must carry every byte of each value through a line-based text.
    UpgradeRequest request;
    request.install = true;
    request.kind = UpgradeKind::Firmware;
    request.workFolder = "/home/a b/.local/share/T Files/temp/";
    request.sources.currentVersion = L"1.0.3";
    request.sources.softwareUrl = L"https://example.org/a%20b/";
    request.sources.firmwareUrl = L"http://127.0.0.1:8080/firm\tware/";
    request.sources.publicKey = L"AAAA+/==";
    request.sources.highestSoftware = L"1.0.3";
    request.sources.highestFirmware = L"line\nbreak\tand\r\u00e9\u4e2d";
    request.firmwareRelease = 261;
    request.agreed = L"1 0%4";
    // Decoding what was encoded must give back every field unchanged.
    const std::optional<UpgradeRequest> back = DecodeUpgradeRequest(EncodeUpgradeRequest(request));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->install, true);
    EXPECT_EQ(back->kind, UpgradeKind::Firmware);
    EXPECT_EQ(back->workFolder, request.workFolder);
    EXPECT_EQ(back->sources.softwareUrl, request.sources.softwareUrl);
    EXPECT_EQ(back->sources.firmwareUrl, request.sources.firmwareUrl);
    EXPECT_EQ(back->sources.publicKey, request.sources.publicKey);
    EXPECT_EQ(back->sources.highestFirmware, request.sources.highestFirmware);
    EXPECT_EQ(back->firmwareRelease, 261);
    EXPECT_EQ(back->agreed, request.agreed);
    const std::string text = EncodeUpgradeRequest(request);
    // The encoded text has thirteen line ends: one for each value line and one for the closing
    // "end" line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13) << "one line a value, then end";

    // What the helper refuses to act on.
    for (const char* broken :
         {"command=check\nkind=software\nwork=/w\nfirmware_release=-1\n",
          "command=remove\nkind=software\nwork=/w\nfirmware_release=-1\nend\n",
          "command=check\nkind=both\nwork=/w\nfirmware_release=-1\nend\n",
          "command=check\nkind=software\nwork=\nfirmware_release=-1\nend\n",
          "command=check\nkind=software\nwork=/w\nfirmware_release=x\nend\n",
          "command=check\nkind=software\nwork=/w%2\nfirmware_release=1\nend\n"})
        EXPECT_FALSE(DecodeUpgradeRequest(broken)) << broken;
}

/// The program's side of the upgrade, running the real helper program against the same local
/// service.
class UpgradeClientTest : public UpgradeServiceTest {
protected:
    // The client shares the fixture's host, server and sources. Its work folder is given with a
    // trailing slash, and UPGRADE_HELPER is the helper program it runs.
    UpgradeClientTest() : client_(host_, Work().string() + "/", UPGRADE_HELPER) {
        client_.SetSources(sources_);
    }
    UpgradeClient client_;
};

TEST_F(UpgradeClientTest, TheHelperChecksInstallsAndHandsTheStartToTheProgram) {
    Offer(kSoftware, "1.0.4");
    EXPECT_EQ(client_.Check(kSoftware), UpgradeEvent::NewerKnown);
    EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::NewerKnown}}));
    EXPECT_EQ(client_.OfferedVersion(kSoftware), L"1.0.4");
    // As with the service, a check through the helper fetches only the manifest.
    EXPECT_FALSE(server_.WasAsked(".zip"));

    host_ = FakeUpgradeHost();
    EXPECT_TRUE(client_.Install(kSoftware));
    EXPECT_EQ(host_.started, std::vector<std::string>{Program("Keyboard-Software-1.0.4.run")})
        << "the program, not the helper, starts what was unpacked";
    EXPECT_EQ(host_.ended, 1);
    EXPECT_EQ(host_.progress.back(), 100);
    // A successful install reports no event; the start and end of the program are the only signs.
    EXPECT_TRUE(host_.events.empty());

    // A start the program refuses: reported as the service reports it, nothing ends.
    host_ = FakeUpgradeHost();
    host_.startSucceeds = false;
    ASSERT_EQ(client_.Check(kSoftware), UpgradeEvent::NewerKnown);
    EXPECT_FALSE(client_.Install(kSoftware));
    EXPECT_EQ(host_.events.back(), (Event{kSoftware, UpgradeEvent::NotStarted}));
    EXPECT_EQ(host_.ended, 0);

    // The firmware check takes the keyboard's release from the program.
    host_ = FakeUpgradeHost();
    host_.release = 0x0105;
    Offer(kFirmware, "106");
    EXPECT_EQ(client_.Check(kFirmware), UpgradeEvent::NewerKnown);
    // An offer of 105 against release 105 is up to date and clears the offered firmware version.
    Offer(kFirmware, "105");
    EXPECT_EQ(client_.Check(kFirmware), UpgradeEvent::UpToDate);
    EXPECT_EQ(client_.OfferedVersion(kFirmware), L"");
}

TEST_F(UpgradeClientTest, APackagedInstallLeavesTheSoftwareToThePackageManager) {
    sources_.packaged = true;
    client_.SetSources(sources_);
    Offer(kSoftware, "1.0.4");
    // When packaged, both check and install report PackageManaged for software and make no
    // request.
    EXPECT_EQ(client_.Check(kSoftware), UpgradeEvent::PackageManaged);
    EXPECT_FALSE(client_.Install(kSoftware));
    EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::PackageManaged},
                                                {kSoftware, UpgradeEvent::PackageManaged}}));
    // The server is new for each test, so an empty request list means nothing at all was fetched.
    EXPECT_TRUE(server_.Targets().empty()) << "neither the manifest nor the archive is fetched";
    EXPECT_TRUE(host_.started.empty());
    EXPECT_EQ(client_.OfferedVersion(kSoftware), L"");

    // The keyboard's firmware still comes from its service.
    host_.release = 0x0105;
    Offer(kFirmware, "106");
    EXPECT_EQ(client_.Check(kFirmware), UpgradeEvent::NewerKnown);

    // How the program knows: the package's marker, or a program folder the user cannot write.
    const fs::path folder = fs::path(folder_.path()) / "program";
    fs::create_directories(folder);
    EXPECT_FALSE(IsPackagedInstall(folder.string()));
    std::ofstream(folder / "packaged") << "";
    EXPECT_TRUE(IsPackagedInstall(folder.string() + "/"));
    fs::remove(folder / "packaged");
    // Write access is taken away. Root can still write, so that expectation is checked only when
    // not running as root.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) {
        EXPECT_TRUE(IsPackagedInstall(folder.string()));
    }
    // Owner access is restored so the temp folder can be deleted.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(UpgradeClientTest, AnOtherVersionThanTheAgreedOneIsOfferedAgainNotInstalled) {
    ASSERT_NO_FATAL_FAILURE(ExpectAnotherOfferToBeToldNotInstalled(client_));
    EXPECT_TRUE(host_.started.empty());
}

TEST_F(UpgradeClientTest, AMissingHelperIsAFailureAndAStoppedClientRunsNothing) {
    // A helper path that does not exist: the check reports ServerError and the install reports
    // DownloadFailed.
    UpgradeClient lost(host_, Work().string() + "/", (Work() / "no-such-helper").string());
    lost.SetSources(sources_);
    Offer(kSoftware, "1.0.4");
    EXPECT_EQ(lost.Check(kSoftware), UpgradeEvent::ServerError);
    EXPECT_FALSE(lost.Install(kSoftware));
    EXPECT_EQ(host_.events, (std::vector<Event>{{kSoftware, UpgradeEvent::ServerError},
                                                {kSoftware, UpgradeEvent::DownloadFailed}}));
    host_ = FakeUpgradeHost();
    // After Stop, a check returns Nothing, an install returns false, and neither makes a request
    // or reports an event.
    client_.Stop();
    EXPECT_EQ(client_.Check(kSoftware), UpgradeEvent::Nothing);
    EXPECT_FALSE(client_.Install(kSoftware));
    EXPECT_FALSE(server_.WasAsked("manifest"));
    EXPECT_TRUE(host_.events.empty());
}

TEST_F(UpgradeServiceTest, AStoppedServiceDoesNothingMore) {
    Offer(kSoftware, "1.0.4");
    // A stopped service makes no request, so no manifest is asked for and nothing is ended.
    service_.Stop();
    service_.Check(kSoftware);
    EXPECT_FALSE(service_.Install(kSoftware));
    EXPECT_FALSE(server_.WasAsked("manifest"));
    EXPECT_EQ(host_.ended, 0);
}

}  // namespace
