// UpgradeTest.cpp — the software and firmware upgrade against a local HTTP server: the version
// rules, signatures, and the worker tasks from the version check to the started program, with a
// publisher's key pair made by the test. Nothing runs unless the publisher signed it.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "app/UpdateSignature.h"
#include "app/UpgradeService.h"
#include "app/UpgradeVersions.h"
#include "base/TextConvert.h"
#include "device/TaskCodes.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using Tessarin::kTaskFirmwareCheck;
using Tessarin::kTaskFirmwareDownload;
using Tessarin::kTaskSoftwareCheck;
using Tessarin::kTaskSoftwareDownload;

// --- version rules -------------------------------------------------------------------------

TEST(UpgradeVersions, CompareVersionsPartByPart) {
    struct Case {
        const wchar_t* current;
        const wchar_t* offered;
        int expected;
    };
    const Case cases[] = {
        {L"1.0.3", L"1.0.4", 1},
        {L"1.0.3", L"1.0.3", 0},
        {L"1.0.3", L"1.0.2", -1},
        {L"1.0.3", L"1.1", 2},
        {L"1.0.3", L"1.0.10", 1},
        {L"1.0.3", L"1.0.x", -1},
        {L"1.0.0", L"1.0.a", 0},
        {L"1.0.3", L"1.0.4\n", 1},
        {L"1.0.3", L" 1.0.4", 1},
        {L"2.0.0", L"10.0.0", 1},
        {L"", L"", 0},
        {L"1", L"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.current, c.offered), c.expected)
            << ToUtf8(c.current) << " against " << ToUtf8(c.offered);
}

TEST(UpgradeVersions, TheFirmwareReleaseReadsAsDecimalDigits) {
    struct Case {
        int release;
        const wchar_t* offered;
        bool older;
    };
    const Case cases[] = {
        {0x0105, L"106", true}, {0x0105, L"105", false}, {0x0105, L"104", false},
        {0x0100, L"", false},   {0x0099, L"100", true},  {0x0110, L"1.2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareIsOlder(c.release, c.offered), c.older)
            << std::hex << c.release << " against " << ToUtf8(c.offered);
}

TEST(UpgradeVersions, OnlyShortAnswersAreTakenAndOnlyPlainOnesNameFiles) {
    EXPECT_FALSE(IsAcceptedVersionText(L""));
    EXPECT_TRUE(IsAcceptedVersionText(L"1"));
    EXPECT_TRUE(IsAcceptedVersionText(L"1234567890"));
    EXPECT_FALSE(IsAcceptedVersionText(L"12345678901"));
    EXPECT_TRUE(IsAcceptedVersionText(L"1.0.4\n")) << "used as given, without trimming";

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
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    KeyPair() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey.data(), secretKey.data());
    }
    WideString PublicText() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, publicKey.data(), publicKey.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        return FromUtf8(text);
    }
    std::string Sign(const std::string& bytes) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey.data());
        return signature;
    }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UpdateSignature, OnlyThePublishersSignatureOfTheWholeFileIsGood) {
    TempFolder folder;
    const KeyPair publisher, stranger;
    const std::string archive = folder / "a.zip";
    const std::string bytes = "the archive's bytes";
    std::ofstream(archive, std::ios::binary) << bytes;
    const std::string good = publisher.Sign(bytes);

    EXPECT_TRUE(VerifyFileSignature(archive, good, publisher.PublicText()));
    EXPECT_TRUE(VerifyFileSignature(archive, good, L"\n " + publisher.PublicText() + L"\n"));
    EXPECT_FALSE(VerifyFileSignature(archive, stranger.Sign(bytes), publisher.PublicText()));
    EXPECT_FALSE(VerifyFileSignature(archive, good, stranger.PublicText()));
    EXPECT_FALSE(VerifyFileSignature(archive, good.substr(0, 63), publisher.PublicText()));
    EXPECT_FALSE(VerifyFileSignature(archive, good, L""));
    EXPECT_FALSE(VerifyFileSignature(archive, good, L"not base64 at all"));
    EXPECT_FALSE(VerifyFileSignature(folder / "missing.zip", good, publisher.PublicText()));
    std::ofstream(archive, std::ios::binary | std::ios::app) << "!";
    EXPECT_FALSE(VerifyFileSignature(archive, good, publisher.PublicText())) << "one byte more";

    std::ofstream(archive, std::ios::binary | std::ios::trunc).flush();
    EXPECT_TRUE(VerifyFileSignature(archive, publisher.Sign(""), publisher.PublicText()));

    std::array<unsigned char, kPublicKeyBytes> key{};
    EXPECT_TRUE(DecodePublicKey(publisher.PublicText(), key));
    EXPECT_TRUE(std::equal(key.begin(), key.end(), publisher.publicKey.begin()));
    EXPECT_FALSE(DecodePublicKey(L"AAAA", key)) << "three bytes are no key";
}

