// libxml2 as the outside judge: every document it accepts must give the same element tree, names,
// attribute values and leaf texts here; everything SaveFile writes must be well formed to it and
// hold exactly the texts a user typed.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <random>

#include "LibxmlJudge.h"
#include "MarkupTempFolder.h"
#include "base/TextConvert.h"
#include "markup/MarkupDocument.h"

namespace {

// NONET stops libxml2 from fetching anything over the network. NOERROR and NOWARNING keep it from
// printing for the many documents it refuses.
constexpr int kOracleOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Only element children count; text, comments and instructions do not.
bool HasElementChildren(const xmlNode* node) {
    for (const xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return true;
    return false;
}

// Compares libxml2's element `expected` with the main element of `doc`, then their children in
// order. Test documents are shallow, so recursion is fine here.
void CompareElement(xmlDoc* xml, const xmlNode* expected, MarkupDocument& doc,
                    const std::wstring& where) {
    const std::wstring name = QualifiedName(expected->name, expected->ns);
    const std::wstring path = where + L"/" + name;
    ASSERT_EQ(doc.GetTagName(), name) << path;

    // Attributes are compared as whole collections from each reader.
    EXPECT_EQ(AttributesOf(doc), AttributesOf(xml, expected)) << path;

    // Leaf text is compared only when there are no child elements. xmlNodeGetContent joins all
    // descendant text, which would not match an element with mixed content.
    if (!HasElementChildren(expected)) {
        EXPECT_EQ(doc.GetElementText(), Owned(xmlNodeGetContent(expected))) << path;
    }

    // Entering, then one FindElement per libxml2 child in order, pairs the children up one to one.
    // LeaveElement returns to this element, so the caller's next FindElement moves on to the
    // sibling.
    ASSERT_TRUE(doc.EnterElement()) << path;
    for (const xmlNode* c = expected->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        ASSERT_TRUE(doc.FindElement()) << path << " lacks " << Wide(c->name);
        CompareElement(xml, c, doc, path);
    }
    EXPECT_FALSE(doc.FindElement()) << path << " has more elements";
    ASSERT_TRUE(doc.LeaveElement()) << path;
}

// Both read `bytes` (a whole file) the same way, and libxml2 accepts it. With a folder the bytes
// go through a file and LoadFile; without one (UTF-8 only) through SetText, which spares the many
// generated documents the file system.
void ExpectSameTree(const MarkupTempFolder* folder, const std::string& bytes,
                    const std::string& label) {
    SCOPED_TRACE(label);
    // With no encoding given, libxml2 detects it from the mark or declaration, as LoadFile must.
    XmlDoc xml(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "oracle.xml", nullptr,
                             kOracleOptions));
    // ASSERT only leaves this helper, so loops in the callers stop on HasFailure.
    ASSERT_TRUE(xml) << "libxml2 refuses the test document";
    MarkupDocument doc;
    if (folder) {
        folder->Write("oracle.xml", bytes);
        ASSERT_TRUE(doc.LoadFile(folder->File("oracle.xml"))) << doc.GetResult();
    } else {
        ASSERT_TRUE(doc.SetText(FromUtf8(bytes))) << doc.GetResult();
    }
    ASSERT_TRUE(doc.FindElement());
    CompareElement(xml.get(), xmlDocGetRootElement(xml.get()), doc, L"");
    // No second top-level element may follow the root.
    EXPECT_FALSE(doc.FindElement());
}

// The file is read in binary mode, so marks and CR bytes stay as they are.
std::string ReadFixture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Decodes UTF-8 and writes the UTF-16 units with a mark in the chosen byte order.
std::string Utf16WithMark(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : ToUtf16(FromUtf8(utf8))) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// A random well-formed document: names from several scripts, both quote styles, references,
// line ends and tabs in values, comments, instructions, CDATA with "]]" in it, odd spacing.
class DocumentGenerator {
public:
    explicit DocumentGenerator(unsigned seed) : random_(seed) {}

    // A document is an optional declaration, an optional comment or instruction, one root element,
    // and optional trailing misc, so every output is well formed.
    std::string Make() {
        std::string out =
            Pick({"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<?xml version='1.0'?>\r\n"});
        out += Pick({"", "<!-- head -->\n", "<?pi data?>"});
        Element(out, 0);
        out += Pick({"", "\n", "<!-- tail -->", "\r\n<?end?>\n"});
        return out;
    }

private:
    std::string Pick(std::initializer_list<const char*> choices) {
        return *(choices.begin() + random_() % choices.size());
    }

    // Each start is a letter or underscore, so the name is valid. The rests add dots, hyphens,
    // digits and middle dots, which are allowed only after the first character; for example "key"
    // + ".info" + "-b" gives "key.info-b".
    std::string Name() {
        static const char* const kStarts[] = {"a", "key", "_x", "Ä", "名", "Ж", "mode"};
        static const char* const kRests[] = {"", "1", ".info", "-b", "_c", "é", "字", "·"};
        return std::string(kStarts[random_() % std::size(kStarts)]) +
               kRests[random_() % std::size(kRests)] + kRests[random_() % std::size(kRests)];
    }

