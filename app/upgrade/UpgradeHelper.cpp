// UpgradeHelper.cpp — tessarin-upgrade, the program's upgrade helper: runs one check or install
// of UpgradeService as the program's request on standard input asks, and reports on standard
// output (UpgradeRequest.h). The program starts it for each check and install, so libcurl,
// libzip and libsodium are loaded only while one runs.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/upgrade/UpgradeRequest.h"
#include "app/upgrade/UpgradeService.h"
#include "base/TextConvert.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

/// The program's side of the service, reached over the pipes.
class PipeHost final : public UpgradeHost {
public:
    explicit PipeHost(int firmwareRelease) : firmwareRelease_(firmwareRelease) {}

    int KeyboardFirmwareRelease() override { return firmwareRelease_; }
    void UpgradeHappened(UpgradeKind, UpgradeEvent event) override {
        Say("event " + std::to_string(int(event)));
    }
    void DownloadProgress(int percent) override { Say("progress " + std::to_string(percent)); }
    bool StartDetachedProgram(const std::string& path, const std::string& folder) override {
        // The program starts it: what runs after an upgrade is the program's decision.
        Say("start " + EscapeUpgradeValue(path) + "\t" + EscapeUpgradeValue(folder));
        std::string answer;
        return std::getline(std::cin, answer) && answer == "started";
    }
    void EndProgram() override { Say("end-program"); }

private:
    int firmwareRelease_;
};

}  // namespace

int main() {
    std::string text, line;
    while (std::getline(std::cin, line)) {
        text += line + "\n";
        if (line == "end") break;
    }
    const std::optional<UpgradeRequest> request = DecodeUpgradeRequest(text);
    if (!request) {
        std::fprintf(stderr, "tessarin-upgrade: no valid request on standard input\n");
        return 2;
    }
    PipeHost host(request->firmwareRelease);
    UpgradeService service(host, request->workFolder);
    service.SetSources(request->sources);
    int result = 0;
    if (request->install) {
        service.AgreeTo(request->kind, request->agreed);
        result = service.Install(request->kind) ? 1 : 0;
    } else {
        result = int(service.Check(request->kind));
    }
    Say("offered " + EscapeUpgradeValue(ToUtf8(service.OfferedVersion(request->kind))));
    Say("result " + std::to_string(result));
    return 0;
}
