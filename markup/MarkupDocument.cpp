// MarkupDocument.cpp — the node tree, the cursor, attributes, element creation and the result log.
// Parsing is in MarkupParse.cpp, files in MarkupFile.cpp.
#include "markup/MarkupDocument.h"

#include <algorithm>

#include "markup/MarkupDocumentImpl.h"
#include "markup/MarkupEscape.h"

using markup_detail::AttributeSpan;
using markup_detail::kNone;
using markup_detail::NodeKind;
using markup_detail::Piece;

namespace markup_detail {

// Skips a leading "</" or "<" and reads up to the first name-ending character, so "</item>" and
// "<item a='1'>" both give "item". A text without "<" is read from its first character.
std::wstring_view TagNameOf(std::wstring_view tag) {
    const size_t begin = tag.size() >= 2 && tag[0] == L'<' && tag[1] == L'/' ? 2
                         : !tag.empty() && tag[0] == L'<'                    ? 1
                                                                             : 0;
    size_t end = begin;
    while (end < tag.size() && !IsNameEnd(tag[end])) ++end;
    return tag.substr(begin, end - begin);
}

// Assumes a start tag beginning with a single "<". For example, "<a b='1'>" gives 2, the position
// just past the name.
size_t FirstAttributeOffset(std::wstring_view tag) {
    return 1 + TagNameOf(tag).size();
}

// Reading is done in place, one attribute per call, because GetAttribute runs once per attribute
// of every element an import reads: listing them all each time made reading a tag quadratic.
bool NextAttribute(std::wstring_view tag, size_t& at, AttributeSpan& span) {
    const size_t n = tag.size();
    // Whether the rest of the tag from `k` is exactly the "/>" that closes an empty element.
    const auto closesEmpty = [&](size_t k) {
        return k + 2 == n && tag[k] == L'/' && tag[k + 1] == L'>';
    };
    // Each call returns at most one attribute. The loop repeats only to step over stray characters
    // that cannot start a name.
    size_t i = at;
    while (i < n) {
        while (i < n && IsMarkupSpace(tag[i])) ++i;
        // Only a "/>" that ends the whole tag closes it. A "/" anywhere else is read as part of a
        // name.
        if (i >= n || tag[i] == L'>' || closesEmpty(i)) break;
        span = AttributeSpan{};
        span.nameBegin = i;
        while (i < n && !IsMarkupSpace(tag[i]) && tag[i] != L'=' && tag[i] != L'>' &&
               tag[i] != L'"' && tag[i] != L'\'' && !closesEmpty(i))
            ++i;
        span.nameEnd = i;
        if (span.nameEnd == span.nameBegin) {  // a stray quote or "=": step over it
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && IsMarkupSpace(tag[j])) ++j;
        if (j < n && tag[j] == L'=') {
            ++j;
            while (j < n && IsMarkupSpace(tag[j])) ++j;
            // A quoted value runs to the matching quote of the same kind. The value span excludes
            // the quotes, while `end` includes the closing one. Without a closing quote, both run
            // to the end of the tag.
            if (j < n && (tag[j] == L'"' || tag[j] == L'\'')) {
                const size_t close = tag.find(tag[j], j + 1);
                span.valueBegin = j + 1;
                span.valueEnd = close == tag.npos ? n : close;
                span.end = close == tag.npos ? n : close + 1;
            } else {
                // An unquoted value ends at the first space or ">".
                span.valueBegin = j;
                while (j < n && !IsMarkupSpace(tag[j]) && tag[j] != L'>') ++j;
                span.valueEnd = span.end = j;
            }
            i = span.end;
        } else {
            // An attribute with no "=" (as in "<input checked>") gets an empty value placed at the
            // end of its name.
            span.valueBegin = span.valueEnd = span.end = span.nameEnd;
        }
        // The next call resumes from here, so walking a tag's attributes reads the tag only once.
        at = i;
        return true;
    }
    // Setting `at` to the end makes any further call return false at once.
    at = n;
    return false;
}

// Lists every attribute of a tag. GetAttributeName needs the whole list to pick one by index.
std::vector<AttributeSpan> ListAttributes(std::wstring_view tag) {
    std::vector<AttributeSpan> spans;
    size_t at = FirstAttributeOffset(tag);
    AttributeSpan span;
    while (NextAttribute(tag, at, span)) spans.push_back(span);
    return spans;
}

}  // namespace markup_detail