// --- the tasks -----------------------------------------------------------------------------

struct FakeUpgradeHost : UpgradeHost {
    int release = -1;
    bool startSucceeds = true;
    std::vector<std::pair<UpgradeKind, UpgradeEvent>> events;
    std::vector<int> progress;
    std::vector<int> queued;
    std::vector<std::string> started;
    int ended = 0;

    int KeyboardFirmwareRelease() override { return release; }
    void UpgradeHappened(UpgradeKind kind, UpgradeEvent event) override {
        events.push_back({kind, event});
    }
    void DownloadProgress(int percent) override { progress.push_back(percent); }
    void QueueUpgradeTask(int code) override { queued.push_back(code); }
    bool StartDetachedProgram(const std::string& path, const std::string&) override {
        started.push_back(path);
        return startSucceeds;
    }
    void EndProgram() override { ++ended; }
};

/// A version service in memory: path → body; what is missing answers 404.
class UpgradeServer {
public:
    UpgradeServer()
        : server_([this](const HttpRequest& request) {
              std::lock_guard guard(lock_);
              HttpResponse response;
              // Servers treat "//" like "/"; so does this one.
              std::string path = request.target;
              for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
              auto found = files_.find(path);
              if (found == files_.end())
                  response.status = 404;
              else
                  response.body = found->second;
              return response;
          }) {}
    void Put(const std::string& path, const std::string& body) {
        std::lock_guard guard(lock_);
        files_[path] = body;
    }
    void Remove(const std::string& path) {
        std::lock_guard guard(lock_);
        files_.erase(path);
    }
    WideString Base(const std::string& folder) const { return FromUtf8(server_.Url(folder)); }
    bool WasAsked(const std::string& needle) const {
        for (const HttpRequest& request : server_.Requests())
            if (request.target.find(needle) != std::string::npos) return true;
        return false;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::string> files_;
    LocalHttpServer server_;
};

using Event = std::pair<UpgradeKind, UpgradeEvent>;
constexpr Event kSoftwareNewer{UpgradeKind::Software, UpgradeEvent::NewerKnown};
constexpr Event kSoftwareFailed{UpgradeKind::Software, UpgradeEvent::DownloadFailed};
constexpr Event kSoftwareRefused{UpgradeKind::Software, UpgradeEvent::SignatureRefused};
constexpr Event kSoftwareNotStarted{UpgradeKind::Software, UpgradeEvent::NotStarted};
constexpr Event kFirmwareNewer{UpgradeKind::Firmware, UpgradeEvent::NewerKnown};

class UpgradeServiceTest : public ::testing::Test {
protected:
    UpgradeServiceTest() : service_(host_, folder_ / "temp") {
        sources_.currentVersion = L"1.0.3";
        sources_.softwareUrl = server_.Base("/soft/");
        sources_.firmwareUrl = server_.Base("/firm/");
        sources_.publicKey = publisher_.PublicText();
        service_.SetSources(sources_);
    }

