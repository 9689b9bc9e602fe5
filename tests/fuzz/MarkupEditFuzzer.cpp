// Fuzz target: building a document with the edits the exchange writers use (elements, attributes,
// text and CDATA content, entering and leaving, searching), in any order and with any names and
// texts. What SaveFile writes must be well formed to libxml2 and hold the same tree, and every
// value set must read back as it was given (characters XML cannot hold become U+FFFD).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <map>
#include <memory>

#include "FuzzSupport.h"
#include "base/TextConvert.h"
#include "markup/MarkupDocument.h"
#include "markup/MarkupEscape.h"
#include "tests/markup/LibxmlJudge.h"

namespace {

// Content as it reads back: what XML cannot hold is U+FFFD; everything else, carriage returns in
// CDATA too (they are written between sections as references), comes back as given.
WideString AsRead(const WideString& text) {
    return ReplaceNonXmlCharacters(text);
}

// libxml2's element `expected` against the main element of `doc`, then their children in order.
void Compare(xmlDoc* xml, const xmlNode* expected, MarkupDocument& doc, const WideString& where) {
    const WideString name = QualifiedName(expected->name, expected->ns);
    const WideString path = where + L"/" + name;
    FUZZ_CHECK(doc.GetTagName() == name, path);
    FUZZ_CHECK(AttributesOf(doc) == AttributesOf(xml, expected), path);
    bool leaf = true;
    for (const xmlNode* c = expected->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) leaf = false;
    if (leaf) FUZZ_CHECK(doc.GetElementText() == Owned(xmlNodeGetContent(expected)), path);
    FUZZ_CHECK(doc.EnterElement(), path);
    for (const xmlNode* c = expected->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        FUZZ_CHECK(doc.FindElement(), path + L" lacks " + Wide(c->name));
        Compare(xml, c, doc, path);
    }
    FUZZ_CHECK(!doc.FindElement(), path + L" has more elements");
    FUZZ_CHECK(doc.LeaveElement(), path);
}

const wchar_t* const kNames[] = {L"profile", L"item",  L"keyitems", L"macroinfo", L"macroitems",
                                 L"name",    L"value", L"b-c.d",    L"_x",        L"名前",
                                 L"Ж·1",     L"a:b",   L"xmlns:p",  L"p:q"};

WideString Name(FuzzInput& input) {
    return input.Byte() < 200 ? WideString(kNames[input.Pick(std::size(kNames))]) : input.Text(6);
}

void Silent(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        xmlSetGenericErrorFunc(nullptr, Silent);
        return true;
    }();
    (void)quiet;
    FuzzInput input(data, size);
    MarkupDocument doc;
    doc.SetText(input.Flag() ? L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" : L"");
    doc.SetDocumentFlags(static_cast<int>(input.Pick(4)));
    FUZZ_CHECK(doc.AddElement(L"root"));
    FUZZ_CHECK(doc.EnterElement());
    int depth = 0;  // levels entered below the root, which is never left
    // References copied as the caller wrote them may name entities no document declares; the
    // caller vouches for them, so a document built with them is not held to libxml2.
    bool keptEntities = false;

    for (int step = 0; step < 256 && !input.Empty(); ++step) {
        switch (input.Pick(10)) {
            case 0: {
                const WideString name = Name(input);
                const WideString content = input.Text(24);
                const int flags = static_cast<int>(input.Pick(4));
                const bool added = doc.AddElement(name, content, flags);
                FUZZ_CHECK(added == IsMarkupName(name), name);
                if (!added) break;
                FUZZ_CHECK(doc.GetTagName() == name, name);
                if (flags & MarkupDocument::kKeepEntities) {
                    keptEntities = true;
                } else {
                    FUZZ_CHECK(
                        doc.GetElementText() == AsRead(content),
                        L"wrote \"" + content + L"\", read \"" + doc.GetElementText() + L"\"");
                }
                break;
            }
            case 1: {
                const WideString name = Name(input);
                const WideString value = input.Text(24);
                const bool hasMain = !doc.GetTagName().empty();
                const bool set = doc.SetAttribute(name, value);
                FUZZ_CHECK(set == (hasMain && IsMarkupName(name)), name);
                if (set)
                    FUZZ_CHECK(
                        doc.GetAttribute(name) == ReplaceNonXmlCharacters(value),
                        name + L"=\"" + value + L"\" reads \"" + doc.GetAttribute(name) + L"\"");
                break;
            }
            case 2: {
                const WideString name = Name(input);
                const int value = static_cast<int>(input.Range(INT_MIN, INT_MAX));
                if (doc.SetAttribute(name, value))
                    FUZZ_CHECK(doc.GetAttribute(name) == std::to_wstring(value), name);
                break;
            }
            case 3:
                if (doc.EnterElement()) ++depth;
                break;
            case 4:
                if (depth > 0) {
                    FUZZ_CHECK(doc.LeaveElement());
                    --depth;
                }
                break;
            case 5:
                doc.FindElement(input.Flag() ? WideString() : Name(input));
                break;
            case 6: {
                const WideString text = input.Text(24);
                const int flags = input.Flag() ? MarkupDocument::kCData : 0;
                if (doc.SetElementText(text, flags))
                    FUZZ_CHECK(doc.GetElementText() == AsRead(text), text);
                break;
            }
            case 7:
                doc.ResetPosition();
                FUZZ_CHECK(doc.FindElement(L"root") && doc.EnterElement());
                depth = 0;
                break;
            case 8:
                doc.FindChildElement(input.Flag() ? WideString() : Name(input));
                break;
            default:
                FUZZ_CHECK(doc.ParseText(), doc.GetResult());
                doc.FindElement(L"root");
                FUZZ_CHECK(doc.EnterElement());
                depth = 0;
                break;
        }
    }

    const std::string path = ScratchPath("built.xml");
    FUZZ_CHECK(doc.SaveFile(FromUtf8(path)), doc.GetResult());
    FUZZ_CHECK(!doc.HasResult(L"conversion_loss"), doc.GetResult());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};

    MarkupDocument again;
    FUZZ_CHECK(again.SetText(doc.GetText()), again.GetResult());
    if (keptEntities) return 0;
    xmlParserCtxt* context = xmlNewParserCtxt();
    XmlDoc xml(xmlCtxtReadMemory(
        context, bytes.data(), static_cast<int>(bytes.size()), "built.xml", nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    const bool namespacesWellFormed = context->nsWellFormed;
    xmlFreeParserCtxt(context);
    FUZZ_CHECK(xml != nullptr, "libxml2 refuses what we wrote:\n" + bytes);
    // The document knows no namespaces: a prefix never declared or an empty namespace name is
    // well-formed XML, which libxml2 reads with names and attributes of its own making, so the
    // trees are compared only where the namespaces are sound too.
    if (!namespacesWellFormed) return 0;
    again.ResetPosition();
    FUZZ_CHECK(again.FindElement());
    Compare(xml.get(), xmlDocGetRootElement(xml.get()), again, L"");
    return 0;
}