// ---- Impl ---------------------------------------------------------------------------------------

MarkupDocument::Impl::Impl() {
    // Clear creates node 0, the document node, so a new Impl always has a root for the cursor to
    // start at.
    Clear();
}

// The result log and the document flags are not touched here. SetText and ParseText clear the log
// themselves, just before calling this.
void MarkupDocument::Impl::Clear() {
    source.clear();
    owned.clear();
    nodes.assign(1, Node{});
    nodes[0].kind = NodeKind::kDocument;
    edited = false;
    wellFormed = false;
    parent = 0;
    main = child = kNone;
}

// An owned piece keeps its index into `owned` in `offset`. Any other piece is a slice of `source`.
std::wstring_view MarkupDocument::Impl::View(const Piece& piece) const {
    if (piece.IsOwned()) return owned[piece.offset];
    return std::wstring_view(source).substr(piece.offset, piece.length);
}

// Strings added to `owned` stay until Clear. A later Replace on an owned piece reuses its slot
// rather than adding a new one.
Piece MarkupDocument::Impl::Own(WideString text) {
    Piece piece;
    piece.length = Piece::kOwned;
    piece.offset = static_cast<uint32_t>(owned.size());
    owned.push_back(std::move(text));
    return piece;
}

// Setting `edited` makes Render rebuild the text from the nodes instead of returning `source`
// unchanged.
void MarkupDocument::Impl::Replace(Piece& piece, WideString text) {
    edited = true;
    if (piece.IsOwned())
        owned[piece.offset] = std::move(text);
    else
        piece = Own(std::move(text));
}

std::wstring_view MarkupDocument::Impl::TagName(int32_t node) const {
    if (!IsElement(node)) return {};
    return markup_detail::TagNameOf(View(nodes[node].start));
}

// Requires a positive index inside `nodes`, so the document node 0 is never an element.
bool MarkupDocument::Impl::IsElement(int32_t node) const {
    return node > 0 && static_cast<size_t>(node) < nodes.size() &&
           nodes[node].kind == NodeKind::kElement;
}

// Nodes are only ever appended, so an index stays valid until Clear. A new node is not linked
// anywhere until InsertAfter or Append places it.
int32_t MarkupDocument::Impl::NewNode(NodeKind kind) {
    nodes.emplace_back();
    nodes.back().kind = kind;
    return static_cast<int32_t>(nodes.size() - 1);
}

// Keeps the doubly linked sibling list and the parent's first and last child consistent. Passing
// kNone as `after` inserts the node as the first child.
void MarkupDocument::Impl::InsertAfter(int32_t parentNode, int32_t after, int32_t node) {
    edited = true;
    Node& p = nodes[parentNode];
    Node& n = nodes[node];
    n.parent = parentNode;
    n.previous = after;
    n.next = after == kNone ? p.firstChild : nodes[after].next;
    if (after == kNone)
        p.firstChild = node;
    else
        nodes[after].next = node;
    if (n.next == kNone)
        p.lastChild = node;
    else
        nodes[n.next].previous = node;
}

// For a parent with no children, lastChild is kNone, so the node becomes its only child.
void MarkupDocument::Impl::Append(int32_t parentNode, int32_t node) {
    InsertAfter(parentNode, nodes[parentNode].lastChild, node);
}

// The node keeps its slot in `nodes` and its own children. It is only detached from its parent and
// siblings.
void MarkupDocument::Impl::Unlink(int32_t node) {
    edited = true;
    Node& n = nodes[node];
    Node& p = nodes[n.parent];
    if (n.previous == kNone)
        p.firstChild = n.next;
    else
        nodes[n.previous].next = n.next;
    if (n.next == kNone)
        p.lastChild = n.previous;
    else
        nodes[n.next].previous = n.previous;
    n.parent = n.previous = n.next = kNone;
}

// The search starts after `from`, or at the first child when `from` is kNone. Only element nodes
// match, and an empty name matches any element.
int32_t MarkupDocument::Impl::FindElement(int32_t parentNode, int32_t from,
                                          std::wstring_view name) const {
    for (int32_t n = from == kNone ? nodes[parentNode].firstChild : nodes[from].next; n != kNone;
         n = nodes[n].next) {
        if (nodes[n].kind == NodeKind::kElement && (name.empty() || TagName(n) == name)) return n;
    }
    return kNone;
}

