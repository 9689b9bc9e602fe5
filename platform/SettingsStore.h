// SettingsStore.h — the user's small settings file: `<config>/<software name>/settings.ini`,
// one `name=decimal text` line per value in the section [Settings]. Holds "LCID" and "exit_mode".
#pragma once

#include <optional>
#include <string>

#include "base/WideString.h"

class SettingsStore {
public:
    /// How opening the store went: the file was there, it was missing and has now been created
    /// (empty), or it can be neither read nor created.
    enum class OpenResult { Existing, Created, Failed };

    /// A store on the settings file `filePath` (UTF-8 file-system path).
    explicit SettingsStore(std::string filePath);

    /// `$XDG_CONFIG_HOME/<softwareName>/settings.ini` (default `~/.config`). Any thread.
    static std::string PathFor(const WideString& softwareName);

    /// Makes sure the file exists, creating its folder and an empty file when it is missing.
    OpenResult Open() const;

    /// The text of value `name`, or nothing when the file or the value is missing.
    std::optional<WideString> ReadString(const WideString& name) const;

    /// Sets value `name` to `text`, keeping every other line of the file. The file is replaced
    /// as a whole (written beside it, then renamed), so a crash never leaves it half written.
    /// False when the file cannot be created or written.
    bool WriteString(const WideString& name, const WideString& text) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
