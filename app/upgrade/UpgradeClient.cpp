// UpgradeClient.cpp — one helper run per check or install.
#include "app/upgrade/UpgradeClient.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "app/upgrade/UpgradeRequest.h"
#include "base/TextConvert.h"
#include "platform/ChildProcess.h"

namespace {

// strtol with the whole text consumed: "42" gives 42, "4x", "" and values beyond one million
// either way are refused.
bool ReadInt(const std::string& text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || parsed < -1000000 || parsed > 1000000)
        return false;
    value = int(parsed);
    return true;
}

}  // namespace

UpgradeClient::UpgradeClient(UpgradeHost& host, std::string workFolder, std::string helper)
    : host_(host), workFolder_(std::move(workFolder)), helper_(std::move(helper)) {}

UpgradeClient::~UpgradeClient() {
    Stop();
}

// stopped_ is set before the lock is taken. Run publishes running_ under the lock and then tests
// stopped_, so a helper started at the same moment is either killed here or killed by Run itself.
void UpgradeClient::Stop() {
    stopped_ = true;
    std::lock_guard guard(lock_);
    if (running_) running_->Kill();
}

// A stopped client reports nothing; otherwise a helper that never said its result is reported to
// the host and returned as a server error.
UpgradeEvent UpgradeClient::Check(UpgradeKind kind) {
    if (stopped_) return UpgradeEvent::Nothing;
    const Outcome outcome = Run(false, kind);
    if (outcome.completed) return UpgradeEvent(outcome.result);
    if (stopped_) return UpgradeEvent::Nothing;
    host_.UpgradeHappened(kind, UpgradeEvent::ServerError);
    return UpgradeEvent::ServerError;
}

// The end-program request is handed on before the result is looked at. A completed install is a
// success only when the helper's result is 1.
bool UpgradeClient::Install(UpgradeKind kind) {
    if (stopped_) return false;
    const Outcome outcome = Run(true, kind);
    if (outcome.endProgram) host_.EndProgram();
    if (outcome.completed) return outcome.result == 1;
    if (!stopped_) host_.UpgradeHappened(kind, UpgradeEvent::DownloadFailed);
    return false;
}

UpgradeClient::Outcome UpgradeClient::Run(bool install, UpgradeKind kind) {
    UpgradeRequest request;
    request.install = install;
    request.kind = kind;
    request.workFolder = workFolder_;
    // Sources and the agreed offer are read under one lock, so the offer belongs to those sources.
    std::tie(request.sources, request.agreed) = book_.SourcesAndOffer(kind);
    if (kind == UpgradeKind::Firmware) request.firmwareRelease = host_.KeyboardFirmwareRelease();

    Outcome outcome;
    ChildProcess helper;
    // The default Outcome is not completed, so the caller reports a server error or a failed
    // download.
    if (!helper.Start(helper_)) {
        std::fprintf(stderr, "Tessarin: the upgrade helper %s cannot be started: %s\n",
                     helper_.c_str(), std::strerror(errno));
        return outcome;
    }
    {
        std::lock_guard guard(lock_);
        // running_ points at this stack object only while the helper runs; Stop uses it to kill
        // the helper.
        running_ = &helper;
    }
    if (stopped_) helper.Kill();  // Stop came between the check at the top and now
    helper.Write(EncodeUpgradeRequest(request));
    std::string line;
    // Lines are read until the helper closes its output. Unknown words and numbers ReadInt refuses
    // are ignored.
    while (helper.ReadLine(line)) {
        const UpgradeReply reply = SplitUpgradeReply(line);
        int number = 0;
        if (reply.word == "event" && ReadInt(reply.rest, number)) {
            host_.UpgradeHappened(kind, UpgradeEvent(number));
        } else if (reply.word == "progress" && ReadInt(reply.rest, number)) {
            host_.DownloadProgress(number);
        } else if (reply.word == "start") {
            // The rest is the escaped path, a tab, and the escaped folder. Without a tab the
            // folder is empty. The answer is the line the helper waits for on its standard input.
            const size_t tab = reply.rest.find('\t');
            const auto path = UnescapeUpgradeValue(reply.rest.substr(0, tab));
            const auto folder = UnescapeUpgradeValue(
                tab == std::string::npos ? std::string() : reply.rest.substr(tab + 1));
            const bool started =
                path && folder && !stopped_ && host_.StartDetachedProgram(*path, *folder);
            helper.Write(started ? "started\n" : "failed\n");
        } else if (reply.word == "end-program") {
            outcome.endProgram = true;
        } else if (reply.word == "offered") {
            // A version that does not unescape leaves the book unchanged. An empty one is stored,
            // meaning no offer.
            if (const auto version = UnescapeUpgradeValue(reply.rest))
                book_.SetOffered(kind, FromUtf8(*version));
        } else if (reply.word == "result" && ReadInt(reply.rest, number)) {
            // Only a well-formed result line marks the run completed.
            outcome.completed = true;
            outcome.result = number;
        }
    }
    {
        std::lock_guard guard(lock_);
        // Cleared before waiting, so Stop never touches the helper object after Run returns and it
        // is destroyed.
        running_ = nullptr;
    }
    helper.Wait();
    return outcome;
}