void MarkupDocument::Impl::OpenEmptyElement(int32_t element) {
    Node& node = nodes[element];
    if (!node.selfClosing) return;
    WideString tag(View(node.start));
    // "<a b='1' />" becomes "<a b='1'>": drop the slash and the space before it.
    size_t cut = tag.size() - 2;
    while (cut > 1 && IsMarkupSpace(tag[cut - 1])) --cut;
    // For "<a b='1' />" (11 characters), cut starts at 9 on the "/", steps back over the space to
    // 8, and the tag becomes "<a b='1'>".
    tag.replace(cut, tag.npos, L">");
    const WideString endTag = L"</" + WideString(TagName(element)) + L">";
    node.selfClosing = false;
    // Both pieces become owned, so the start and end tags now come from `owned` rather than
    // `source`.
    Replace(node.start, std::move(tag));
    Replace(node.end, endTag);
}

WideString MarkupDocument::Impl::Render() const {
    // Without edits the text is returned exactly as set or loaded, so an untouched document keeps
    // its original bytes.
    if (!edited) return source;
    WideString out;
    out.reserve(source.size());
    // A walk without recursion: a document may nest as deep as its text allows.
    int32_t n = nodes[0].firstChild;
    // Each node's start piece is written on the way down. The end piece is written once the node
    // has no more children, then the walk moves to the next sibling, or climbs and closes each
    // parent in turn.
    while (n != kNone) {
        out.append(View(nodes[n].start));
        if (nodes[n].firstChild != kNone) {
            n = nodes[n].firstChild;
            continue;
        }
        for (;;) {
            out.append(View(nodes[n].end));
            if (nodes[n].next != kNone) {
                n = nodes[n].next;
                break;
            }
            n = nodes[n].parent;
            // Reaching the document node (index 0) ends the walk; its own pieces are never
            // written.
            if (n <= 0) {
                n = kNone;
                break;
            }
        }
    }
    return out;
}

void MarkupDocument::Impl::Log(std::wstring_view event,
                               std::vector<std::pair<WideString, WideString>> attributes) {
    log.push_back(ResultEntry{WideString(event), std::move(attributes)});
}

// Called from the catch handlers, so it must not throw itself. The exception text is widened
// character by character into the "msg" attribute.
void MarkupDocument::Impl::Failed(const std::exception& error, bool clearDocument) noexcept {
    try {
        if (clearDocument) Clear();
        const std::string what = error.what();
        Log(L"memory_error", {{L"msg", WideString(what.begin(), what.end())}});
    } catch (...) {
        // Nothing more can be recorded; the result of the operation still says it failed.
    }
}

// ---- MarkupDocument -----------------------------------------------------------------------------

WideString MarkupDocument::ResultEntry::Get(std::wstring_view name) const {
    // Returns the first attribute with that name.
    for (const auto& [key, value] : attributes)
        if (key == name) return value;
    return WideString();
}

MarkupDocument::MarkupDocument() : impl_(std::make_unique<Impl>()) {}
MarkupDocument::~MarkupDocument() = default;
// A copy gets its own Impl. A moved-from document has a null impl_, which is why every member
// checks impl_ first.
MarkupDocument::MarkupDocument(const MarkupDocument& other)
    : impl_(std::make_unique<Impl>(*other.impl_)) {}
MarkupDocument& MarkupDocument::operator=(const MarkupDocument& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
MarkupDocument::MarkupDocument(MarkupDocument&&) noexcept = default;
MarkupDocument& MarkupDocument::operator=(MarkupDocument&&) noexcept = default;

// The log is cleared first, so afterwards it holds only what this call recorded.
bool MarkupDocument::SetText(const WideString& text) try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->log.clear();
    impl_->Clear();
    // Piece offsets are uint32_t, so the text must fit below that range.
    if (text.size() >= UINT32_MAX) {
        impl_->Log(L"truncation_error", {{L"length", std::to_wstring(text.size())},
                                         {L"msg", L"text too long for a document"}});
        return false;
    }
    impl_->source = text;
    const size_t before = impl_->source.size();
    std::erase(impl_->source, L'\0');
    if (impl_->source.size() != before)
        impl_->Log(L"nulls_removed", {{L"count", std::to_wstring(before - impl_->source.size())}});
    // Parse sets wellFormed and builds the node index from `source`.
    impl_->Parse();
    return impl_->wellFormed;
} catch (const std::exception& error) {
    if (impl_) impl_->Failed(error, true);
    return false;
}

