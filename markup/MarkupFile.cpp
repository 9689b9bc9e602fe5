// MarkupFile.cpp — reading a file into a document and writing a document to a file, with the
// encoding conversions and what they record in the result log.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/FilePath.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"
#include "markup/MarkupDocumentImpl.h"
#include "markup/MarkupEncoding.h"

namespace {

// Far beyond any file the program reads (they are kilobytes); a larger one is refused instead of
// filling memory, as its wide text and node index take several times its size.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

WideString SystemMessage(int error) {
    if (error == ELOOP) return L"the file is a symbolic link; it was not followed";
    return FromUtf8(std::strerror(error));
}

MarkupEncoding EncodingOfFlags(int flags) {
    if (flags & MarkupDocument::kUtf8) return MarkupEncoding::kUtf8;
    if (flags & MarkupDocument::kUtf16LE) return MarkupEncoding::kUtf16LE;
    if (flags & MarkupDocument::kUtf16BE) return MarkupEncoding::kUtf16BE;
    if (flags & MarkupDocument::kUtf32) return MarkupEncoding::kUtf32LE;
    if (flags & MarkupDocument::kAnsi) return MarkupEncoding::kAnsi;
    return MarkupEncoding::kUnknown;
}

// Reads the whole of a regular file. Returns 0 on success, else an errno value.
int ReadWholeFile(const std::string& path, std::string& bytes) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;  // a device or pipe might never end
    else if (info.st_size > kMaxFileBytes)
        error = EFBIG;
    if (error == 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() >= static_cast<size_t>(kMaxFileBytes)) break;
                bytes.resize(bytes.size() + 4096);  // the file grew while we read it
            }
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return error;
}

// Appends `bytes` to `path` (creating it); the mark goes first only into an empty file. A link
// at `path` is refused.
int AppendToFile(const std::string& path, const std::string& mark, const std::string& bytes) {
    return AppendFileSafely(path, mark, bytes);
}

// Writes `bytes` to a new file beside `path` and renames it over `path` only when all of it is
// written, so that a full disk or a failing device never leaves a cut-off file in place of a
// good one. A symbolic link at `path` is refused, never followed: a link planted where a file
// is saved cannot turn the save against another file. New files are the user's alone.
int ReplaceFile(const std::string& path, const std::string& bytes) {
    return ReplaceFileSafely(path, bytes);
}

// True when `bytes`, written without a mark, would be read back by LoadFile as marked or as
// unmarked UTF-16 instead of in the encoding they were written in.
bool StartsLikeAMark(std::string_view bytes) {
    size_t markLength = 0;
    return DetectByteOrderMark(bytes, markLength) != MarkupEncoding::kUnknown ||
           DetectUnmarkedUtf16(bytes) != MarkupEncoding::kUnknown;
}

}  // namespace

bool MarkupDocument::LoadFile(const WideString& path, int flags) try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    d.log.clear();
    d.Clear();

    std::string bytes;
    if (const int error = ReadWholeFile(ToFileSystemPath(path), bytes); error != 0) {
        d.Log(L"file_error", {{L"msg", SystemMessage(error)}, {L"filename", path}});
        return false;
    }

    size_t markLength = 0;
    MarkupEncoding encoding = DetectByteOrderMark(bytes, markLength);
    if (encoding != MarkupEncoding::kUnknown) {
        d.Log(L"bom", {{L"encoding", EncodingName(encoding)}});
    } else if ((encoding = DetectUnmarkedUtf16(bytes)) != MarkupEncoding::kUnknown) {
        d.Log(L"utf8_detection",
              {{L"encoding", EncodingName(encoding)}, {L"msg", L"UTF-16 without a mark"}});
    } else if ((encoding = EncodingOfFlags(flags)) == MarkupEncoding::kUnknown) {
        const WideString declared = FindDeclaredEncoding(std::string_view(bytes));
        encoding = EncodingFromName(declared);
        // The declaration was read as single bytes, so a file that declares a wider encoding
        // without a mark is really written in single bytes; it is read as UTF-8 or ANSI below.
        const bool wide =
            encoding == MarkupEncoding::kUtf16LE || encoding == MarkupEncoding::kUtf16BE ||
            encoding == MarkupEncoding::kUtf32LE || encoding == MarkupEncoding::kUtf32BE;
        if (wide) encoding = MarkupEncoding::kUnknown;
        if (encoding == MarkupEncoding::kUnknown) {
            encoding = IsValidUtf8(bytes) ? MarkupEncoding::kUtf8 : MarkupEncoding::kAnsi;
            std::vector<std::pair<WideString, WideString>> attributes{
                {L"encoding", EncodingName(encoding)}};
            if (!declared.empty())
                attributes.emplace_back(L"msg", L"declared encoding not used: " + declared);
            d.Log(L"utf8_detection", std::move(attributes));
        }
    }

    const std::string_view content = std::string_view(bytes).substr(markLength);
    DecodedText decoded = DecodeText(content, encoding);
    d.Log(L"read",
          {{L"encoding", EncodingName(encoding)}, {L"length", std::to_wstring(bytes.size())}});
    std::string().swap(bytes);  // a large file need not be held twice while it is parsed
    if (encoding == MarkupEncoding::kUtf16BE || encoding == MarkupEncoding::kUtf32BE)
        d.Log(L"endian_swap", {{L"encoding", EncodingName(encoding)}});
    d.Log(L"converted_from", {{L"encoding", EncodingName(encoding)},
                              {L"length", std::to_wstring(decoded.text.size())}});
    if (decoded.truncated) d.Log(L"truncation_error", {{L"encoding", EncodingName(encoding)}});
    if (decoded.invalid != 0)
        d.Log(L"conversion_loss", {{L"count", std::to_wstring(decoded.invalid)}});

    const size_t before = decoded.text.size();
    std::erase(decoded.text, L'\0');
    if (decoded.text.size() != before)
        d.Log(L"nulls_removed", {{L"count", std::to_wstring(before - decoded.text.size())}});

    d.source = std::move(decoded.text);
    d.Parse();
    return d.wellFormed;
} catch (const std::exception& error) {
    if (impl_) impl_->Failed(error, true);
    return false;
}

