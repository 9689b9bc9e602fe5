// MarkupDocumentImpl.h — the inside of a markup document: the text it was parsed from, the tree of
// nodes that indexes that text, the texts edits have written, the cursor and the result log.
// Internal to the markup library; shared by its .cpp files.
//
// Every character of the text belongs to exactly one node (a tag, a run of text, a comment, or a
// piece the parser could not read), so writing the nodes out in order gives the text back, also
// for a document that is not well formed. An edit replaces or adds the pieces of a few nodes
// instead of rewriting the text, so building a large document stays linear.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "markup/MarkupDocument.h"

namespace markup_detail {

enum class NodeKind : uint8_t {
    kDocument,     ///< node 0, the parent of the top level
    kElement,      ///< start tag in `start`, end tag (if any) in `end`, children between them
    kText,         ///< character data as written, references unresolved
    kCData,        ///< "<![CDATA[" … "]]>"
    kComment,      ///< "<!--" … "-->"
    kInstruction,  ///< "<?" … "?>", the XML declaration among them
    kDocType,      ///< "<!DOCTYPE" … ">"
    kUnreadable,   ///< markup the parser could not read, kept as written
};

constexpr int32_t kNone = -1;

/// A stretch of text: of the parsed text, or all of one text written by an edit. Eight bytes, as
/// a large document holds millions of them.
struct Piece {
    static constexpr uint32_t kOwned = UINT32_MAX;

    uint32_t offset = 0;  ///< into the parsed text, or the index of the owned text
    uint32_t length = 0;  ///< kOwned for an owned text

    bool IsOwned() const { return length == kOwned; }
};

struct Node {
    NodeKind kind = NodeKind::kText;
    bool selfClosing = false;  ///< an element written as one tag ending in "/>"
    int32_t parent = kNone;
    int32_t firstChild = kNone;
    int32_t lastChild = kNone;
    int32_t previous = kNone;
    int32_t next = kNone;
    Piece start;
    Piece end;
};

/// Where one attribute lies in a start tag.
struct AttributeSpan {
    size_t nameBegin = 0, nameEnd = 0;
    size_t valueBegin = 0, valueEnd = 0;  ///< inside the quotes
    size_t end = 0;                       ///< after the closing quote
};

/// The attributes of start tag `tag`, in order. Tolerant: unquoted values and names without a
/// value are read as such.
std::vector<AttributeSpan> ListAttributes(std::wstring_view tag);

/// Where the attributes of start tag `tag` begin, for NextAttribute.
size_t FirstAttributeOffset(std::wstring_view tag);

/// Reads the attribute at or after `at` into `span` and moves `at` past it; false when there
/// are no more. Reads exactly what ListAttributes lists, without building the list.
bool NextAttribute(std::wstring_view tag, size_t& at, AttributeSpan& span);

/// The tag name at the start of a start or end tag (after "<" or "</").
std::wstring_view TagNameOf(std::wstring_view tag);

}  // namespace markup_detail

struct MarkupDocument::Impl {
    using Node = markup_detail::Node;
    using NodeKind = markup_detail::NodeKind;
    using Piece = markup_detail::Piece;

    WideString source;              ///< the text the nodes were parsed from
    std::vector<WideString> owned;  ///< texts written by edits, referred to by owned pieces
    std::vector<Node> nodes;        ///< nodes[0] is the document
    bool edited = false;            ///< nodes no longer give `source` back
    bool wellFormed = false;
    int documentFlags = 0;

    // Cursor: the parent (0 is the top level), the main element under it, the child under main.
    int32_t parent = 0;
    int32_t main = markup_detail::kNone;
    int32_t child = markup_detail::kNone;

    std::vector<ResultEntry> log;
    size_t parseErrors = 0;

    Impl();

    std::wstring_view View(const Piece& piece) const;
    Piece Own(WideString text);
    void Replace(Piece& piece, WideString text);  ///< gives the piece a text of its own
    std::wstring_view TagName(int32_t node) const;
    bool IsElement(int32_t node) const;

    int32_t NewNode(NodeKind kind);
    void InsertAfter(int32_t parentNode, int32_t after, int32_t node);  ///< after kNone: first
    void Append(int32_t parentNode, int32_t node);
    void Unlink(int32_t node);

    /// Next element after `from` (or the first under `parentNode` when `from` is kNone) whose
    /// name is `name` (any when empty); kNone when there is none.
    int32_t FindElement(int32_t parentNode, int32_t from, std::wstring_view name) const;

    /// Turns an element written as "<a/>" into "<a>" … "</a>" so it can take content.
    void OpenEmptyElement(int32_t element);

    WideString Render() const;
    void Clear();
    void Parse();  // MarkupParse.cpp

    /// Records that an operation failed for want of memory (or a text too long to hold); with
    /// `clearDocument` the half-built document is dropped. Never throws.
    void Failed(const std::exception& error, bool clearDocument) noexcept;

    void Log(std::wstring_view event,
             std::vector<std::pair<WideString, WideString>> attributes = {});
    void ParseError(std::wstring_view event, size_t offset, std::wstring_view tagName = {});
};