WideString MarkupDocument::GetText() const try {
    return impl_ ? impl_->Render() : WideString();
} catch (const std::exception&) {
    return WideString();
}

bool MarkupDocument::ParseText() try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->log.clear();
    // After edits, the edited text is rendered into a fresh `source` before reparsing. The new
    // index then refers to text that contains every edit, and the owned strings are dropped.
    if (impl_->edited) {
        WideString text = impl_->Render();
        impl_->Clear();
        impl_->source = std::move(text);
    }
    impl_->Parse();
    return impl_->wellFormed;
} catch (const std::exception& error) {
    if (impl_) impl_->Failed(error, true);
    return false;
}

bool MarkupDocument::IsWellFormed() const {
    return impl_ && impl_->wellFormed;
}

void MarkupDocument::SetDocumentFlags(int flags) {
    if (impl_) impl_->documentFlags = flags;
}

int MarkupDocument::GetDocumentFlags() const {
    return impl_ ? impl_->documentFlags : 0;
}

// The search starts after the current main element, so repeated calls with the same name step
// through the matching siblings in order.
bool MarkupDocument::FindElement(std::wstring_view name) {
    if (!impl_) return false;
    const int32_t found = impl_->FindElement(impl_->parent, impl_->main, name);
    if (found == kNone) return false;
    impl_->main = found;
    impl_->child = kNone;
    return true;
}

bool MarkupDocument::FindChildElement(std::wstring_view name) {
    if (!impl_ || impl_->main == kNone) return false;
    const int32_t found = impl_->FindElement(impl_->main, impl_->child, name);
    if (found == kNone) return false;
    impl_->child = found;
    return true;
}

// The former main element becomes the parent, so the next FindElement searches among its children
// from the first one.
bool MarkupDocument::EnterElement() {
    if (!impl_ || impl_->main == kNone) return false;
    impl_->parent = impl_->main;
    impl_->main = impl_->child = kNone;
    return true;
}

// A parent of 0 means the top level. For example, after entering A and finding B, leaving makes A
// the main element and B the child position.
bool MarkupDocument::LeaveElement() {
    if (!impl_ || impl_->parent == 0) return false;
    impl_->child = impl_->main;
    impl_->main = impl_->parent;
    // The new parent is read from the tree, so this call needs no stack of earlier positions.
    impl_->parent = impl_->nodes[impl_->parent].parent;
    return true;
}

void MarkupDocument::ResetPosition() {
    if (!impl_) return;
    impl_->parent = 0;
    impl_->main = impl_->child = kNone;
}

WideString MarkupDocument::GetTagName() const try {
    return impl_ ? WideString(impl_->TagName(impl_->main)) : WideString();
} catch (const std::exception&) {
    return WideString();
}

WideString MarkupDocument::GetChildTagName() const try {
    return impl_ ? WideString(impl_->TagName(impl_->child)) : WideString();
} catch (const std::exception&) {
    return WideString();
}

// Stops at the first attribute with that name. A missing attribute and an empty value both give an
// empty result.
WideString MarkupDocument::GetAttribute(std::wstring_view name) const try {
    if (!impl_ || !impl_->IsElement(impl_->main)) return WideString();
    const std::wstring_view tag = impl_->View(impl_->nodes[impl_->main].start);
    size_t at = markup_detail::FirstAttributeOffset(tag);
    AttributeSpan span;
    while (markup_detail::NextAttribute(tag, at, span)) {
        if (tag.substr(span.nameBegin, span.nameEnd - span.nameBegin) == name)
            return ReadAttributeValue(tag.substr(span.valueBegin, span.valueEnd - span.valueBegin));
    }
    return WideString();
} catch (const std::exception&) {
    return WideString();
}

// The whole list is built on each call, so reading every name by index is quadratic in the number
// of attributes.
WideString MarkupDocument::GetAttributeName(int index) const try {
    if (!impl_ || !impl_->IsElement(impl_->main) || index < 0) return WideString();
    const std::wstring_view tag = impl_->View(impl_->nodes[impl_->main].start);
    const auto spans = markup_detail::ListAttributes(tag);
    if (static_cast<size_t>(index) >= spans.size()) return WideString();
    const AttributeSpan& span = spans[index];
    return WideString(tag.substr(span.nameBegin, span.nameEnd - span.nameBegin));
} catch (const std::exception&) {
    return WideString();
}

