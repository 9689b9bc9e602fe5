// Files: byte-order marks, declared and detected encodings, damaged bytes, and writing in each
// encoding without ever leaving a half-written file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "MarkupTempFolder.h"
#include "markup/MarkupDocument.h"

namespace {

// The text mixes Cyrillic, CJK, an emoji above U+FFFF and a Latin accent, so each encoding path,
// surrogate pairs included, gets exercised.
const std::wstring kText =
    L"<?xml version=\"1.0\"?>\n<r name=\"Профиль 配置 \U0001F3AE é\">text</r>";

// Encodes wide text as UTF-16 bytes in the chosen byte order, without a mark. A code point at or
// above 0x10000 becomes two units. For example, U+1F3AE minus 0x10000 is 0xF3AE, giving 0xD83C
// from the top 10 bits and 0xDFAE from the low 10.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string out;
    auto unit = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// Encodes wide text as UTF-8 in one to four bytes, chosen by the code point's range. For example,
// é (U+00E9) gives 0xC0|0x03 and 0x80|0x29, that is C3 A9.
std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            out +=
                {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

// Returns the encoding field of the first log entry whose event matches. It gives "(none)" when
// there is no such entry, so a missing entry shows in a failure message rather than as an empty
// string.
std::wstring LoggedEncoding(const MarkupDocument& doc, const wchar_t* event) {
    for (const auto& entry : doc.GetResultLog())
        if (entry.event == event) return entry.Get(L"encoding");
    return L"(none)";
}

/// Writes `bytes` to the file `name` in `folder` and loads that file into `doc`; what LoadFile
/// answered.
bool LoadBytes(MarkupDocument& doc, const MarkupTempFolder& folder, const std::string& name,
               const std::string& bytes) {
    folder.Write(name, bytes);
    return doc.LoadFile(folder.File(name));
}

}  // namespace

// UTF-8 with and without a mark, and UTF-16 in both orders with and without a mark, must all load
// as the same text. The read entry names the encoding found.
TEST(MarkupFile, EveryMarkAndUnmarkedUtf16LoadTheSameText) {
    MarkupTempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* encoding;
    };
    const Case cases[] = {
        {"plain.xml", Utf8(kText), L"UTF-8"},
        {"bom8.xml", "\xEF\xBB\xBF" + Utf8(kText), L"UTF-8"},
        {"le.xml", "\xFF\xFE" + Utf16(kText, false), L"UTF-16LE"},
        {"be.xml", "\xFE\xFF" + Utf16(kText, true), L"UTF-16BE"},
        {"le-nomark.xml", Utf16(kText, false), L"UTF-16LE"},
        {"be-nomark.xml", Utf16(kText, true), L"UTF-16BE"},
    };
    for (const auto& c : cases) {
        MarkupDocument doc;
        EXPECT_TRUE(LoadBytes(doc, folder, c.name, c.bytes)) << c.name << " " << doc.GetResult();
        EXPECT_EQ(doc.GetText(), kText) << c.name;
        EXPECT_EQ(LoggedEncoding(doc, L"read"), c.encoding) << c.name;
        // Only be.xml and be-nomark.xml start with "be", since bom8.xml starts with "bo". So
        // endian_swap is expected just for the two big-endian files.
        EXPECT_EQ(doc.HasResult(L"endian_swap"), std::string(c.name).starts_with("be")) << c.name;
    }
}

TEST(MarkupFile, DeclaredAndDetectedSingleByteEncodings) {
    MarkupTempFolder folder;
    struct Case {
        std::string bytes;
        std::wstring text;
        const wchar_t* encoding;
    };
    const Case cases[] = {
        // Windows-1252 gives 0x80 the euro sign; ISO-8859-1 keeps it a control character.
        {"<?xml version='1.0' encoding='windows-1252'?><r v='\x80\xE9'/>", L"<r v='\u20AC\u00E9'/>",
         L"ANSI"},
        {"<?xml version='1.0' encoding=\"ANSI\"?><r v='\x80\xE9'/>", L"<r v='\u20AC\u00E9'/>",
         L"ANSI"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><r v='\x80\xE9'/>", L"<r v='\u0080\u00E9'/>",
         L"ISO-8859-1"},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1252\"></head>"
         "<body v='\x80'/></html>",
         L"<body v='\u20AC'/></html>", L"ANSI"},
        // Neither mark nor declaration: valid UTF-8 reads as UTF-8, anything else as ANSI.
        {"<r v='\xC3\xA9'/>", L"<r v='\u00E9'/>", L"UTF-8"},
        {"<r v='\xE9\x41\x81'/>", L"<r v='\u00E9A\u0081'/>", L"ANSI"},
        // A declaration of UTF-16 in single bytes cannot be true.
        {"<?xml version='1.0' encoding='UTF-16'?><r v='\xC3\xA9'/>", L"<r v='\u00E9'/>", L"UTF-8"},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "f" + std::to_string(k++) + ".xml";
        MarkupDocument doc;
        // The load result is ignored here, because only the text and the logged encoding are
        // checked.
        LoadBytes(doc, folder, name, c.bytes);
        const std::wstring text = doc.GetText();
        // Only the tail is compared, because a declaration or an HTML head comes first. The min
        // keeps substr from throwing when the text is shorter than expected, which turns that case
        // into a plain mismatch.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.text.size())), c.text) << name;
        EXPECT_EQ(LoggedEncoding(doc, L"read"), c.encoding) << name;
    }
}

