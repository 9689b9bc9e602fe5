// KeyboardDlgUpgrade.cpp — the main window as the upgrade service's host: the worker's upgrade
// tasks run on a thread of their own, what the service finds reaches the settings page as window
// messages, the highest versions ever installed are remembered in the settings, the downloaded
// program is started detached, and the window ends the program once it runs. The UpgradeHost
// calls come on the upgrade thread; window work is posted.
#include "app/KeyboardDlg.h"
#include "app/Settings.h"
#include "app/SettingsPage.h"
#include "app/upgrade/UpgradeVersions.h"
#include "base/TextConvert.h"
#include "platform/DetachedProcess.h"
#include "platform/Folders.h"

using namespace VornUI;

namespace {

constexpr const wchar_t* kHighestSoftware = L"highest_software";

WideString HighestFirmwareName(int deviceType) {
    return L"highest_firmware_" + std::to_wstring(deviceType);
}

/// The higher of what is remembered under `name` and `version`, remembered from now on.
WideString Remember(const WideString& name, const WideString& version) {
    const WideString stored = ReadSettingText(name);
    const WideString highest = HigherVersion(version, stored);
    if (!highest.empty() && highest != stored) WriteSettingString(name, highest);
    return highest;
}

}  // namespace

void KeyboardDlg::SetUpgradeSources() {
    const SoftwareInfo& software = catalogue_.software();
    UpgradeSources sources;
    sources.currentVersion = software.version;
    sources.softwareUrl = software.upgrade_url;
    sources.firmwareUrl = catalogue_.layout().firmware_url;
    sources.publicKey = software.signature_key;
    // This version runs, so it is installed: nothing older is taken from now on.
    sources.highestSoftware = Remember(kHighestSoftware, software.version);
    sources.highestFirmware = ReadSettingText(HighestFirmwareName(catalogue_.currentDeviceType()));
    sources.packaged = IsPackagedInstall(ToUtf8(GetProgramFolder()));
    upgrades_.SetSources(sources);
    if (auto* page = pages_.Find<SettingsPage>())
        page->SetOfferLookup([this](UpgradeKind kind) { return OfferOf(kind); });
}

UpgradeOffer KeyboardDlg::OfferOf(UpgradeKind kind) {
    UpgradeOffer offer;
    offer.offered = upgrades_.OfferedVersion(kind);
    offer.installed = kind == UpgradeKind::Software
                          ? catalogue_.software().version
                          : FirmwareReleaseVersion(link_.FirmwareRelease());
    return offer;
}

void KeyboardDlg::LayoutLoaded(const LayoutInfo& layout) {
    upgrades_.SetFirmwareUrl(layout.firmware_url,
                             ReadSettingText(HighestFirmwareName(catalogue_.currentDeviceType())));
    pages_.KeyboardLoaded(layout);
}

void KeyboardDlg::RunUpgradeTask(int code) {
    upgradeRunner_.Post([this, code] {
        switch (code) {
            case Tessarin::kTaskSoftwareCheck:
                upgrades_.Check(UpgradeKind::Software);
                break;
            case Tessarin::kTaskFirmwareCheck:
                upgrades_.Check(UpgradeKind::Firmware);
                break;
            // Queued only by the settings page, after the user said yes to the version.
            case Tessarin::kTaskSoftwareDownload:
                upgrades_.Install(UpgradeKind::Software);
                break;
            case Tessarin::kTaskFirmwareDownload:
                upgrades_.Install(UpgradeKind::Firmware);
                break;
            default:
                break;
        }
    });
}

int KeyboardDlg::KeyboardFirmwareRelease() {
    const int release = link_.FirmwareRelease();
    if (release >= 0) {
        // The keyboard runs this firmware: nothing older is offered for it from now on.
        const int deviceType = deviceType_;
        gate_.Post([this, release, deviceType] {
            const WideString url = catalogue_.layout().firmware_url;
            const WideString highest =
                Remember(HighestFirmwareName(deviceType), FirmwareReleaseVersion(release));
            if (deviceType == catalogue_.currentDeviceType())
                upgrades_.SetFirmwareUrl(url, highest);
        });
    }
    return release;
}

void KeyboardDlg::UpgradeHappened(UpgradeKind kind, UpgradeEvent event) {
    gate_.Post(
        [this, kind, event] { SendMessageW(kMsgUpgradeEvent, WPARAM(kind), LPARAM(event)); });
}

void KeyboardDlg::DownloadProgress(int percent) {
    gate_.Post([this, percent] { SendMessageW(kMsgDownloadProgress, 0, LPARAM(percent)); });
}

bool KeyboardDlg::StartDetachedProgram(const std::string& path, const std::string& folder) {
    return StartDetached(path, folder);
}

void KeyboardDlg::EndProgram() {
    // The installer runs: the program ends as the exit sequence ends it (code 0).
    gate_.Run([this] { RunExitSequence(); });
}