    /// An archive holding the program of `name` ("Keyboard-Software-1.0.4"), as bytes.
    std::string Archive(const std::string& name, bool withProgram = true) {
        const std::string path = folder_ / "made.zip";
        std::vector<ZipEntry> entries = {{"readme.txt", "release notes"}};
        if (withProgram) entries.push_back({name + ".run", "#!/bin/sh\nexit 0\n"});
        EXPECT_TRUE(WriteZip(path, entries));
        return ReadFile(path);
    }
    /// Serves `version` under `folder` with a signed archive of its program.
    void Offer(const std::string& folder, const std::string& prefix, const std::string& version) {
        const std::string archive = Archive(prefix + version);
        server_.Put(folder + "version", version);
        server_.Put(folder + prefix + version + ".zip", archive);
        server_.Put(folder + prefix + version + ".zip.sig", publisher_.Sign(archive));
    }
    fs::path Work() const { return fs::path(folder_.path()) / "temp"; }
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        if (fs::exists(Work()))
            for (const auto& entry : fs::directory_iterator(Work()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    KeyPair publisher_;
    UpgradeServer server_;
    FakeUpgradeHost host_;
    UpgradeSources sources_;
    UpgradeService service_;
};

TEST_F(UpgradeServiceTest, TheSoftwareCheckDownloadsWhatIsNewerOrDifferentlyNumbered) {
    struct Case {
        const char* offered;
        bool starts;                // the new installer starts and the program ends
        std::vector<Event> events;  // otherwise what the page hears
    };
    const std::vector<Case> cases = {
        {"1.0.4", true, {}},
        {"1.0.3", false, {}},
        {"1.0.2", false, {}},
        {"1.1", true, {}},
        {"12345678901", false, {}},  // too long to be a version: ignored
        // Newer as compared, but never a file name.
        {"1.0.4\n", false, {kSoftwareFailed, kSoftwareNewer}},
        {"1.0.9/x", false, {kSoftwareFailed, kSoftwareNewer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        host_ = FakeUpgradeHost();
        fs::remove_all(Work());
        Offer("/soft/", "Keyboard-Software-", c.offered);
        service_.Run(kTaskSoftwareCheck);
        const std::string program =
            (Work() / ("Keyboard-Software-" + std::string(c.offered) + ".run")).string();
        if (c.starts) {
            EXPECT_EQ(host_.started, std::vector<std::string>{program});
            EXPECT_EQ(host_.ended, 1);
            EXPECT_TRUE(host_.events.empty());
            struct stat info {};
            ASSERT_EQ(::stat(program.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0755u) << "made executable";
            EXPECT_EQ(WorkFiles(),
                      (std::vector<std::string>{
                          "Keyboard-Software-" + std::string(c.offered) + ".run", "readme.txt"}))
                << "the archive is deleted once unpacked";
            EXPECT_EQ(host_.progress.back(), 100);
        } else {
            EXPECT_TRUE(host_.started.empty());
            EXPECT_EQ(host_.ended, 0);
            EXPECT_EQ(host_.events, c.events);
            EXPECT_TRUE(WorkFiles().empty());
        }
    }
    EXPECT_FALSE(server_.WasAsked("\n")) << "a refused version text is never requested";
}

TEST_F(UpgradeServiceTest, AnArchiveWithoutThePublishersSignatureIsDeletedAndNothingRuns) {
    const std::string version = "1.0.4";
    const std::string name = "/soft/Keyboard-Software-1.0.4.zip";
    const std::string archive = Archive("Keyboard-Software-1.0.4");
    const KeyPair stranger;
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const std::vector<Case> cases = {
        {"no signature", [&] { server_.Remove(name + ".sig"); }},
        {"a stranger's signature", [&] { server_.Put(name + ".sig", stranger.Sign(archive)); }},
        {"a tampered archive",
         [&] {
             server_.Put(name, archive + "tampered");
             server_.Put(name + ".sig", publisher_.Sign(archive));
         }},
        {"half a signature",
         [&] { server_.Put(name + ".sig", publisher_.Sign(archive).substr(0, 32)); }},
        {"no key shipped",
         [&] {
             UpgradeSources keyless = sources_;
             keyless.publicKey.clear();
             service_.SetSources(keyless);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_ = FakeUpgradeHost();
        service_.SetSources(sources_);
        Offer("/soft/", "Keyboard-Software-", version);
        c.serve();
        service_.Run(kTaskSoftwareCheck);
        EXPECT_TRUE(host_.started.empty());
        EXPECT_EQ(host_.ended, 0);
        EXPECT_EQ(host_.events, (std::vector<Event>{kSoftwareRefused, kSoftwareNewer}))
            << "the button keeps its badge: the user can try again";
        EXPECT_TRUE(WorkFiles().empty()) << "the archive is gone, nothing was unpacked";
    }

    // Pressing the button downloads again: once the archive is genuine, it runs.
    service_.SetSources(sources_);
    Offer("/soft/", "Keyboard-Software-", version);
    host_ = FakeUpgradeHost();
    service_.Run(kTaskSoftwareDownload);
    EXPECT_EQ(host_.ended, 1);
}

TEST_F(UpgradeServiceTest, AGenuineArchiveWhoseProgramCannotRunLeavesTheProgramRunning) {
    const std::string archive = Archive("Keyboard-Software-1.0.4", false);
    server_.Put("/soft/version", "1.0.4");
    server_.Put("/soft/Keyboard-Software-1.0.4.zip", archive);
    server_.Put("/soft/Keyboard-Software-1.0.4.zip.sig", publisher_.Sign(archive));
    service_.Run(kTaskSoftwareCheck);
    EXPECT_TRUE(host_.started.empty());
    EXPECT_EQ(host_.events, (std::vector<Event>{kSoftwareNotStarted, kSoftwareNewer}));
    EXPECT_EQ(host_.ended, 0);

    Offer("/soft/", "Keyboard-Software-", "1.0.5");
    host_ = FakeUpgradeHost();
    host_.startSucceeds = false;
    service_.Run(kTaskSoftwareCheck);
    EXPECT_EQ(host_.started.size(), 1u);
    EXPECT_EQ(host_.events, (std::vector<Event>{kSoftwareNotStarted, kSoftwareNewer}));
    EXPECT_EQ(host_.ended, 0) << "the program stays when nothing took over";
}

TEST_F(UpgradeServiceTest, TheFirmwareCheckReadsTheReleaseAsDecimalAndQueuesTheUpdater) {
    struct Case {
        int release;
        const char* offered;
        bool newer;
    };
    const Case cases[] = {
        {0x0105, "106", true}, {0x0105, "105", false}, {-1, "999", false},  // no keyboard answered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        host_ = FakeUpgradeHost();
        host_.release = c.release;
        Offer("/firm/", "FirmwareUpdateTool-", c.offered);
        service_.Run(kTaskFirmwareCheck);
        EXPECT_EQ(service_.NewestFirmwareVersion(), FromUtf8(c.offered));
        EXPECT_EQ(host_.events,
                  c.newer ? std::vector<Event>{kFirmwareNewer} : std::vector<Event>{});
        EXPECT_EQ(host_.queued,
                  c.newer ? std::vector<int>{kTaskFirmwareDownload} : std::vector<int>{});
    }

    // The queued task fetches the updater from the firmware service and starts it.
    host_ = FakeUpgradeHost();
    host_.release = 0x0105;
    Offer("/firm/", "FirmwareUpdateTool-", "106");
    service_.Run(kTaskFirmwareCheck);
    service_.Run(kTaskFirmwareDownload);
    EXPECT_EQ(host_.started,
              std::vector<std::string>{(Work() / "FirmwareUpdateTool-106.run").string()});
    EXPECT_EQ(host_.ended, 1);

    // Without an answer from the service the version is cleared, so a confirmed press fails.
    server_.Remove("/firm/version");
    host_ = FakeUpgradeHost();
    host_.release = 0x0105;
    service_.Run(kTaskFirmwareCheck);
    EXPECT_EQ(service_.NewestFirmwareVersion(), L"");
    service_.Run(kTaskFirmwareDownload);
    EXPECT_EQ(host_.events,
              (std::vector<Event>{{UpgradeKind::Firmware, UpgradeEvent::DownloadFailed}}));
}

TEST_F(UpgradeServiceTest, AStoppedServiceDoesNothingMore) {
    Offer("/soft/", "Keyboard-Software-", "1.0.4");
    service_.Stop();
    service_.Run(kTaskSoftwareCheck);
    EXPECT_FALSE(server_.WasAsked("version"));
    EXPECT_EQ(host_.ended, 0);
}

}  // namespace
