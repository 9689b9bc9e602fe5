// IniFile.h — our reader of INI files (the language files): "[section]" headers and
// "key=value" lines, stored as UTF-8 with or without a byte-order mark or as UTF-16 LE/BE with
// one. Section and key names match without regard to ASCII letter case; the first of duplicate
// sections and keys wins; values lose surrounding blanks and one pair of matching quotes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/WideString.h"

class IniFile {
public:
    /// The file content `bytes`, decoded by its byte-order mark (UTF-8 without one). Any thread.
    static IniFile Parse(std::string_view bytes);

    /// The value of `key` in `section`; nothing when either is missing.
    std::optional<WideString> Get(const WideString& section, const WideString& key) const;

private:
    // Folded section name → folded key → value.
    std::map<WideString, std::map<WideString, WideString>> sections_;
};

/// The value of `key` in `section` of the file at `path` (UTF-8 file-system path), at most
/// `maxLength` characters; empty when the file, the section or the key is missing. The file is
/// read anew whenever it has changed since the last lookup (a parsed copy is kept per path and
/// trusted only while the file's identity, size and times stay the same). Any thread.
WideString ReadIniString(const std::string& path, const WideString& section, const WideString& key,
                         size_t maxLength = 259);