bool MarkupDocument::SaveFile(const WideString& path, int flags) try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    d.log.clear();

    const WideString text = d.Render();
    MarkupEncoding encoding = EncodingOfFlags(flags);
    if (encoding == MarkupEncoding::kUnknown) {
        const WideString declared = FindDeclaredEncoding(std::wstring_view(text));
        encoding = EncodingFromName(declared);
        if (encoding == MarkupEncoding::kUnknown && !declared.empty())
            d.Log(L"converted_to",
                  {{L"encoding", L"UTF-8"}, {L"msg", L"declared encoding unknown: " + declared}});
    }
    if (encoding == MarkupEncoding::kUnknown) encoding = MarkupEncoding::kUtf8;

    // UTF-16 and UTF-32 files always start with their mark, or no reader could tell their order.
    const bool wide = encoding != MarkupEncoding::kUtf8 && encoding != MarkupEncoding::kAnsi &&
                      encoding != MarkupEncoding::kLatin1;
    bool mark = wide || (encoding == MarkupEncoding::kUtf8 && (flags & kWriteBom));
    EncodedText encoded = EncodeText(text, encoding, false);
    // Bytes that begin like a mark would be taken for one on loading and the text read in another
    // encoding, or its first character dropped. A UTF-8 file is given a mark of its own, which the
    // reader takes instead; a single-byte encoding has none, so the loss is recorded.
    if (!mark && StartsLikeAMark(encoded.bytes)) {
        if (encoding == MarkupEncoding::kUtf8) {
            mark = true;
        } else {
            d.Log(L"conversion_loss",
                  {{L"count", L"1"},
                   {L"msg", L"the text begins with bytes that read back as a byte-order mark"}});
        }
    }
    const std::string markBytes =
        mark ? EncodeText(L"\uFEFF", encoding, false).bytes : std::string();
    d.Log(L"converted_to", {{L"encoding", EncodingName(encoding)},
                            {L"length", std::to_wstring(encoded.bytes.size())}});
    if (encoding == MarkupEncoding::kUtf16BE || encoding == MarkupEncoding::kUtf32BE)
        d.Log(L"endian_swap", {{L"encoding", EncodingName(encoding)}});
    if (encoded.lost != 0) d.Log(L"conversion_loss", {{L"count", std::to_wstring(encoded.lost)}});

    const std::string fsPath = ToFileSystemPath(path);
    const int error = (flags & kAppend) ? AppendToFile(fsPath, markBytes, encoded.bytes)
                                        : ReplaceFile(fsPath, markBytes + encoded.bytes);
    if (error != 0) {
        d.Log(L"file_error", {{L"msg", SystemMessage(error)}, {L"filename", path}});
        return false;
    }
    if (mark) d.Log(L"bom", {{L"encoding", EncodingName(encoding)}});
    d.Log(L"write", {{L"encoding", EncodingName(encoding)},
                     {L"length", std::to_wstring(markBytes.size() + encoded.bytes.size())}});
    return true;
} catch (const std::exception& error) {
    if (impl_) impl_->Failed(error, false);
    return false;
}
