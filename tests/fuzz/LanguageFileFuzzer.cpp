// Fuzz target: language files. A file must read the same whether it is stored as UTF-8, UTF-8
// with a mark or UTF-16 with either mark, and reading it through the file cache must give what
// parsing its bytes gives, cut to the lookup's length.
#include <set>

#include "FuzzSupport.h"
#include "app/IniFile.h"
#include "base/TextConvert.h"

namespace {

std::string Utf16WithMark(const WideString& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : ToUtf16(text)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

WideString Trimmed(const WideString& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == WideString::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniFile parsed = IniFile::Parse(bytes);

    // The section and key names to look up: every "[…]" and every text before an "=", as they
    // stand, in other letter cases and with blanks around them, and the names the program asks.
    std::set<WideString> sections{L"KB.DIALOG", L"kb.dialog", L""};
    std::set<WideString> keys{L"1", L"542", L"1070", L""};
    const WideString text = FromUtf8(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    size_t start = 0;
    while (start < text.size() && sections.size() + keys.size() < 40) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == WideString::npos) end = text.size();
        const WideString line = text.substr(start, end - start);
        start = end + 1;
        const size_t open = line.find(L'['), close = line.find(L']');
        if (open != WideString::npos && close != WideString::npos && open < close)
            sections.insert(line.substr(open + 1, close - open - 1));
        if (const size_t equals = line.find(L'='); equals != WideString::npos) {
            keys.insert(line.substr(0, equals));
            keys.insert(Trimmed(line.substr(0, equals)));
        }
    }

    // Marks are read only from UTF-8 input: other bytes have no single text to re-encode.
    const bool utf8 =
        IsValidUtf8(bytes) && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF");
    const IniFile withMark = IniFile::Parse("\xEF\xBB\xBF" + std::string(bytes));
    const IniFile littleEndian = IniFile::Parse(Utf16WithMark(text, false));
    const IniFile bigEndian = IniFile::Parse(Utf16WithMark(text, true));
    const std::string path = WriteScratchFile("1033.lan", bytes);

    int fileLookups = 0;
    for (const WideString& section : sections) {
        for (const WideString& key : keys) {
            const std::optional<WideString> value = parsed.Get(section, key);
            if (value) FUZZ_CHECK(value->find_first_of(L"\r\n") == WideString::npos, *value);
            if (utf8 && !bytes.starts_with("\xEF\xBB\xBF")) {
                FUZZ_CHECK(withMark.Get(section, key) == value, section + L"/" + key);
            }
            if (utf8) {
                FUZZ_CHECK(littleEndian.Get(section, key) == value, section + L"/" + key);
                FUZZ_CHECK(bigEndian.Get(section, key) == value, section + L"/" + key);
            }
            // Each lookup through the file reads it again (it was written just now, so the cache
            // does not trust it yet): a few are enough.
            if (fileLookups++ < 2) {
                WideString cut = value.value_or(WideString());
                if (cut.size() > 259) cut.resize(259);
                FUZZ_CHECK(ReadIniString(path, section, key) == cut, section + L"/" + key);
            }
        }
    }
    return 0;
}
