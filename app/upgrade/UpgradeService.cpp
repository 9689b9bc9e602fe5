// UpgradeService.cpp — the software and firmware checks and installs.
#include "app/upgrade/UpgradeService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/upgrade/PartialFiles.h"
#include "app/upgrade/UpgradeVersions.h"
#include "base/TextConvert.h"

namespace {

const wchar_t* Prefix(UpgradeKind kind) {
    return kind == UpgradeKind::Software ? L"Keyboard-Software-" : L"FirmwareUpdateTool-";
}

void Log(UpgradeKind kind, const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "Tessarin: %s upgrade: %s%s%s\n", KindName(kind), what,
                 detail.empty() ? "" : ": ", detail.c_str());
}

/// Makes every missing level of `path`, private to the user.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (!level.empty() && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

UpgradeEvent EventOf(FetchFailure failure) {
    switch (failure) {
        case FetchFailure::NoNetwork:
        case FetchFailure::TooSlow:
            return UpgradeEvent::NoNetwork;
        default:
            return UpgradeEvent::ServerError;
    }
}

}  // namespace

UpgradeService::UpgradeService(UpgradeHost& host, std::string workFolder)
    : host_(host),
      workFolder_(workFolder.empty() || workFolder.back() == '/' ? workFolder : workFolder + "/") {
    web_.cancelled = [this] { return stopped_.load(); };
    // A download or an unpacked file cut off by a killed program is never finished later.
    if (!workFolder_.empty()) SweepPartialFiles(workFolder_);
}

void UpgradeService::SetWebOptions(const WebOptions& options) {
    web_ = options;
    web_.cancelled = [this] { return stopped_.load(); };
}

WideString UpgradeService::OfferedVersion(UpgradeKind kind) const {
    const std::optional<UpdateManifest> offered = book_.Offered(kind);
    return offered ? offered->version : WideString();
}

void UpgradeService::AgreeTo(UpgradeKind kind, const WideString& version) {
    if (version.empty()) {
        book_.SetOffered(kind, std::nullopt);
        return;
    }
    // Install compares no more than the version: the archive must match the manifest it reads.
    UpdateManifest agreed;
    agreed.kind = kind;
    agreed.version = version;
    book_.SetOffered(kind, agreed);
}

WideString UpgradeService::ArchiveName(UpgradeKind kind, const WideString& version) {
    return Prefix(kind) + version + L".zip";
}

WideString UpgradeService::ProgramName(UpgradeKind kind, const WideString& version) {
    return Prefix(kind) + version + L".run";
}

UpgradeEvent UpgradeService::Report(UpgradeKind kind, UpgradeEvent event) {
    host_.UpgradeHappened(kind, event);
    return event;
}

UpgradeEvent UpgradeService::Examine(UpgradeKind kind, std::optional<UpdateManifest>& offered) {
    offered.reset();
    const UpgradeSources sources = book_.Sources();
    const bool software = kind == UpgradeKind::Software;
    if (software && sources.packaged) return UpgradeEvent::PackageManaged;
    const WideString base = software ? sources.softwareUrl : sources.firmwareUrl;
    if (base.empty()) {
        Log(kind, "no service address is configured");
        return UpgradeEvent::ServerError;
    }

    std::string text;
    FetchFailure failure = FetchFailure::None;
    if (FetchBytes(JoinUrl(base, kManifestName), text, kMaxManifestBytes, web_, &failure) !=
        kFetchOk) {
        Log(kind, "the manifest could not be fetched", ToUtf8(base));
        return EventOf(failure);
    }
    std::string why;
    const std::optional<UpdateManifest> manifest = ReadManifest(text, sources.publicKey, &why);
    if (!manifest || manifest->kind != kind) {
        Log(kind, "manifest refused", manifest ? "it is for the other kind" : why);
        return UpgradeEvent::SignatureRefused;
    }

    WideString installed = sources.currentVersion;
    WideString highest = sources.highestSoftware;
    if (!software) {
        const int release = host_.KeyboardFirmwareRelease();
        if (release < 0) return UpgradeEvent::Nothing;  // no keyboard tells its firmware
        installed = FirmwareReleaseVersion(release);
        highest = sources.highestFirmware;
    }
    if (!IsUpgrade(manifest->version, installed, highest)) {
        if (CompareVersions(installed, manifest->version) == 1)
            Log(kind, "offered version below the highest ever installed",
                ToUtf8(manifest->version + L" < " + highest));
        return UpgradeEvent::UpToDate;
    }
    offered = manifest;
    return UpgradeEvent::NewerKnown;
}