// Damage cases: NUL bytes are removed; a stray UTF-8 lead byte becomes one U+FFFD while the valid
// bytes after it still decode; and an incomplete UTF-8 sequence at the end gives a replacement per
// byte. In UTF-16, an odd last byte and a high surrogate with nothing after it each give one
// U+FFFD, and a lone big-endian mark leaves no text and no root element.
TEST(MarkupFile, DamagedBytesGiveATextAndALogEntry) {
    MarkupTempFolder folder;
    struct Case {
        std::string bytes;
        std::wstring text;
        const wchar_t* event;
    };
    const Case cases[] = {
        {std::string("<r>a\0b</r>", 10), L"<r>ab</r>", L"nulls_removed"},
        {"\xEF\xBB\xBF<r>\xC3</r>", L"<r>\uFFFD</r>", L"conversion_loss"},
        {"\xEF\xBB\xBF<r>ab\xC3"
         "cd\xE2\x82\xAC"
         "ef</r>",
         L"<r>ab\uFFFDcd\u20ACef</r>", L"conversion_loss"},
        {"\xEF\xBB\xBF<r/>\xE2\x82", L"<r/>\uFFFD\uFFFD", L"truncation_error"},
        {std::string("\xFF\xFE<\0r\0/\0>\0x", 11), L"<r/>\uFFFD", L"truncation_error"},
        {std::string("\xFF\xFE<\0r\0/\0>\0\x00\xD8", 12), L"<r/>\uFFFD", L"conversion_loss"},
        {"\xFE\xFF", L"", L"no_root_element"},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "d" + std::to_string(k++) + ".xml";
        MarkupDocument doc;
        LoadBytes(doc, folder, name, c.bytes);
        EXPECT_EQ(doc.GetText(), c.text) << name;
        EXPECT_TRUE(doc.HasResult(c.event)) << name << " " << doc.GetResult();
    }

    // Random bytes, with and without marks: always an answer, never a crash.
    std::mt19937 random(11);
    const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
                                 "<?xml encoding='UTF-8'?>"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes = marks[round % std::size(marks)];
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(random() % 4 ? "<>/a=\"'!?-["[random() % 12] : random());
        MarkupDocument doc;
        LoadBytes(doc, folder, "random.xml", bytes);
        // Every load logs at least one entry, whether it succeeds or fails.
        EXPECT_FALSE(doc.GetResultLog().empty());
        const std::wstring text = doc.GetText();
        // Setting the loaded text again must give it back unchanged.
        doc.SetText(text);
        EXPECT_EQ(doc.GetText(), text);
    }
}

// A missing file, a directory, a named pipe and a 65 MiB file whose bytes were never written must
// each fail to load. Each must log file_error with a message as the first entry, and leave the
// earlier document empty.
TEST(MarkupFile, MissingOrUnreadableFilesAreFileErrors) {
    MarkupTempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    ASSERT_EQ(mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);  // would block a plain open
    folder.Write("huge.xml", "<r/>");
    std::filesystem::resize_file(folder.Path() / "huge.xml", 65 * 1024 * 1024);  // sparse
    for (const std::wstring& path : {folder.File("absent.xml"), folder.File("sub"),
                                     folder.File("pipe"), folder.File("huge.xml")}) {
        MarkupDocument doc;
        doc.SetText(L"<old/>");
        EXPECT_FALSE(doc.LoadFile(path));
        ASSERT_TRUE(doc.HasResult(L"file_error"));
        EXPECT_FALSE(doc.GetResultLog().front().Get(L"msg").empty());
        EXPECT_EQ(doc.GetText(), L"");  // nothing of the previous document is left to be found
        EXPECT_FALSE(doc.FindElement(L"old"));
    }
    MarkupDocument doc;
    doc.SetText(L"<r/>");
    // A save into a folder that does not exist fails, and so does a save onto a directory, which
    // must still be a directory afterwards.
    EXPECT_FALSE(doc.SaveFile(folder.File("no/such/folder.xml")));
    EXPECT_TRUE(doc.HasResult(L"file_error"));
    EXPECT_FALSE(doc.SaveFile(folder.File("sub")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "sub"));
}

