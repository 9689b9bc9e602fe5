// UpgradeService.cpp — the software and firmware checks and downloads (worker tasks 14 to 17).
#include "app/UpgradeService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/UpdateSignature.h"
#include "app/UpgradeVersions.h"
#include "base/TextConvert.h"
#include "device/TaskCodes.h"
#include "platform/Folders.h"

namespace {

// The most bytes FetchBytes may read for a signature.
constexpr std::size_t kMaxSignatureBytes = 1024;

// ArchiveName and ProgramName share this prefix, so an archive and its program differ only in
// their extension.
const wchar_t* Prefix(UpgradeKind kind) {
    return kind == UpgradeKind::Software ? L"Keyboard-Software-" : L"FirmwareUpdateTool-";
}

void Log(const char* what, const WideString& detail) {
    // An empty detail prints no ": " separator.
    std::fprintf(stderr, "Tessarin: upgrade: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 ToUtf8(detail).c_str());
}

}  // namespace

UpgradeService::UpgradeService(UpgradeHost& host, std::string workFolder)
    : host_(host),
      workFolder_(workFolder.empty() || workFolder.back() == '/' ? workFolder : workFolder + "/") {
    // Fetches poll this callback, so setting stopped_ makes a running fetch give up.
    web_.cancelled = [this] { return stopped_.load(); };
}

void UpgradeService::SetSources(const UpgradeSources& sources) {
    // The lock is needed because the worker reads the sources through Sources while they may be
    // replaced.
    std::lock_guard guard(lock_);
    sources_ = sources;
}

void UpgradeService::SetFirmwareUrl(const WideString& url) {
    std::lock_guard guard(lock_);
    sources_.firmwareUrl = url;
}

void UpgradeService::SetWebOptions(const WebOptions& options) {
    web_ = options;
    // The callback in the given options is always replaced, so cancelling stays tied to stopped_.
    web_.cancelled = [this] { return stopped_.load(); };
}

UpgradeSources UpgradeService::Sources() const {
    std::lock_guard guard(lock_);
    // Returns a copy, so each task works on one consistent snapshot.
    return sources_;
}

WideString UpgradeService::NewestSoftwareVersion() const {
    std::lock_guard guard(lock_);
    return newestSoftware_;
}

WideString UpgradeService::NewestFirmwareVersion() const {
    std::lock_guard guard(lock_);
    return newestFirmware_;
}

WideString UpgradeService::ArchiveName(UpgradeKind kind, const WideString& version) {
    return Prefix(kind) + version + L".zip";
}

WideString UpgradeService::ProgramName(UpgradeKind kind, const WideString& version) {
    return Prefix(kind) + version + L".run";
}

void UpgradeService::Run(int code) {
    // Nothing runs once the service is stopped; unknown codes are ignored.
    if (stopped_) return;
    switch (code) {
        case Tessarin::kTaskSoftwareCheck:
            CheckSoftware();
            break;
        case Tessarin::kTaskFirmwareCheck:
            CheckFirmware();
            break;
        case Tessarin::kTaskSoftwareDownload:
            DownloadAndStart(UpgradeKind::Software);
            break;
        case Tessarin::kTaskFirmwareDownload:
            DownloadAndStart(UpgradeKind::Firmware);
            break;
        default:
            break;
    }
}

void UpgradeService::CheckSoftware() {
    const UpgradeSources sources = Sources();
    if (sources.softwareUrl.empty()) return;
    WideString text;
    // A failed fetch or a rejected version text leaves the stored newest version unchanged and
    // ends the check.
    if (FetchText(sources.softwareUrl + L"version", text, web_) != kFetchOk ||
        !IsAcceptedVersionText(text))
        return;
    {
        std::lock_guard guard(lock_);
        // The version must be stored before DownloadAndStart, which reads it through
        // NewestSoftwareVersion.
        newestSoftware_ = text;
    }
    // A different number of parts (2) counts as newer too.
    if (CompareVersions(sources.currentVersion, text) >= 1) {
        // The button shows the badge only when the download did not end the program.
        if (!DownloadAndStart(UpgradeKind::Software))
            host_.UpgradeHappened(UpgradeKind::Software, UpgradeEvent::NewerKnown);
    }
}

void UpgradeService::CheckFirmware() {
    const UpgradeSources sources = Sources();
    WideString text;
    {
        std::lock_guard guard(lock_);
        // Cleared first, so a failed check leaves no old version for a later firmware download to
        // use.
        newestFirmware_.clear();
    }
    if (!sources.firmwareUrl.empty() &&
        FetchText(sources.firmwareUrl + L"version", text, web_) == kFetchOk &&
        IsAcceptedVersionText(text)) {
        std::lock_guard guard(lock_);
        newestFirmware_ = text;
    } else {
        // On failure, an empty text is what FirmwareIsOlder receives.
        text.clear();
    }
    const int release = host_.KeyboardFirmwareRelease();
    // A release of -1 means the keyboard reported none, so no comparison is made.
    if (release == -1) return;
    if (FirmwareIsOlder(release, text)) {
        host_.UpgradeHappened(UpgradeKind::Firmware, UpgradeEvent::NewerKnown);
        // The download is queued as its own worker task instead of run here.
        host_.QueueUpgradeTask(Tessarin::kTaskFirmwareDownload);
    }
}

// Runs validate, download, check the signature, unpack, then start. It returns true only when the
// new program started and EndProgram was called. Each failure reports one event and returns false.
bool UpgradeService::DownloadAndStart(UpgradeKind kind) {
    const UpgradeSources sources = Sources();
    const WideString base =
        kind == UpgradeKind::Software ? sources.softwareUrl : sources.firmwareUrl;
    const WideString version =
        kind == UpgradeKind::Software ? NewestSoftwareVersion() : NewestFirmwareVersion();
    if (base.empty() || !IsSafeVersionForFileName(version)) {
        // A version text with "/", "\", ".." or control characters never names a file.
        Log("no usable version to download", version);
        host_.UpgradeHappened(kind, UpgradeEvent::DownloadFailed);
        return false;
    }

    const WideString archiveName = ArchiveName(kind, version);
    // For example, Software with version 2.1 gives Keyboard-Software-2.1.zip and
    // Keyboard-Software-2.1.run inside workFolder_.
    const std::string archive = workFolder_ + ToUtf8(archiveName);
    const std::string program = workFolder_ + ToUtf8(ProgramName(kind, version));
    // A leftover archive is deleted first, so a failed download cannot leave an old file that
    // passes as the new one.
    CreateFolderPath(FromUtf8(workFolder_));
    ::unlink(archive.c_str());

    const WideString url = base + L"//" + EscapeUrlComponent(archiveName);
    const int fetched = FetchFile(
        url, archive, [this](int percent) { host_.DownloadProgress(percent); }, web_);
    // stopped_ is checked after the fetch too, so even a complete file is thrown away when the
    // service stopped meanwhile.
    if (fetched != kFetchOk || stopped_) {
        ::unlink(archive.c_str());
        Log("download failed", url);
        host_.UpgradeHappened(kind, UpgradeEvent::DownloadFailed);
        return false;
    }

    // Nothing of an archive runs unless its publisher signed it.
    std::string signature;
    // The signature comes from the archive's address with ".sig" added, at most
    // kMaxSignatureBytes, and is checked against the public key of the same snapshot.
    if (FetchBytes(url + L".sig", signature, kMaxSignatureBytes, web_) != kFetchOk ||
        !VerifyFileSignature(archive, signature, sources.publicKey)) {
        ::unlink(archive.c_str());
        Log("archive refused: no valid signature of the publisher", url);
        host_.UpgradeHappened(kind, UpgradeEvent::SignatureRefused);
        return false;
    }

    // Only a program unpacked from this archive may be started.
    ::unlink(program.c_str());
    // Because the program file was deleted just before, the check below can only find a file that
    // this extraction produced. The archive is deleted only when extraction succeeds.
    if (ExtractArchive(archive, workFolder_, limits_)) ::unlink(archive.c_str());

    struct stat info {};
    // lstat does not follow links, so S_ISREG turns down a link, directory or other non-regular
    // file under the program's name.
    const bool present = ::lstat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // The checks short-circuit in order: present, then made executable with 0755, then started
    // detached in workFolder_.
    if (!present || ::chmod(program.c_str(), 0755) != 0 ||
        !host_.StartDetachedProgram(program, workFolder_)) {
        Log("the unpacked program cannot be started", FromUtf8(program));
        host_.UpgradeHappened(kind, UpgradeEvent::NotStarted);
        return false;
    }
    host_.EndProgram();
    return true;
}
