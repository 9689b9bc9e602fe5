// UpgradeService.h — keeping the program and the keyboard's firmware current: asks the software
// and firmware version services whether something newer is offered, downloads the archive of the
// new installer or firmware updater with its detached signature, checks the signature against
// the publisher's key from config.xml, unpacks the archive into the work folder and starts the
// program it holds, detached, before this program ends. An archive without a valid signature is
// deleted and nothing runs. What the user may see goes to the main window through UpgradeHost.
//
// Run() is called by one thread at a time (the main window hands the worker's upgrade tasks to a
// thread of their own); the address setters by the UI thread; Stop() by any.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "app/ArchiveExtractor.h"
#include "app/WebClient.h"
#include "base/WideString.h"

/// Which of the two upgrades an event is about (wParam of kMsgUpgradeEvent).
enum class UpgradeKind : int { Software = 0, Firmware = 1 };

/// What happened (lParam of kMsgUpgradeEvent).
enum class UpgradeEvent : int {
    NewerKnown = 1,        // a newer version is offered: the upgrade button shows its badge
    DownloadFailed = 2,    // no archive (no network, no such version, a refused version text)
    SignatureRefused = 3,  // the archive is not signed by the publisher: deleted, nothing runs
    NotStarted = 4,        // a genuine archive whose program is missing or could not be started
};

/// The main window's message that carries an UpgradeEvent to the settings page.
inline constexpr unsigned kMsgUpgradeEvent = 1692;
/// The main window's message that carries download progress (wParam 0, lParam percent); the
/// tray's notifications share it.
inline constexpr unsigned kMsgDownloadProgress = 1690;

/// Where the upgrades come from.
struct UpgradeSources {
    WideString currentVersion;  // this program's version (config.xml), such as "1.0.3"
    WideString softwareUrl;     // base address of the software service, ending in "/"
    WideString firmwareUrl;     // base address of the loaded keyboard's firmware service
    WideString publicKey;       // the publisher's Ed25519 key (base64) that signs both
};

/// What the service needs of the program. Called on the thread that runs the tasks.
class UpgradeHost {
public:
    virtual ~UpgradeHost() = default;
    /// The connected keyboard's firmware release as its HID layer reports it, or −1.
    virtual int KeyboardFirmwareRelease() = 0;
    /// Something the user may see happened (hand it to the UI thread).
    virtual void UpgradeHappened(UpgradeKind kind, UpgradeEvent event) = 0;
    /// Download progress in percent.
    virtual void DownloadProgress(int percent) = 0;
    /// Queues a worker task (the firmware check queues the firmware download).
    virtual void QueueUpgradeTask(int code) = 0;
    /// Starts the program at `path` (UTF-8) detached from this one, in `folder`. False when it
    /// could not be started.
    virtual bool StartDetachedProgram(const std::string& path, const std::string& folder) = 0;
    /// Ends this program with exit code 0: the started program takes over.
    virtual void EndProgram() = 0;
};

class UpgradeService {
public:
    /// `workFolder`: UTF-8 path of the folder archives are saved and unpacked in (made when
    /// needed).
    UpgradeService(UpgradeHost& host, std::string workFolder);

    /// UI thread.
    void SetSources(const UpgradeSources& sources);
    void SetFirmwareUrl(const WideString& url);

    /// Runs task `code`: 14 software check, 15 firmware check, 16 software download and start,
    /// 17 firmware updater download and start. Other codes do nothing. One thread at a time.
    void Run(int code);

    /// Aborts a running download; later tasks do nothing. Any thread.
    void Stop() { stopped_ = true; }

    /// The newest versions the services reported (empty until known). Any thread.
    WideString NewestSoftwareVersion() const;
    WideString NewestFirmwareVersion() const;

    /// Time-outs and limits of the downloads (tests shorten them). Before the worker runs.
    void SetWebOptions(const WebOptions& options);
    void SetExtractLimits(const ExtractLimits& limits) { limits_ = limits; }

    /// The archive and program names of a version ("Keyboard-Software-1.0.4.zip" / ".run",
    /// "FirmwareUpdateTool-106.zip" / ".run").
    static WideString ArchiveName(UpgradeKind kind, const WideString& version);
    static WideString ProgramName(UpgradeKind kind, const WideString& version);

private:
    void CheckSoftware();
    void CheckFirmware();
    /// Downloads, checks, unpacks and starts; ends the program when the start succeeded (true).
    bool DownloadAndStart(UpgradeKind kind);
    UpgradeSources Sources() const;

    UpgradeHost& host_;
    const std::string workFolder_;
    mutable std::mutex lock_;  // guards sources_, newestSoftware_, newestFirmware_
    UpgradeSources sources_;
    WideString newestSoftware_;
    WideString newestFirmware_;
    WebOptions web_;
    ExtractLimits limits_;
    std::atomic<bool> stopped_{false};
};
