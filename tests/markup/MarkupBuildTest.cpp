// Building documents: the layout of added elements, attribute and text escaping, CDATA, and the
// edits readers see at once without parsing again.
#include <gtest/gtest.h>

#include "markup/MarkupDocument.h"

namespace {

const wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

}  // namespace

// The declaration is set as text first, so the added profile element follows it, and each added
// tag ends with a CRLF line break. Attribute values escape quote, ampersand, angle brackets and
// apostrophe as entities. Setting key_code a second time keeps its place before macro_desc. The
// value then survives ParseText unescaped.
TEST(MarkupBuild, ExchangeFileLayout) {
    MarkupDocument doc;
    doc.SetText(kDeclaration);
    ASSERT_TRUE(doc.AddElement(L"profile"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"profileinfo"));
    ASSERT_TRUE(doc.SetAttribute(L"name", L"Game \"A\" & <B>"));
    ASSERT_TRUE(doc.AddElement(L"keyitems"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"item"));
    ASSERT_TRUE(doc.SetAttribute(L"key_code", 4));
    ASSERT_TRUE(doc.SetAttribute(L"macro_desc", L"it's"));
    ASSERT_TRUE(doc.SetAttribute(L"key_code", -12));  // set again: replaced in place
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetText(), std::wstring(kDeclaration) +
                                 L"<profile>\r\n"
                                 L"<profileinfo name=\"Game &quot;A&quot; &amp; &lt;B&gt;\"/>\r\n"
                                 L"<keyitems>\r\n"
                                 L"<item key_code=\"-12\" macro_desc=\"it&apos;s\"/>\r\n"
                                 L"</keyitems>\r\n"
                                 L"</profile>\r\n");
    // Parsing the built text again shows it is well formed, and lets the following lookups read
    // the escaped name back through the parser rather than from the edit.
    EXPECT_TRUE(doc.ParseText());
    ASSERT_TRUE(doc.FindElement(L"profile") && doc.EnterElement() &&
                doc.FindElement(L"profileinfo"));
    EXPECT_EQ(doc.GetAttribute(L"name"), L"Game \"A\" & <B>");
}

// Flag 0 breaks lines with CRLF after every tag, except inside a text-only element such as d.
// kNoLineBreaks drops those breaks, and kSpaceBeforeSlash writes "<a />" for empty elements.
TEST(MarkupBuild, LayoutFlagsAndInsertionPlace) {
    struct Case {
        int flags;
        const wchar_t* expected;
    };
    // a, then c, then b inserted after a (the main element), then d under b.
    const Case cases[] = {
        {0, L"<r>\r\n<a/>\r\n<b>\r\n<d>text</d>\r\n</b>\r\n<c/>\r\n</r>"},
        {MarkupDocument::kNoLineBreaks, L"<r><a/><b><d>text</d></b><c/></r>"},
        {MarkupDocument::kSpaceBeforeSlash | MarkupDocument::kNoLineBreaks,
         L"<r><a /><b><d>text</d></b><c /></r>"},
    };
    for (const auto& c : cases) {
        MarkupDocument doc;
        doc.SetDocumentFlags(c.flags);
        doc.SetText(L"<r/>");
        ASSERT_TRUE(doc.FindElement(L"r") && doc.EnterElement());
        ASSERT_TRUE(doc.AddElement(L"a"));
        ASSERT_TRUE(doc.AddElement(L"c"));
        // FindElement searches forward from the current element c, so reaching a needs a reset.
        ASSERT_TRUE(doc.FindElement(L"a") == false);  // forward only: a lies before c
        // After the reset, the path r, enter, a makes a the main element again.
        doc.ResetPosition();
        ASSERT_TRUE(doc.FindElement(L"r") && doc.EnterElement() && doc.FindElement(L"a"));
        // AddElement inserts right after the main element, not at the end of the parent, so b
        // lands between a and c.
        ASSERT_TRUE(doc.AddElement(L"b"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.AddElement(L"d", L"text"));
        EXPECT_EQ(doc.GetText(), c.expected) << c.flags;
        EXPECT_TRUE(doc.ParseText());
    }
}

// Each refused name is empty, holds a space or a markup character, or starts with a digit or
// hyphen. Both calls must answer false for it. The accepted names show that dots, underscores,
// colons, non-Latin letters and an inner hyphen pass.
TEST(MarkupBuild, RefusesNamesThatWouldBreakTheDocument) {
    MarkupDocument doc;
    doc.SetText(L"<r/>");
    ASSERT_TRUE(doc.FindElement(L"r"));
    for (const wchar_t* name :
         {L"", L"a b", L"a>", L"1st", L"-x", L"a&b", L"a\"", L"a=b", L"a/b"}) {
        EXPECT_FALSE(doc.SetAttribute(name, L"v")) << name;
        EXPECT_FALSE(doc.AddElement(name)) << name;
    }
    for (const wchar_t* name : {L"device.info", L"fn_layer", L"x:y", L"名前", L"a-1"})
        EXPECT_TRUE(doc.SetAttribute(name, L"v")) << name;
    EXPECT_TRUE(doc.ParseText());
}

// The contents hold "]]>" sequences that would end a CDATA section early, a lone CR, both quote
// kinds, and characters beyond Latin. Each is read back straight after the edit, without parsing
// again, and once more after ParseText, in plain text and as CDATA.
TEST(MarkupBuild, TextAndCDataContentReadBackUnchanged) {
    const std::wstring contents[] = {
        L"plain",
        L"a < b && c > d",
        L"]]>",
        L"x]]>y]]>z",
        L"]]]]>>",
        L"line\r\nend\rcr",
        L"tab\tand \"quotes\" 'too'",
        L"emoji \U0001F3AE 配置",
    };
    for (int flags : {0, int(MarkupDocument::kCData)}) {
        for (const auto& content : contents) {
            MarkupDocument doc;
            doc.SetText(L"<r/>");
            ASSERT_TRUE(doc.FindElement() && doc.EnterElement());
            ASSERT_TRUE(doc.AddElement(L"t", content, flags));
            EXPECT_EQ(doc.GetElementText(), content) << flags;
            ASSERT_TRUE(doc.ParseText()) << doc.GetText();
            ASSERT_TRUE(doc.FindElement() && doc.EnterElement() && doc.FindElement(L"t"));
            EXPECT_EQ(doc.GetElementText(), content) << flags << " " << doc.GetText();
        }
    }
    MarkupDocument doc;
    doc.SetText(L"<r/>");
    ASSERT_TRUE(doc.FindElement() && doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"t", L"a]]>b", MarkupDocument::kCData));
    // "a]]>b" is split over two CDATA sections, the first ending in "]]" and the second starting
    // with ">". This way no section ever contains "]]>".
    EXPECT_NE(doc.GetText().find(L"<t><![CDATA[a]]]]><![CDATA[>b]]></t>"), std::wstring::npos);
}

