// UpgradeService.h — keeping the program and the keyboard's firmware current: asks the software
// or firmware service for its signed manifest (UpdateManifest.h), tells whether it offers a
// version newer than the installed one and not below the highest ever installed, and, once the
// user agreed, downloads the archive (capped at the manifest's size), takes it only when its size
// and SHA-256 match the manifest, unpacks it into the work folder and starts the program it
// holds, detached, before this program ends. Nothing here shows anything or reads the program's
// settings: what it finds goes to the UpgradeHost, what it needs comes in UpgradeSources.
//
// Check() and Install() are called by one thread at a time (the main window runs them on a
// thread of its own); SetSources by any; Stop() by any.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "app/upgrade/ArchiveExtractor.h"
#include "app/upgrade/UpdateManifest.h"
#include "app/upgrade/UpgradeBook.h"
#include "app/upgrade/WebClient.h"
#include "base/WideString.h"

/// What a check or an install came to.
enum class UpgradeEvent : int {
    NewerKnown = 1,        // a genuine manifest offers a newer version: the button shows a badge
    DownloadFailed = 2,    // the archive did not arrive (network, server, too slow, too large)
    SignatureRefused = 3,  // the manifest is not the publisher's, not valid or of the other kind
    NotStarted = 4,        // a genuine archive whose program is missing or could not be started
    UpToDate = 5,          // nothing newer than what is installed is offered
    NoNetwork = 6,         // the service could not be reached
    ServerError = 7,       // the service answered with an error
    ArchiveMismatch = 8,   // the archive's size or SHA-256 differs from the manifest: deleted
    Nothing = 9,           // not reported: stopped, or no keyboard tells its firmware
    PackageManaged = 10,   // a packaged install: its software updates come from the package manager
};

/// What the service needs of the program. Called on the thread that runs the service.
class UpgradeHost {
public:
    virtual ~UpgradeHost() = default;
    /// The connected keyboard's firmware release as its HID layer reports it, or −1.
    virtual int KeyboardFirmwareRelease() = 0;
    /// A check or an install came to `event`.
    virtual void UpgradeHappened(UpgradeKind kind, UpgradeEvent event) = 0;
    /// Download progress in percent.
    virtual void DownloadProgress(int percent) = 0;
    /// Starts the program at `path` (UTF-8) detached from this one, in `folder`. False when it
    /// could not be started.
    virtual bool StartDetachedProgram(const std::string& path, const std::string& folder) = 0;
    /// Ends this program with exit code 0: the started program takes over.
    virtual void EndProgram() = 0;
};

class UpgradeService {
public:
    /// `workFolder`: UTF-8 path of the folder archives are saved and unpacked in (made when
    /// needed, mode 0700). Partial files a killed run left there are removed.
    UpgradeService(UpgradeHost& host, std::string workFolder);

    /// Any thread.
    void SetSources(const UpgradeSources& sources) { book_.SetSources(sources); }
    void SetFirmwareUrl(const WideString& url, const WideString& highestFirmware) {
        book_.SetFirmwareUrl(url, highestFirmware);
    }

    /// Asks the service of `kind` for its manifest and reports (and returns) NewerKnown,
    /// UpToDate, NoNetwork, ServerError or SignatureRefused. The firmware check returns Nothing
    /// and reports nothing while no keyboard tells its release. Nothing but the manifest is
    /// downloaded.
    UpgradeEvent Check(UpgradeKind kind);

    /// Installs the version the last check of `kind` found newer, once the user agreed to it:
    /// reads the manifest again (a different version is reported as NewerKnown, to be asked
    /// about, and nothing is installed), downloads the archive, takes it only when it matches
    /// the manifest, unpacks it, starts its program and ends this one. Returns true when the
    /// program was started; every failure is reported.
    bool Install(UpgradeKind kind);

    /// Aborts a running download; later calls do nothing. Any thread.
    void Stop() { stopped_ = true; }

    /// The newer version the last check of `kind` found (empty when none). Any thread.
    WideString OfferedVersion(UpgradeKind kind) const;
    /// Takes `version` as the one the user agreed to for `kind`, as if the last check had found
    /// it (the upgrade helper, which checked in an earlier run). Any thread.
    void AgreeTo(UpgradeKind kind, const WideString& version);

    /// Time-outs and limits of the downloads (tests shorten them). Before the service runs.
    void SetWebOptions(const WebOptions& options);
    void SetExtractLimits(const ExtractLimits& limits) { limits_ = limits; }

    /// The archive and program names of a version ("Keyboard-Software-1.0.4.zip" / ".run",
    /// "FirmwareUpdateTool-106.zip" / ".run").
    static WideString ArchiveName(UpgradeKind kind, const WideString& version);
    static WideString ProgramName(UpgradeKind kind, const WideString& version);
    /// The manifest's name in a service's folder.
    static constexpr const wchar_t* kManifestName = L"manifest";

private:
    /// Fetches and judges the manifest of `kind`; `offered` holds it when it is NewerKnown.
    UpgradeEvent Examine(UpgradeKind kind, std::optional<UpdateManifest>& offered);
    UpgradeEvent Report(UpgradeKind kind, UpgradeEvent event);

    UpgradeHost& host_;
    const std::string workFolder_;
    UpgradeBook<std::optional<UpdateManifest>> book_;
    WebOptions web_;
    ExtractLimits limits_;
    std::atomic<bool> stopped_{false};
};
