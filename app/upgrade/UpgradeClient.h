// UpgradeClient.h — the program's side of its upgrades: the same checks and installs as
// UpgradeService, each run by the upgrade helper (tessarin-upgrade, beside the program) that it
// starts for the occasion and talks to over a pipe (app/upgrade/UpgradeRequest.h). The network,
// archive and signature libraries thus live in the helper's process, only while it runs; what
// the helper reports reaches the UpgradeHost here as the service would report it.
//
// Check() and Install() are called by one thread at a time (the main window's upgrade thread);
// SetSources and SetFirmwareUrl by any; Stop() by any.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "app/upgrade/UpgradeService.h"

class ChildProcess;

class UpgradeClient {
public:
    /// `workFolder`: UTF-8 path the helper saves and unpacks in; `helper`: the helper program.
    UpgradeClient(UpgradeHost& host, std::string workFolder, std::string helper);
    ~UpgradeClient();
    UpgradeClient(const UpgradeClient&) = delete;
    UpgradeClient& operator=(const UpgradeClient&) = delete;

    void SetSources(const UpgradeSources& sources) { book_.SetSources(sources); }
    void SetFirmwareUrl(const WideString& url, const WideString& highestFirmware) {
        book_.SetFirmwareUrl(url, highestFirmware);
    }

    /// As UpgradeService::Check. A helper that cannot be started or breaks off counts as a
    /// server error (reported, and said on stderr).
    UpgradeEvent Check(UpgradeKind kind);
    /// As UpgradeService::Install, for the version the last check found. A helper that cannot
    /// be started or breaks off counts as a failed download.
    bool Install(UpgradeKind kind);
    /// Ends a running helper at once; later calls do nothing. Any thread.
    void Stop();
    /// The newer version the last check or install of `kind` found (empty when none).
    WideString OfferedVersion(UpgradeKind kind) const { return book_.Offered(kind); }

private:
    struct Outcome {
        bool completed = false;  // the helper said its result
        int result = 0;
        bool endProgram = false;
    };
    /// Runs the helper for one request and hands on what it reports.
    Outcome Run(bool install, UpgradeKind kind);

    UpgradeHost& host_;
    const std::string workFolder_;
    const std::string helper_;
    UpgradeBook<WideString> book_;
    std::mutex lock_;  // guards running_
    ChildProcess* running_ = nullptr;
    std::atomic<bool> stopped_{false};
};
