// MarkupParse.cpp — builds the node tree of a document text in one pass, without recursion (the
// nesting may be as deep as the text allows) and in time linear in the text, whatever it holds.
// A piece of markup that cannot be read is recorded as a parse error and kept as an unreadable
// node; parsing goes on after it, so the rest of the document is still indexed.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "markup/MarkupDocumentImpl.h"
#include "markup/MarkupEscape.h"

using markup_detail::kNone;
using markup_detail::NodeKind;
using markup_detail::Piece;

namespace {

constexpr size_t kNotFound = std::wstring_view::npos;

// Parse errors beyond this many are counted but not logged, so that a damaged file cannot fill
// memory with log entries.
constexpr size_t kMaxLoggedErrors = 100;

// Position of the ">" that ends a start tag whose name begins at `from`. Quoted values may hold
// ">", but no "<" may appear anywhere in a tag; at one the tag is unterminated and `stop` says
// where the next markup begins.
size_t FindStartTagEnd(std::wstring_view text, size_t from, size_t& stop) {
    const size_t n = text.size();
    for (size_t i = from; i < n; ++i) {
        const wchar_t c = text[i];
        if (c == L'>') return i;
        if (c == L'<') {
            stop = i;
            return kNotFound;
        }
        if (c == L'"' || c == L'\'') {
            size_t j = i + 1;
            while (j < n && text[j] != c && text[j] != L'<') ++j;
            if (j >= n || text[j] == L'<') {
                stop = j;
                return kNotFound;
            }
            i = j;
        }
    }
    stop = n;
    return kNotFound;
}

// Position of the ">" that ends a document type declaration starting at `from`, skipping quoted
// literals, and in the internal subset ("[" … "]") its comments and processing instructions.
size_t FindDocTypeEnd(std::wstring_view text, size_t from) {
    const size_t n = text.size();
    size_t depth = 0;
    for (size_t i = from; i < n; ++i) {
        const wchar_t c = text[i];
        if (c == L'"' || c == L'\'') {
            i = text.find(c, i + 1);
            if (i == kNotFound) return kNotFound;
        } else if (c == L'[') {
            ++depth;
        } else if (c == L']') {
            if (depth > 0) --depth;
        } else if (depth > 0 && text.substr(i, 4) == L"<!--") {
            i = text.find(L"-->", i + 4);
            if (i == kNotFound) return kNotFound;
            i += 2;
        } else if (depth > 0 && text.substr(i, 2) == L"<?") {
            i = text.find(L"?>", i + 2);
            if (i == kNotFound) return kNotFound;
            i += 1;
        } else if (c == L'>' && depth == 0) {
            return i;
        }
    }
    return kNotFound;
}

// The constructs read as one leaf from their opening to their closing text. The document type's
// end is found by FindDocTypeEnd (its close is left empty); "<!" alone comes after these.
struct DelimitedLeaf {
    std::wstring_view open;
    std::wstring_view close;
    NodeKind kind;
    std::wstring_view error;  // logged when the close is missing
};
constexpr DelimitedLeaf kDelimitedLeaves[] = {
    {L"<!--", L"-->", NodeKind::kComment, L"comment_tag_syntax"},
    {L"<![CDATA[", L"]]>", NodeKind::kCData, L"cdata_section_syntax"},
    {L"<!DOCTYPE", L"", NodeKind::kDocType, L"doctype_tag_syntax"},
    {L"<?", L"?>", NodeKind::kInstruction, L"unterminated_tag_syntax"},
};

const DelimitedLeaf* DelimitedLeafAt(std::wstring_view rest) {
    for (const DelimitedLeaf& leaf : kDelimitedLeaves)
        if (rest.starts_with(leaf.open)) return &leaf;
    return nullptr;
}

// One past the end of the delimited leaf opening at `at`; kNotFound when it is never closed.
size_t DelimitedLeafEnd(std::wstring_view text, size_t at, const DelimitedLeaf& leaf) {
    const size_t from = at + leaf.open.size();
    const size_t close =
        leaf.close.empty() ? FindDocTypeEnd(text, from) : text.find(leaf.close, from);
    if (close == kNotFound) return kNotFound;
    return close + (leaf.close.empty() ? 1 : leaf.close.size());
}

}  // namespace

void MarkupDocument::Impl::ParseError(std::wstring_view event, size_t offset,
                                      std::wstring_view tagName) {
    wellFormed = false;
    if (parseErrors++ >= kMaxLoggedErrors) return;
    std::vector<std::pair<WideString, WideString>> attributes{{L"offset", std::to_wstring(offset)}};
    if (!tagName.empty()) attributes.emplace_back(L"tagname", WideString(tagName));
    Log(event, std::move(attributes));
}

