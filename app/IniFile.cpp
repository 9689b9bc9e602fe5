// IniFile.cpp — decoding, parsing and the per-file cache of parsed language files.
#include "app/IniFile.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "base/TextConvert.h"
#include "base/WideTrim.h"

namespace {

// Only ASCII A–Z are folded; other letters keep their case, so "É" and "é" stay different names.
WideString Fold(const WideString& text) {
    WideString folded = text;
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
}

WideString Decode(std::string_view bytes) {
    auto utf16 = [&](bool bigEndian) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        // Reading starts at byte 2 to skip the byte-order mark, and an odd trailing byte is
        // dropped. Example: FF FE 41 00 gives the unit 0x0041, "A".
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
        }
        return FromUtf16(units);
    };
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return utf16(false);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return utf16(true);
    // A UTF-8 mark is removed before decoding; bytes with no mark are decoded as UTF-8 as well.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return FromUtf8(bytes);
}

// One parsed file and what identified the file when it was read.
struct CachedFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool trusted = false;
    std::shared_ptr<const IniFile> file;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The lock guards only the map; reading and parsing happen outside it, so two threads may parse
// the same file and the later store replaces the earlier.
std::mutex cacheMutex;  // guards cache
std::map<std::string, CachedFile>& Cache() {
    static std::map<std::string, CachedFile> cache;  // file-system path → parsed file
    return cache;
}

std::shared_ptr<const IniFile> LoadCached(const std::string& path) {
    struct stat info {};
    // A missing path or a non-regular file such as a directory returns nothing and leaves any
    // cached copy untouched.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    {
        std::lock_guard lock(cacheMutex);
        const auto found = Cache().find(path);
        if (found != Cache().end()) {
            const CachedFile& entry = found->second;
            // The cached copy is used only when it was trusted and device, inode, size and both
            // times are unchanged; anything else rereads the file.
            if (entry.trusted && entry.device == info.st_dev && entry.inode == info.st_ino &&
                entry.size == info.st_size && SameTime(entry.modified, info.st_mtim) &&
                SameTime(entry.changed, info.st_ctim)) {
                return entry.file;
            }
        }
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return nullptr;
    std::ostringstream content;
    content << stream.rdbuf();
    auto file = std::make_shared<const IniFile>(IniFile::Parse(content.str()));

    // File times are coarse: a file changed again within the same tick keeps its times and size.
    // A copy is therefore trusted only when the file had been left alone for a while before it
    // was read; a file written just now is read again at the next lookup.
    CachedFile entry;
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.size = info.st_size;
    entry.modified = info.st_mtim;
    entry.changed = info.st_ctim;
    const time_t now = std::time(nullptr);
    // Both times must be more than two seconds older than the clock. Example: modified at 100 and
    // read at 102 gives 2, not trusted, so it is read again next time; at 103 it is trusted.
    entry.trusted = now - info.st_mtim.tv_sec > 2 && now - info.st_ctim.tv_sec > 2;
    entry.file = file;
    std::lock_guard lock(cacheMutex);
    Cache()[path] = entry;
    return file;
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile result;
    const WideString text = Decode(bytes);
    std::map<WideString, WideString>* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        // Lines end at CR or LF; the empty piece between CR and LF of a CRLF ends up empty after
        // trimming and is skipped.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == WideString::npos) end = text.size();
        const WideString line = TrimmedWide(text.substr(start, end - start));
        start = end + 1;
        // Comments are recognised only at the start of a trimmed line; a ';' later on stays part
        // of the value.
        if (line.empty() || line[0] == L';' || line[0] == L'#') continue;
        if (line[0] == L'[') {
            const size_t close = line.find(L']');
            // A header without ']' clears the current section, so the keys after it are dropped
            // until the next valid header.
            if (close == WideString::npos) {
                current = nullptr;
                continue;
            }
            // Blanks inside the brackets are trimmed and text after ']' is ignored. Example: "[
            // Main ] x" names section "main".
            const WideString name = Fold(TrimmedWide(line.substr(1, close - 1)));
            // A repeated section adds nothing: the first one is the one that is read.
            const bool repeated = result.sections_.count(name) != 0;
            current = repeated ? nullptr : &result.sections_[name];
            continue;
        }
        const size_t equals = line.find(L'=');
        // Keys before the first header, and lines without '=', are ignored.
        if (current == nullptr || equals == WideString::npos) continue;
        const WideString key = Fold(TrimmedWide(line.substr(0, equals)));
        WideString value = TrimmedWide(line.substr(equals + 1));
        // One pair of the same quote at both ends is removed; a lone quote or mismatched quotes
        // stay. Example: "'a'" keeps its inner pair, giving 'a'.
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // emplace does not replace, so the first of duplicate keys is kept.
        current->emplace(key, value);
    }
    return result;
}

std::optional<WideString> IniFile::Get(const WideString& section, const WideString& key) const {
    const auto found = sections_.find(Fold(section));
    if (found == sections_.end()) return std::nullopt;
    const auto value = found->second.find(Fold(key));
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

WideString ReadIniString(const std::string& path, const WideString& section, const WideString& key,
                         size_t maxLength) {
    const std::shared_ptr<const IniFile> file = LoadCached(path);
    // A missing or unreadable file gives the same empty result as an empty value.
    if (!file) return {};
    WideString value = file->Get(section, key).value_or(WideString());
    // The limit counts wide characters; a longer value is cut at `maxLength`.
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}