// A UTF-8 declaration or no declaration saves as UTF-8 without a mark, unless kWriteBom is given.
// A UTF-16 declaration saves as little-endian UTF-16 with a mark, and kUtf16BE and kUtf32 pick
// their encoding by flag. Each file must load back as the exact text, declaration included.
TEST(MarkupFile, SavesInEachEncodingAndReadsBack) {
    MarkupTempFolder folder;
    struct Case {
        const wchar_t* declaration;
        int flags;
        std::string start;  // the first bytes of the file
        const wchar_t* encoding;
    };
    const Case cases[] = {
        {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0, "<?xml", L"UTF-8"},
        {L"", 0, "<r", L"UTF-8"},
        {L"", MarkupDocument::kUtf8 | MarkupDocument::kWriteBom, "\xEF\xBB\xBF<r", L"UTF-8"},
        {L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 0, std::string("\xFF\xFE<\0", 4),
         L"UTF-16LE"},
        {L"", MarkupDocument::kUtf16BE, std::string("\xFE\xFF\0<", 4), L"UTF-16BE"},
        {L"", MarkupDocument::kUtf32, std::string("\xFF\xFE\0\0<\0\0\0", 8), L"UTF-32LE"},
    };
    const std::wstring body = L"<r v=\"\U0001F3AE 配置 &amp; é\"/>";
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "s" + std::to_string(k++) + ".xml";
        MarkupDocument doc;
        doc.SetText(c.declaration + body);
        ASSERT_TRUE(doc.SaveFile(folder.File(name), c.flags)) << doc.GetResult();
        EXPECT_EQ(LoggedEncoding(doc, L"write"), c.encoding);
        // Only the first bytes are compared: the mark, if any, and the start of the first
        // character.
        EXPECT_EQ(folder.Read(name).substr(0, c.start.size()), c.start) << name;
        MarkupDocument back;
        ASSERT_TRUE(back.LoadFile(folder.File(name))) << back.GetResult();
        EXPECT_EQ(back.GetText(), c.declaration + body) << name;
    }
    // Only what the temporary files became is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), k);
}

// The text either starts with U+FEFF or with characters whose single-byte codes equal mark bytes.
// Either the save keeps it intact, or the saving document logs conversion_loss.
TEST(MarkupFile, TextThatStartsLikeAMarkSurvivesASaveOrIsReportedLost) {
    MarkupTempFolder folder;
    struct Case {
        std::wstring text;
        int flags;
        std::string start;  // the first bytes of the file
        bool lossless;      // else the save logs the loss
    };
    // The meta charset declares ISO-8859-1, so a save with flag 0 writes one byte per character.
    // That is why the expected start is FF FE followed by "<meta".
    const std::wstring latin1 = L"<meta charset=\"ISO-8859-1\"/><r>caf\u00E9</r>";
    const Case cases[] = {
        // A UTF-8 file gets a mark of its own, so the reader takes that one and keeps the text's.
        {L"\uFEFF<r/>", 0, "\xEF\xBB\xBF\xEF\xBB\xBF<r/>", true},
        {L"\uFEFF<r/>", MarkupDocument::kUtf8, "\xEF\xBB\xBF\xEF\xBB\xBF<r/>", true},
        {L"\uFEFF<r/>", MarkupDocument::kUtf16BE, std::string("\xFE\xFF\xFE\xFF\0<", 6), true},
        // Single-byte encodings have no mark: these bytes read back as another encoding.
        {L"\u00FF\u00FE" + latin1, 0, "\xFF\xFE<meta", false},
        {L"\u00FE\u00FF" + latin1, 0, "\xFE\xFF<meta", false},
        {L"\u00EF\u00BB\u00BF<r/>", MarkupDocument::kAnsi, "\xEF\xBB\xBF<r/>", false},
        // The same characters further in are no mark.
        {L" \u00FF\u00FE" + latin1, 0, " \xFF\xFE<meta", true},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "m" + std::to_string(k++) + ".xml";
        MarkupDocument doc;
        doc.SetText(c.text);
        ASSERT_TRUE(doc.SaveFile(folder.File(name), c.flags)) << name << " " << doc.GetResult();
        EXPECT_EQ(folder.Read(name).substr(0, c.start.size()), c.start) << name;
        MarkupDocument back;
        // The file is read with the same flags, and the result is not checked, because the lossy
        // cases may not load as the original.
        back.LoadFile(folder.File(name), c.flags);
        if (c.lossless) {
            EXPECT_EQ(back.GetText(), c.text) << name << " " << back.GetResult();
            // The check is on doc, the saving document. The save itself must tell whether its
            // bytes would read back as a mark.
            EXPECT_FALSE(doc.HasResult(L"conversion_loss")) << name << " " << doc.GetResult();
        } else {
            EXPECT_NE(back.GetText(), c.text) << name;
            EXPECT_TRUE(doc.HasResult(L"conversion_loss")) << name << " " << doc.GetResult();
        }
    }
}

