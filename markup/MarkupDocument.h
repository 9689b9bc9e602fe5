// MarkupDocument.h — the XML document every XML file of the program is read and written with:
// the document text with an index of its nodes, a cursor that walks the element tree, attribute
// access, element creation, and file reading and writing with encoding detection and conversion.
//
// One document belongs to one thread at a time (any thread); it has no lock of its own. No
// operation throws: each reports success as a bool and records the details in the result log.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/WideString.h"

class MarkupDocument {
public:
    /// Document flags (SetDocumentFlags).
    enum DocumentFlag : int {
        kNoLineBreaks = 0x01,      ///< AddElement writes no "\r\n" after the elements it adds
        kSpaceBeforeSlash = 0x02,  ///< empty elements are written "<name />" instead of "<name/>"
    };

    /// File flags (LoadFile, SaveFile): at most one encoding, plus options. On loading, a
    /// byte-order mark outranks the flags and the flags outrank the document's declaration.
    /// "ANSI" is the single-byte code page Windows-1252 on every system, so that a file reads
    /// the same wherever it is opened.
    enum FileFlag : int {
        kUtf8 = 0x0100,
        kUtf16LE = 0x0200,
        kUtf16BE = 0x0400,
        kAnsi = 0x0800,
        kUtf32 = 0x1000,  ///< little-endian, always with its byte-order mark
        /// SaveFile: start a UTF-8 file with EF BB BF (UTF-16 and UTF-32 files always get one).
        kWriteBom = 0x10000,
        kAppend = 0x20000,  ///< SaveFile: add to the end of an existing file
    };

    /// Content flags (AddElement, SetElementText).
    enum ContentFlag : int {
        kCData = 0x01,         ///< content goes into a CDATA section instead of escaped text
        kKeepEntities = 0x02,  ///< an "&" that starts a well-formed reference is written unchanged
    };

    /// One entry of the result log: the event ("read", "bom", "lone_end_tag" …) and its
    /// attributes ("encoding", "length", "count", "offset", "tagname", "msg" …).
    struct ResultEntry {
        WideString event;
        std::vector<std::pair<WideString, WideString>> attributes;

        /// The attribute's value; empty when absent.
        WideString Get(std::wstring_view name) const;
    };

    /// An empty document: no text, no elements, the cursor at the top. Any thread.
    MarkupDocument();
    ~MarkupDocument();
    MarkupDocument(const MarkupDocument&);
    MarkupDocument& operator=(const MarkupDocument&);
    MarkupDocument(MarkupDocument&&) noexcept;
    MarkupDocument& operator=(MarkupDocument&&) noexcept;

    // ---- The whole document -------------------------------------------------------------------

    /// Replaces the document text and parses it; NUL characters are dropped. Returns true when the
    /// text is well formed (as ParseText). The cursor goes back to the top.
    bool SetText(const WideString& text);

    /// The document text, with every edit made since it was set or loaded.
    WideString GetText() const;

    /// Reads a file (a program path; backslashes are accepted) into the document and parses it.
    /// The encoding comes from a byte-order mark, else the flags, else the declaration, else from
    /// looking at the bytes. Returns true when the file was read and is well formed; a file that
    /// was read but is not well formed is kept as the document text, one that cannot be read
    /// leaves an empty document.
    bool LoadFile(const WideString& path, int flags = 0);

    /// Writes the document text to a file in the encoding of the flags, else the one the document
    /// declares, else UTF-8. Without kAppend the file is replaced only once it is written
    /// completely, so a failed save leaves an existing file as it was. Returns true on success.
    bool SaveFile(const WideString& path, int flags = 0);

    /// Rebuilds the node index from the document text. Returns true when the document is well
    /// formed; the parse errors are in the result log. The cursor goes back to the top.
    bool ParseText();

    /// The outcome of the last parse (false for a document never parsed).
    bool IsWellFormed() const;

    void SetDocumentFlags(int flags);
    int GetDocumentFlags() const;

    // ---- The cursor ---------------------------------------------------------------------------

    /// From the main element (or from the first node under the parent when there is none), finds
    /// the next element under the current parent whose tag name equals `name` (any element when
    /// `name` is empty). On success it becomes the main element and the child position is
    /// cleared; otherwise nothing moves and the result is false.
    bool FindElement(std::wstring_view name = {});

    /// The same search among the children of the main element, moving the child position.
    bool FindChildElement(std::wstring_view name = {});

    /// The main element becomes the parent, with no main element yet. False without a main one.
    bool EnterElement();

    /// The parent becomes the main element again and its parent the parent; the element that was
    /// main becomes the child position. False at the top level.
    bool LeaveElement();

    /// Back to the top level: no parent, no main element, no child.
    void ResetPosition();

    /// Tag name of the main element (of the child position); empty when there is none.
    WideString GetTagName() const;
    WideString GetChildTagName() const;

    // ---- Attributes of the main element -------------------------------------------------------

    /// The unescaped value of the main element's attribute; empty when the attribute or the main
    /// element is missing.
    WideString GetAttribute(std::wstring_view name) const;

    /// Name of the main element's attribute number `index` (from 0, in document order); empty
    /// past the last one or without a main element.
    WideString GetAttributeName(int index) const;

    /// Sets or adds an attribute of the main element; the value is escaped for attributes.
    /// False without a main element or for a name that cannot be an attribute name.
    bool SetAttribute(std::wstring_view name, const WideString& value);
    bool SetAttribute(std::wstring_view name, int value);

    // ---- Elements and content -----------------------------------------------------------------

    /// Adds an element after the main element under the current parent (at the end when there is
    /// no main element) and makes it the main element. Empty content gives an empty element
    /// ("<name/>"); otherwise the content is escaped text, or a CDATA section with kCData.
    /// Unless kNoLineBreaks is set, the element is followed by "\r\n", and an empty parent is
    /// opened into "<parent>\r\n" … "</parent>". False for a name that cannot be an element name.
    bool AddElement(std::wstring_view name, const WideString& content = WideString(),
                    int flags = 0);

    /// The text and CDATA content directly inside the main element, unescaped; empty when there
    /// is none.
    WideString GetElementText() const;

    /// Replaces the content of the main element with `text` (escaped, or a CDATA section with
    /// kCData). False without a main element, or when the element holds child elements, which
    /// would be lost.
    bool SetElementText(const WideString& text, int flags = 0);

    // ---- Result log ---------------------------------------------------------------------------

    /// What the last SetText, LoadFile, SaveFile or ParseText recorded, in order.
    const std::vector<ResultEntry>& GetResultLog() const;

    /// The result log as markup text, such as "<read encoding=\"UTF-8\" length=\"42\"/>".
    WideString GetResult() const;

    /// True when the result log holds an entry for `event`.
    bool HasResult(std::wstring_view event) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
