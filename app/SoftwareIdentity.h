// SoftwareIdentity.h — the software name: the one identity of an installation, read from
// config.xml at start. It names the instance lock, the settings file, the data folder, the tray
// tip and the autostart entry (the keyboard's own name only names its database file).
#pragma once

#include <optional>

#include "base/WideString.h"

/// The name used when config.xml gives none (the toolkit's own default as well).
inline constexpr const wchar_t* kBuiltInSoftwareName = L"Tessarin";

/// The `name` attribute of the first `software` element inside the top-level `config` element of
/// `<programFolder>config.xml`; empty when the attribute is absent. Nothing when the file is
/// missing, unreadable, not well formed, or lacks either element. Any thread.
std::optional<WideString> ReadSoftwareName(const WideString& programFolder);

/// The software name of this run (`kBuiltInSoftwareName` until set). Any thread.
WideString GetSoftwareName();
/// Sets it; start-up calls this once, before any other thread runs.
void SetSoftwareName(const WideString& name);
