// PartialFiles.h — the names files carry while they are being written in the upgrade's work
// folder (a download, an unpacked entry), so that what a killed program left half written is
// recognised and swept at the next start. Any thread.
#pragma once

#include <string>
#include <string_view>

/// The name a file that will be called `leaf` has while it is written: "." + leaf (at most 200
/// bytes of it) + ".partial-" + `suffix`.
std::string PartialName(std::string_view leaf, std::string_view suffix);

/// True when `name` is such a name.
bool IsPartialName(std::string_view name);

/// Removes every partial file in `folder` and the folders below it (UTF-8 path), never following
/// a symbolic link. Returns how many were removed.
int SweepPartialFiles(const std::string& folder);