UpgradeEvent UpgradeService::Check(UpgradeKind kind) {
    if (stopped_) return UpgradeEvent::Nothing;
    std::optional<UpdateManifest> offered;
    const UpgradeEvent event = Examine(kind, offered);
    book_.SetOffered(kind, offered);
    return event == UpgradeEvent::Nothing ? event : Report(kind, event);
}

bool UpgradeService::Install(UpgradeKind kind) {
    if (stopped_) return false;
    const std::optional<UpdateManifest> agreed = book_.Offered(kind);
    // The manifest is read afresh: the archive must match what the service describes now, and
    // only the version the user said yes to is installed.
    std::optional<UpdateManifest> manifest;
    const UpgradeEvent event = Examine(kind, manifest);
    if (event != UpgradeEvent::NewerKnown) book_.SetOffered(kind, std::nullopt);
    if (event == UpgradeEvent::Nothing) return false;
    if (event != UpgradeEvent::NewerKnown) {
        Report(kind, event);
        return false;
    }
    if (!agreed || agreed->version != manifest->version) {
        // Another version than the one the user agreed to: ask about this one.
        book_.SetOffered(kind, manifest);
        Report(kind, UpgradeEvent::NewerKnown);
        return false;
    }
    const UpgradeSources sources = book_.Sources();
    const WideString base =
        kind == UpgradeKind::Software ? sources.softwareUrl : sources.firmwareUrl;
    if (base.empty() || !IsSafeVersionForFileName(manifest->version)) {
        Log(kind, "no usable version to download");
        Report(kind, UpgradeEvent::DownloadFailed);
        return false;
    }

    const WideString archiveName = ArchiveName(kind, manifest->version);
    const std::string archive = workFolder_ + ToUtf8(archiveName);
    const std::string program = workFolder_ + ToUtf8(ProgramName(kind, manifest->version));
    if (!MakeFolders(workFolder_.substr(0, workFolder_.size() - 1))) {
        Log(kind, "the work folder cannot be made", workFolder_);
        Report(kind, UpgradeEvent::DownloadFailed);
        return false;
    }
    ::unlink(archive.c_str());

    // The manifest's size caps the download: a hostile server cannot fill the disk.
    WebOptions options = web_;
    options.maxFileBytes = manifest->size;
    const WideString url = JoinUrl(base, EscapeUrlComponent(archiveName));
    FetchFailure failure = FetchFailure::None;
    const int fetched = FetchFile(
        url, archive, [this](int percent) { host_.DownloadProgress(percent); }, options, &failure);
    if (fetched != kFetchOk || stopped_) {
        ::unlink(archive.c_str());
        // A body longer than the manifest says is not the archive it describes.
        const bool longer = failure == FetchFailure::TooLarge;
        Log(kind, longer ? "archive refused: longer than the manifest says" : "download failed",
            ToUtf8(url));
        Report(kind, longer ? UpgradeEvent::ArchiveMismatch : UpgradeEvent::DownloadFailed);
        return false;
    }

    // Nothing of an archive runs unless it is exactly the one the publisher signed for.
    if (!FileMatchesManifest(archive, *manifest)) {
        ::unlink(archive.c_str());
        Log(kind, "archive refused: its size or SHA-256 differs from the manifest", ToUtf8(url));
        Report(kind, UpgradeEvent::ArchiveMismatch);
        return false;
    }

    // Only a program unpacked from this archive may be started.
    ::unlink(program.c_str());
    // The archive is of no further use, unpacked or not (a damaged one is fetched again).
    ExtractArchive(archive, workFolder_, limits_);
    ::unlink(archive.c_str());

    struct stat info {};
    const bool present = ::lstat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!present || ::chmod(program.c_str(), 0700) != 0 ||
        !host_.StartDetachedProgram(program, workFolder_)) {
        Log(kind, "the unpacked program cannot be started", program);
        Report(kind, UpgradeEvent::NotStarted);
        return false;
    }
    host_.EndProgram();
    return true;
}