// The first attribute with the name is replaced from its name to its end, whatever its old
// quoting. The new value is always written in double quotes.
bool MarkupDocument::SetAttribute(std::wstring_view name, const WideString& value) try {
    if (!impl_ || !impl_->IsElement(impl_->main) || !IsMarkupName(name)) return false;
    auto& node = impl_->nodes[impl_->main];
    WideString tag(impl_->View(node.start));
    const WideString written =
        WideString(name) + L"=\"" + EscapeMarkupAttribute(value, false) + L"\"";
    bool replaced = false;
    size_t at = markup_detail::FirstAttributeOffset(tag);
    AttributeSpan span;
    while (markup_detail::NextAttribute(tag, at, span)) {
        if (std::wstring_view(tag).substr(span.nameBegin, span.nameEnd - span.nameBegin) == name) {
            tag.replace(span.nameBegin, span.end - span.nameBegin, written);
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // After the last attribute, before any space and the closing ">" or "/>".
        size_t at = tag.size() - (node.selfClosing ? 2 : 1);
        while (at > 1 && IsMarkupSpace(tag[at - 1])) --at;
        tag.insert(at, L" " + written);
    }
    // The edited tag is stored as an owned piece, and the document is marked edited.
    impl_->Replace(node.start, std::move(tag));
    return true;
} catch (const std::exception&) {
    return false;
}

bool MarkupDocument::SetAttribute(std::wstring_view name, int value) try {
    return SetAttribute(name, std::to_wstring(value));
} catch (const std::exception&) {
    return false;
}

namespace {

// Content as one text node, or as CDATA sections. No section may contain "]]>", so each one is
// split across two sections ("]]" ends one, ">" starts the next); and a carriage return, which any
// reader turns into a line feed inside a section, is written between sections as "&#13;".
std::vector<std::pair<NodeKind, WideString>> ContentNodes(const WideString& content, int flags) {
    std::vector<std::pair<NodeKind, WideString>> out;
    if (content.empty()) return out;
    if (!(flags & MarkupDocument::kCData)) {
        out.emplace_back(NodeKind::kText,
                         EscapeMarkupText(content, (flags & MarkupDocument::kKeepEntities) != 0));
        return out;
    }
    // Characters XML cannot hold are replaced here too; a CDATA section has no references.
    const WideString safe = ReplaceNonXmlCharacters(content);
    size_t begin = 0;
    while (begin < safe.size()) {
        // Each carriage return becomes its own text node holding a character reference, placed
        // between sections.
        if (safe[begin] == L'\r') {
            out.emplace_back(NodeKind::kText, L"&#13;");
            ++begin;
            continue;
        }
        const size_t split = safe.find(L"]]>", begin);
        const size_t cr = safe.find(L'\r', begin);
        // Cutting two characters into "]]>" leaves "]]" at the end of this section and ">" at the
        // start of the next. For example, "a]]>b" becomes sections "a]]" and ">b".
        size_t end = split == WideString::npos ? safe.size() : split + 2;
        if (cr != WideString::npos && cr < end) end = cr;
        out.emplace_back(NodeKind::kCData, L"<![CDATA[" + safe.substr(begin, end - begin) + L"]]>");
        begin = end;
    }
    return out;
}

}  // namespace

// The new element goes under the current parent, which may be the top level (node 0).
bool MarkupDocument::AddElement(std::wstring_view name, const WideString& content, int flags) try {
    if (!impl_ || !IsMarkupName(name)) return false;
    Impl& d = *impl_;
    const bool lineBreaks = !(d.documentFlags & kNoLineBreaks);
    const int32_t parent = d.parent;
    // A parent that is an empty element is first turned into start and end tags. Unless line
    // breaks are off, it also gets a line break as its first child, so the new element starts on
    // its own line.
    if (parent != 0 && d.nodes[parent].selfClosing) {
        d.OpenEmptyElement(parent);
        if (lineBreaks) {
            const int32_t lineBreak = d.NewNode(NodeKind::kText);
            d.nodes[lineBreak].start = d.Own(L"\r\n");
            d.Append(parent, lineBreak);
        }
    }
    const auto contentNodes = ContentNodes(content, flags);
    const int32_t element = d.NewNode(NodeKind::kElement);
    const WideString tagName(name);
    if (contentNodes.empty()) {
        d.nodes[element].selfClosing = true;
        d.nodes[element].start =
            d.Own(L"<" + tagName + (d.documentFlags & kSpaceBeforeSlash ? L" />" : L"/>"));
    } else {
        d.nodes[element].start = d.Own(L"<" + tagName + L">");
        d.nodes[element].end = d.Own(L"</" + tagName + L">");
        for (const auto& [kind, text] : contentNodes) {
            const int32_t node = d.NewNode(kind);
            d.nodes[node].start = d.Own(text);
            d.Append(element, node);
        }
    }
    // When there is no main element, or the main element lies under another parent, the new
    // element goes at the end of the parent's children.
    if (d.main == kNone || d.nodes[d.main].parent != parent) {
        d.Append(parent, element);
    } else {
        // After the main element and the line break that ends it.
        int32_t after = d.main;
        const int32_t next = d.nodes[after].next;
        // A whitespace-only text node right after the main element is the line break that ends it.
        // The new element goes after that node so the layout stays one element per line.
        if (next != kNone && d.nodes[next].kind == NodeKind::kText) {
            const std::wstring_view text = d.View(d.nodes[next].start);
            if (std::all_of(text.begin(), text.end(), IsMarkupSpace)) after = next;
        }
        d.InsertAfter(parent, after, element);
    }
    // This line break goes right after the new element, so a later AddElement places its element
    // after it, by the check above.
    if (lineBreaks) {
        const int32_t lineBreak = d.NewNode(NodeKind::kText);
        d.nodes[lineBreak].start = d.Own(L"\r\n");
        d.InsertAfter(parent, element, lineBreak);
    }
    // The new element becomes the main element, so the next AddElement follows it.
    d.main = element;
    d.child = kNone;
    return true;
} catch (const std::exception&) {
    return false;
}

// Only direct text and CDATA children count; text inside nested elements is ignored. A CDATA piece
// has its 9-character "<![CDATA[" and 3-character "]]>" removed before unescaping.
WideString MarkupDocument::GetElementText() const try {
    if (!impl_ || !impl_->IsElement(impl_->main)) return WideString();
    WideString out;
    for (int32_t n = impl_->nodes[impl_->main].firstChild; n != kNone; n = impl_->nodes[n].next) {
        const auto& node = impl_->nodes[n];
        const std::wstring_view text = impl_->View(node.start);
        if (node.kind == NodeKind::kText)
            out += ReadElementText(text, false);
        else if (node.kind == NodeKind::kCData)
            out += ReadElementText(text.substr(9, text.size() - 12), true);
    }
    return out;
} catch (const std::exception&) {
    return WideString();
}

bool MarkupDocument::SetElementText(const WideString& text, int flags) try {
    if (!impl_ || !impl_->IsElement(impl_->main)) return false;
    Impl& d = *impl_;
    // Any child element makes the call fail before anything is changed.
    if (d.FindElement(d.main, kNone, {}) != kNone) return false;
    if (d.nodes[d.main].selfClosing) {
        // Empty text leaves an empty element as it is and still counts as success.
        if (text.empty()) return true;
        d.OpenEmptyElement(d.main);
    }
    while (d.nodes[d.main].firstChild != kNone) d.Unlink(d.nodes[d.main].firstChild);
    for (const auto& [kind, written] : ContentNodes(text, flags)) {
        const int32_t node = d.NewNode(kind);
        d.nodes[node].start = d.Own(written);
        d.Append(d.main, node);
    }
    d.child = kNone;
    d.edited = true;
    return true;
} catch (const std::exception&) {
    return false;
}

// A static empty log lets a moved-from document still return a valid reference.
const std::vector<MarkupDocument::ResultEntry>& MarkupDocument::GetResultLog() const {
    static const std::vector<ResultEntry> kEmpty;
    return impl_ ? impl_->log : kEmpty;
}

// Each entry is written as one empty element, with its attribute values escaped.
WideString MarkupDocument::GetResult() const try {
    WideString out;
    for (const ResultEntry& entry : GetResultLog()) {
        out += L"<" + entry.event;
        for (const auto& [name, value] : entry.attributes)
            out += L" " + name + L"=\"" + EscapeMarkupAttribute(value, false) + L"\"";
        out += L"/>";
    }
    return out;
} catch (const std::exception&) {
    return WideString();
}

// Checks the events recorded by the last SetText, LoadFile, SaveFile or ParseText.
bool MarkupDocument::HasResult(std::wstring_view event) const {
    const auto& log = GetResultLog();
    return std::any_of(log.begin(), log.end(),
                       [&](const ResultEntry& e) { return e.event == event; });
}
