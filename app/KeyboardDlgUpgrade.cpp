// KeyboardDlgUpgrade.cpp — the main window as the upgrade service's host: what the service finds
// reaches the settings page as window messages, the downloaded program is started detached, and
// the window ends the program once it runs. Called on the upgrade tasks' thread; window work is
// posted.
#include "app/KeyboardDlg.h"
#include "platform/DetachedProcess.h"

using namespace VornUI;

void KeyboardDlg::LayoutLoaded(const LayoutInfo& layout) {
    upgrades_.SetFirmwareUrl(layout.firmware_url);
    pages_.KeyboardLoaded(layout);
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
