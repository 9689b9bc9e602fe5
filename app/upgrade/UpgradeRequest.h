// UpgradeRequest.h — what the program and its upgrade helper ("tessarin-upgrade", beside the
// program) say to each other. The helper holds the network, archive and signature libraries, so
// the program maps none of them until an upgrade check runs. The program writes one request to
// the helper's standard input (lines "name=value", then "end"); the helper answers line by line
// on its standard output:
//
//   event N            a check or install came to UpgradeEvent N (as the host would hear it)
//   progress N         download progress in percent
//   start PATH<TAB>DIR the program to start detached; the program answers "started" or "failed"
//   end-program        the started program takes over: this one ends
//   offered VERSION    the newer version now known (empty: none), once, at the end
//   result N           what Check returned (an UpgradeEvent), or 1/0 for Install, once, last
//
// Every value (in the request and in the replies) is written with EscapeUpgradeValue, so it
// holds no line break, tab or space.
#pragma once

#include <optional>
#include <string>

#include "app/upgrade/UpdateManifest.h"
#include "app/upgrade/UpgradeService.h"

struct UpgradeRequest {
    bool install = false;  // false: a check
    UpgradeKind kind = UpgradeKind::Software;
    std::string workFolder;  // UTF-8
    UpgradeSources sources;
    int firmwareRelease = -1;  // the connected keyboard's, −1 when none tells it
    WideString agreed;         // install: the version the user said yes to
};

/// `value` with '%', spaces and control characters written as %XX; and back (nullopt for a
/// broken escape).
std::string EscapeUpgradeValue(const std::string& value);
std::optional<std::string> UnescapeUpgradeValue(const std::string& value);

/// The request as the helper reads it.
std::string EncodeUpgradeRequest(const UpgradeRequest& request);
/// The request read back; nullopt when a required line is missing or a value is malformed.
/// Unknown names are ignored.
std::optional<UpgradeRequest> DecodeUpgradeRequest(const std::string& text);

/// One reply line split into its word and the rest ("progress 40" → {"progress", "40"}).
struct UpgradeReply {
    std::string word;
    std::string rest;
};
UpgradeReply SplitUpgradeReply(const std::string& line);