TEST(MarkupFile, FailedSaveKeepsTheOldFile) {
    MarkupTempFolder folder;
    MarkupDocument small;
    small.SetText(L"<profile name=\"kept\"/>");
    ASSERT_TRUE(small.SaveFile(folder.File("p.xml")));

    MarkupDocument large;
    large.SetText(L"<profile>" + std::wstring(256 * 1024, L'x') + L"</profile>");
    // A file size limit makes the write fail part way, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // A 64 KiB limit is well under the roughly 256 KiB body, so the write stops part way.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = large.SaveFile(folder.File("p.xml"));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(large.HasResult(L"file_error"));
    EXPECT_EQ(folder.Read("p.xml"), "<profile name=\"kept\"/>");
    // The count of one shows that the temporary file of the failed save was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}),
              1);  // no leftovers
}

// In ANSI, € and é each fit in one byte (0x80 and 0xE9, as in the single-byte cases). The two CJK
// characters do not fit, become '?', and are counted as 2 in the loss entry.
TEST(MarkupFile, AnsiSaveReportsWhatItCannotHold) {
    MarkupTempFolder folder;
    MarkupDocument doc;
    doc.SetText(L"<r v=\"€ é 配置\"/>");
    ASSERT_TRUE(doc.SaveFile(folder.File("a.xml"), MarkupDocument::kAnsi));
    ASSERT_TRUE(doc.HasResult(L"conversion_loss"));
    EXPECT_EQ(folder.Read("a.xml"), "<r v=\"\x80 \xE9 ??\"/>");
    for (const auto& entry : doc.GetResultLog()) {
        if (entry.event == L"conversion_loss") {
            EXPECT_EQ(entry.Get(L"count"), L"2");
        }
    }
}

// The first save creates the file with a UTF-16LE mark, and the second only appends. This gives 2
// mark bytes plus 8 bytes for each of "<a/>" and "<b/>", 18 bytes in all.
TEST(MarkupFile, AppendAddsToTheEnd) {
    MarkupTempFolder folder;
    MarkupDocument doc;
    doc.SetText(L"<a/>");
    ASSERT_TRUE(
        doc.SaveFile(folder.File("log.xml"), MarkupDocument::kAppend | MarkupDocument::kUtf16LE));
    doc.SetText(L"<b/>");
    ASSERT_TRUE(
        doc.SaveFile(folder.File("log.xml"), MarkupDocument::kAppend | MarkupDocument::kUtf16LE));
    EXPECT_EQ(folder.Read("log.xml"), std::string("\xFF\xFE<\0a\0/\0>\0<\0b\0/\0>\0", 18));
}

// The file is built to at least 50 MiB from repeated items. The path is then given with
// backslashes, and it must still load.
TEST(MarkupFile, LargeFileAndPathWithBackslashes) {
    MarkupTempFolder folder;
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<big>\n";
    const std::string item =
        "  <item key_code=\"4\" desc=\"&quot;x&quot; \xE9\x85\x8D\"><![CDATA[a]]></item>\n";
    while (bytes.size() < 50u * 1024 * 1024) bytes += item;
    bytes += "</big>\n";
    folder.Write("big.xml", bytes);
    // Swapping with an empty string frees the buffer of about 50 MiB before the load.
    std::string().swap(bytes);
    std::wstring path = folder.File("big.xml");
    std::replace(path.begin(), path.end(), L'/', L'\\');
    MarkupDocument doc;
    ASSERT_TRUE(doc.LoadFile(path));
    ASSERT_TRUE(doc.FindElement(L"big") && doc.EnterElement() && doc.FindElement(L"item"));
    // &quot; is decoded, and the UTF-8 bytes in the value read back as one CJK character.
    EXPECT_EQ(doc.GetAttribute(L"desc"), L"\"x\" 配");
}