void MarkupDocument::Impl::Parse() {
    WideString keep = std::move(source);
    Clear();
    source = std::move(keep);
    wellFormed = true;
    parseErrors = 0;

    const std::wstring_view text = source;
    const size_t n = text.size();
    // Most markup gives one node and the text before it another; reserving about that many
    // spares a large document the copies of a growing vector.
    const size_t markup = static_cast<size_t>(std::count(text.begin(), text.end(), L'<'));
    nodes.reserve(markup + markup / 2 + 2);
    std::vector<int32_t> open;  // open elements, innermost last
    // How many open elements carry each name, so that an end tag without a start is known at
    // once instead of by searching the whole stack.
    std::unordered_map<std::wstring_view, size_t> openNames;

    const auto current = [&] { return open.empty() ? 0 : open.back(); };
    const auto addLeaf = [&](NodeKind kind, size_t begin, size_t end) {
        // Text and unreadable pieces next to each other become one node, so that a damaged text
        // such as "< < < …" costs no more nodes than a sound one.
        const bool loose = kind == NodeKind::kText || kind == NodeKind::kUnreadable;
        const int32_t last = nodes[current()].lastChild;
        if (loose && last != kNone) {
            Node& previous = nodes[last];
            const bool looseBefore =
                previous.kind == NodeKind::kText || previous.kind == NodeKind::kUnreadable;
            if (looseBefore && previous.start.offset + previous.start.length == begin) {
                previous.start.length += static_cast<uint32_t>(end - begin);
                if (kind == NodeKind::kUnreadable) previous.kind = NodeKind::kUnreadable;
                return last;
            }
        }
        const int32_t node = NewNode(kind);
        nodes[node].start = Piece{static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin)};
        Append(current(), node);
        return node;
    };

    size_t pos = 0;
    while (pos < n) {
        const size_t lt = text.find(L'<', pos);
        if (lt == kNotFound) {
            addLeaf(NodeKind::kText, pos, n);
            break;
        }
        if (lt > pos) addLeaf(NodeKind::kText, pos, lt);
        const std::wstring_view rest = text.substr(lt);

        if (const DelimitedLeaf* leaf = DelimitedLeafAt(rest)) {
            const size_t end = DelimitedLeafEnd(text, lt, *leaf);
            if (end == kNotFound) {
                ParseError(leaf->error, lt);
                addLeaf(NodeKind::kUnreadable, lt, n);
                break;
            }
            addLeaf(leaf->kind, lt, end);
            pos = end;
        } else if (rest.starts_with(L"<!")) {
            ParseError(L"exclamation_tag_syntax", lt);
            const size_t stop = text.find_first_of(L"<>", lt + 2);
            const size_t end = stop == kNotFound ? n : text[stop] == L'>' ? stop + 1 : stop;
            addLeaf(NodeKind::kUnreadable, lt, end);
            pos = end;
        } else if (rest.starts_with(L"</")) {
            const size_t stop = text.find_first_of(L"<>", lt + 2);
            if (stop == kNotFound || text[stop] == L'<') {
                const size_t end = stop == kNotFound ? n : stop;
                ParseError(L"unterminated_tag_syntax", lt,
                           markup_detail::TagNameOf(text.substr(lt, end - lt)));
                addLeaf(NodeKind::kUnreadable, lt, end);
                pos = end;
                continue;
            }
            const std::wstring_view name = markup_detail::TagNameOf(text.substr(lt, stop - lt));
            const auto counted = openNames.find(name);
            if (counted == openNames.end() || counted->second == 0) {
                ParseError(L"lone_end_tag", lt, name);
                addLeaf(NodeKind::kUnreadable, lt, stop + 1);
            } else {
                // Close the elements opened since the matching start tag; each of them was never
                // ended, and what followed its start tag stays inside it.
                for (;;) {
                    const int32_t top = open.back();
                    open.pop_back();
                    const std::wstring_view topName = TagName(top);
                    --openNames[topName];
                    if (topName == name) {
                        nodes[top].end =
                            Piece{static_cast<uint32_t>(lt), static_cast<uint32_t>(stop + 1 - lt)};
                        break;
                    }
                    ParseError(L"unended_start_tag", nodes[top].start.offset, topName);
                }
            }
            pos = stop + 1;
        } else if (lt + 1 < n && !IsNameEnd(text[lt + 1])) {
            size_t stop = n;
            const size_t close = FindStartTagEnd(text, lt + 1, stop);
            if (close == kNotFound) {
                ParseError(L"unterminated_tag_syntax", lt,
                           markup_detail::TagNameOf(text.substr(lt, stop - lt)));
                addLeaf(NodeKind::kUnreadable, lt, stop);
                pos = stop;
                continue;
            }
            const int32_t element = addLeaf(NodeKind::kElement, lt, close + 1);
            nodes[element].selfClosing = text[close - 1] == L'/';
            if (!nodes[element].selfClosing) {
                open.push_back(element);
                ++openNames[TagName(element)];
            }
            pos = close + 1;
        } else {
            ParseError(L"first_tag_syntax", lt);
            addLeaf(NodeKind::kUnreadable, lt, lt + 1);
            pos = lt + 1;
        }
    }

    for (auto it = open.rbegin(); it != open.rend(); ++it)
        ParseError(L"unended_start_tag", nodes[*it].start.offset, TagName(*it));

    int32_t root = kNone;
    for (int32_t node = nodes[0].firstChild; node != kNone; node = nodes[node].next) {
        if (nodes[node].kind != NodeKind::kElement) continue;
        if (root == kNone) {
            root = node;
        } else {
            ParseError(L"root_has_sibling", nodes[node].start.offset, TagName(node));
            break;
        }
    }
    if (root == kNone) ParseError(L"no_root_element", n);

    edited = false;
    parent = 0;
    main = child = kNone;
}
