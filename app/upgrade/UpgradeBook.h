// UpgradeBook.h — what the upgrade service and the program's upgrade client both keep between
// their checks: where the upgrades come from (UpgradeSources), and what the last check of each kind
// found offered (the service keeps the manifest, the client the version its helper named). Any
// thread: every call takes the book's lock.
#pragma once

#include <mutex>
#include <utility>

#include "app/upgrade/UpdateManifest.h"
#include "base/WideString.h"

/// Where the upgrades come from and what is installed.
struct UpgradeSources {
    WideString currentVersion;   // this program's version (config.xml), such as "1.0.3"
    WideString softwareUrl;      // base address of the software service
    WideString firmwareUrl;      // base address of the loaded keyboard's firmware service
    WideString publicKey;        // the publisher's Ed25519 key (base64) that signs manifests
    WideString highestSoftware;  // the highest software version ever installed (may be empty)
    WideString highestFirmware;  // the same for the loaded keyboard's firmware
    // Installed by the system's package manager (a program folder the user cannot write): the
    // software service is never asked and no installer of it is downloaded or run. Firmware
    // checks go on.
    bool packaged = false;
};

template <class Offer>
class UpgradeBook {
public:
    void SetSources(const UpgradeSources& sources) {
        std::lock_guard guard(lock_);
        sources_ = sources;
    }
    /// The loaded keyboard's firmware service. One at another address has not offered what the
    /// old one did: the firmware offer is forgotten.
    void SetFirmwareUrl(const WideString& url, const WideString& highestFirmware) {
        std::lock_guard guard(lock_);
        if (sources_.firmwareUrl != url) offered_[Index(UpgradeKind::Firmware)] = Offer();
        sources_.firmwareUrl = url;
        sources_.highestFirmware = highestFirmware;
    }
    UpgradeSources Sources() const {
        std::lock_guard guard(lock_);
        return sources_;
    }
    /// The offer of `kind` (empty when none).
    Offer Offered(UpgradeKind kind) const {
        std::lock_guard guard(lock_);
        return offered_[Index(kind)];
    }
    /// The sources and the offer of `kind` as they were at one moment.
    std::pair<UpgradeSources, Offer> SourcesAndOffer(UpgradeKind kind) const {
        std::lock_guard guard(lock_);
        return {sources_, offered_[Index(kind)]};
    }
    void SetOffered(UpgradeKind kind, Offer offer) {
        std::lock_guard guard(lock_);
        offered_[Index(kind)] = std::move(offer);
    }

private:
    static int Index(UpgradeKind kind) { return kind == UpgradeKind::Software ? 0 : 1; }

    mutable std::mutex lock_;  // guards sources_ and offered_
    UpgradeSources sources_;
    Offer offered_[2];  // by UpgradeKind
};