// With kKeepEntities, well-formed references such as &amp; and &#169; are copied as they are. A
// bare &, "&x y;" and "&;" are not references, so each gets its & escaped. Without the flag,
// "&amp;" is escaped as text and becomes "&amp;amp;".
TEST(MarkupBuild, KeepEntitiesCopiesOnlyWellFormedReferences) {
    MarkupDocument doc;
    doc.SetDocumentFlags(MarkupDocument::kNoLineBreaks);
    doc.SetText(L"<r/>");
    ASSERT_TRUE(doc.FindElement() && doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"k", L"&amp; &#169; & &x y; &;", MarkupDocument::kKeepEntities));
    ASSERT_TRUE(doc.AddElement(L"e", L"&amp;"));
    EXPECT_EQ(doc.GetText(), L"<r><k>&amp; &#169; &amp; &amp;x y; &amp;;</k><e>&amp;amp;</e></r>");
}

// SetElementText only replaces the content of an element without child elements. On parent it
// answers false, and the expected text shows c still in place. On old it replaces text that held
// an entity, and kCData writes the new text as a CDATA section.
TEST(MarkupBuild, SetElementTextNeverDropsChildElements) {
    MarkupDocument doc;
    doc.SetText(L"<r><leaf/><parent><c/></parent><old>x &amp; y</old></r>");
    ASSERT_TRUE(doc.FindElement() && doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"leaf"));
    ASSERT_TRUE(doc.SetElementText(L"1 < 2"));
    ASSERT_TRUE(doc.FindElement(L"parent"));
    EXPECT_FALSE(doc.SetElementText(L"lost?"));
    ASSERT_TRUE(doc.FindElement(L"old"));
    EXPECT_EQ(doc.GetElementText(), L"x & y");
    ASSERT_TRUE(doc.SetElementText(L"new", MarkupDocument::kCData));
    EXPECT_EQ(doc.GetText(),
              L"<r><leaf>1 &lt; 2</leaf><parent><c/></parent><old><![CDATA[new]]></old></r>");
}

// NUL, the controls 0x01 and 0x1F, U+FFFE and a lone surrogate are characters XML cannot hold.
// Each one becomes U+FFFD, in an attribute, in text and in CDATA alike.
TEST(MarkupBuild, CharactersXmlCannotHoldAreReplaced) {
    MarkupDocument doc;
    doc.SetDocumentFlags(MarkupDocument::kNoLineBreaks);
    doc.SetText(L"<r/>");
    ASSERT_TRUE(doc.FindElement());
    const std::wstring bad =
        std::wstring(L"a") + L'\0' + L"\x01\x1F\xFFFE" + wchar_t(0xD800) + L"b";
    ASSERT_TRUE(doc.SetAttribute(L"v", bad));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"t", bad));
    ASSERT_TRUE(doc.AddElement(L"c", bad, MarkupDocument::kCData));
    // There are five replacement characters, one for each bad character between a and b.
    const std::wstring five(5, wchar_t(0xFFFD));
    EXPECT_EQ(doc.GetText(), L"<r v=\"a" + five + L"b\"><t>a" + five + L"b</t><c><![CDATA[a" +
                                 five + L"b]]></c></r>");
}