    // The pieces are up to five literal or escaped parts. Tabs and line ends among them test that
    // both readers treat whitespace in attribute values the same way.
    std::string Value(char quote) {
        static const char* const kPieces[] = {
            "a",  " ",  "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#65;", "&#x1F3AE;",
            "\t", "\n", "\r\n",  ">",    "配",   "🎹",      "é",      "]]>"};
        std::string out;
        const int length = static_cast<int>(random_() % 6);
        for (int k = 0; k < length; ++k) out += kPieces[random_() % std::size(kPieces)];
        out += quote == '"' ? "'" : "\"";  // the other quote may stand as it is
        return out;
    }

    std::string Text() {
        static const char* const kPieces[] = {"text",
                                              " ",
                                              "\n",
                                              "\r\n",
                                              "&amp;",
                                              "&lt;b&gt;",
                                              "]]",
                                              "a>",
                                              "é",
                                              "&#10;",
                                              "<![CDATA[<x> & ]]>",
                                              "<!-- c -->",
                                              "<?p i?>",
                                              "\t"};
        std::string out;
        const int length = static_cast<int>(random_() % 4);
        for (int k = 0; k < length; ++k) out += kPieces[random_() % std::size(kPieces)];
        return out;
    }

    // Elements nest no deeper than depth 4. A childless element self-closes half the time, and the
    // end tag may have space or a line break before '>'.
    void Element(std::string& out, int depth) {
        const std::string name = Name();
        out += "<" + name;
        const int attributes = static_cast<int>(random_() % 4);
        for (int k = 0; k < attributes; ++k) {
            const char quote = random_() % 2 ? '"' : '\'';
            // The "at" + k prefix keeps attribute names distinct within one element, since a
            // repeated name would make the document ill formed.
            out += Pick({" ", "\n  ", "\t"}) + "at" + std::to_string(k) + Name() +
                   Pick({"=", " = "}) + quote + Value(quote) + quote;
        }
        out += Pick({"", " ", "\n"});
        const int children = depth >= 4 ? 0 : static_cast<int>(random_() % 4);
        if (children == 0 && random_() % 2) {
            out += "/>";
            return;
        }
        out += ">";
        for (int k = 0; k < children; ++k) {
            out += Text();
            Element(out, depth + 1);
        }
        out += Text() + "</" + name + Pick({">", " >", "\n>"});
    }

    std::mt19937 random_;
};

}  // namespace

// Each fixture is checked as it is, and again re-encoded as UTF-16 in both byte orders. At least
// six fixtures must be found, so an empty folder fails.
TEST(MarkupOracle, FixturesReadAsLibxml2ReadsThem) {
    const std::filesystem::path folder =
        std::filesystem::path(TESSARIN_SOURCE_DIR) / "tests/markup/fixtures";
    MarkupTempFolder temp;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = ReadFixture(entry.path());
        const std::string name = entry.path().filename().string();
        ExpectSameTree(&temp, bytes, name);
        // The UTF-8 mark is stripped first, so the re-encoded copies carry only their UTF-16 mark.
        const std::string body = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        ExpectSameTree(&temp, Utf16WithMark(body, false), name + " as UTF-16LE");
        ExpectSameTree(&temp, Utf16WithMark(body, true), name + " as UTF-16BE");
        ++count;
    }
    EXPECT_GE(count, 6);
}

TEST(MarkupOracle, GeneratedDocumentsReadAsLibxml2ReadsThem) {
    // A fixed seed repeats the same 300 documents, and the loop stops at the first failure, so the
    // log shows one failing document.
    DocumentGenerator generator(2026);
    for (int k = 0; k < 300; ++k) {
        const std::string bytes = generator.Make();
        ExpectSameTree(nullptr, bytes, "generated #" + std::to_string(k) + ":\n" + bytes);
        if (HasFailure()) break;
    }
}

// Each generated document gets one or two random inserts or deletions. Only the ones libxml2 still
// accepts are compared, and at least 300 of 3000 must remain.
TEST(MarkupOracle, DamagedDocumentsThatLibxml2StillAcceptsReadTheSame) {
    DocumentGenerator generator(7);
    std::mt19937 random(99);
    const char* const kInserts[] = {"<",         ">",  "&",        "\"",    "'",   "]]>", "<!--",
                                    "-->",       "/",  " ",        "=",     "a",   "<?",  "?>",
                                    "<![CDATA[", "</", "\xC3\xA9", "&amp;", "\r\n"};
    int accepted = 0;
    for (int k = 0; k < 3000 && !HasFailure(); ++k) {
        std::string bytes = generator.Make();
        for (int m = 1 + static_cast<int>(random() % 2); m > 0; --m) {
            // at may equal the size, so an insert can append, and an erase there removes nothing.
            const size_t at = random() % (bytes.size() + 1);
            if (random() % 2)
                bytes.insert(at, kInserts[random() % std::size(kInserts)]);
            else
                bytes.erase(at, 1 + random() % 4);
        }
        XmlDoc xml(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "m.xml", nullptr,
                                 kOracleOptions));
        if (!xml) continue;
        ++accepted;
        ExpectSameTree(nullptr, bytes, "mutation #" + std::to_string(k) + ":\n" + bytes);
    }
    EXPECT_GT(accepted, 300) << "too few damaged documents were still well formed to compare";
}

// The typed texts are saved as attribute, text and CDATA in UTF-8 and in both UTF-16 orders.
// libxml2 must find the file well formed, and both readers must return each text exactly.
TEST(MarkupOracle, SavedDocumentsHoldWhatTheUserTyped) {
    const std::wstring typed[] = {
        L"",
        L"Game \"FPS\" & 'RPG'",
        L"<script>alert(1)</script>",
        L"a]]>b",
        L"&amp; &#65; &lt; literally",
        L"C:\\Users\\me\\profile.xml",
        L"%s %d %%",
        L"配置文件 プロファイル 프로필",
        L"emoji 🎮👩‍💻🏳️‍🌈 and 𝄞",
        L"  leading and trailing  ",
        L"tab\there\nnew line\r\nwindows line",
        L"Příliš žluťoučký kůň — «ёлка» שלום",
        L"\uFEFF zero\u200Bwidth\u2028separator",
        std::wstring(10000, L'x') + L"&<>",
    };
    MarkupTempFolder folder;
    for (int flags : {0, int(MarkupDocument::kUtf16LE), int(MarkupDocument::kUtf16BE)}) {
        MarkupDocument doc;
        doc.SetText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
        ASSERT_TRUE(doc.AddElement(L"profile"));
        ASSERT_TRUE(doc.EnterElement());
        for (const auto& text : typed) {
            ASSERT_TRUE(doc.AddElement(L"item"));
            ASSERT_TRUE(doc.SetAttribute(L"name", text));
            ASSERT_TRUE(doc.SetAttribute(L"desc", text));
            ASSERT_TRUE(doc.EnterElement());
            ASSERT_TRUE(doc.AddElement(L"text", text));
            ASSERT_TRUE(doc.AddElement(L"cdata", text, MarkupDocument::kCData));
            ASSERT_TRUE(doc.LeaveElement());
        }
        const std::wstring path = folder.File("saved" + std::to_string(flags) + ".xml");
        ASSERT_TRUE(doc.SaveFile(path, flags)) << doc.GetResult();

        XmlDoc xml(xmlReadFile(ToUtf8(path).c_str(), nullptr, kOracleOptions));
        ASSERT_TRUE(xml) << "libxml2 finds the saved file not well formed (flags " << flags << ")";
        // Layout whitespace puts text nodes between items, so the loop below skips anything that
        // is not an element.
        const xmlNode* item = xmlDocGetRootElement(xml.get())->children;
        MarkupDocument back;
        ASSERT_TRUE(back.LoadFile(path)) << back.GetResult();
        ASSERT_TRUE(back.FindElement(L"profile") && back.EnterElement());
        for (const auto& text : typed) {
            while (item && item->type != XML_ELEMENT_NODE) item = item->next;
            ASSERT_TRUE(item);
            // XML normalizes literal tabs and line ends in attribute values to spaces, so this
            // equality holds only if SaveFile writes them as references.
            EXPECT_EQ(Owned(xmlGetProp(item, BAD_CAST "name")), text);
            const xmlNode* content = item->children;
            while (content && content->type != XML_ELEMENT_NODE) content = content->next;
            ASSERT_TRUE(content);
            // content is the text element, the first child element. XML also reads a literal CR as
            // a line end, so the CRLF texts come back intact only if CR was written as a
            // reference.
            EXPECT_EQ(Owned(xmlNodeGetContent(content)), text.empty() ? L"" : text);

            ASSERT_TRUE(back.FindElement(L"item"));
            EXPECT_EQ(back.GetAttribute(L"name"), text);
            EXPECT_EQ(back.GetAttribute(L"desc"), text);
            ASSERT_TRUE(back.EnterElement());
            ASSERT_TRUE(back.FindElement(L"text"));
            EXPECT_EQ(back.GetElementText(), text);
            ASSERT_TRUE(back.FindElement(L"cdata"));
            EXPECT_EQ(back.GetElementText(), text);
            ASSERT_TRUE(back.LeaveElement());
            // This advances past the current item, and the skip at the top of the loop finds the
            // next element.
            item = item->next;
        }
    }
}
