// Parsing: the named errors, keeping every character of a damaged text, the cursor's forward
// search, attribute reading, and nesting far deeper than any recursion could take.
#include <gtest/gtest.h>

#include <random>

#include "markup/MarkupDocument.h"

namespace {

// Every parse error a text produces, in order, as "name@offset".
std::vector<std::wstring> Errors(const MarkupDocument& doc) {
    // Each log entry's event name is joined with its "offset" value as text, so the expected lists
    // below compare plain strings and keep the order the log holds.
    std::vector<std::wstring> out;
    for (const auto& entry : doc.GetResultLog())
        out.push_back(entry.event + L"@" + entry.Get(L"offset"));
    return out;
}

}  // namespace

// Each case pairs a text with the errors it must log, in order; an empty list means the text is
// well formed.
TEST(MarkupParse, NamesEachKindOfDamage) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> errors;
    };
    // Worked offsets: "<!-- only a comment -->" is 23 characters, so the missing root is reported
    // at the end of the text; in "<a><b>" the inner element is reported first (3), then the outer
    // (0); in "<a b=\"1\" <c/></a>" the damaged start tag opens nothing, so "</a>" at 13 is a lone
    // end tag.
    const Case cases[] = {
        {L"<a/>", {}},
        {L"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ENTITY x \"]>\"> <!-- ]> "
         L"-->]>\r\n<a><![CDATA[<b>]]><!--<c>--></a>",
         {}},
        {L"<a b=\"x>y\" c='/>'>text > more</a>", {}},
        {L"", {L"no_root_element@0"}},
        {L"<!-- only a comment -->", {L"no_root_element@23"}},
        {L"<a/><b/>", {L"root_has_sibling@4"}},
        {L"<a></b></a>", {L"lone_end_tag@3"}},
        {L"<a><b></a>", {L"unended_start_tag@3"}},
        {L"<a><b>", {L"unended_start_tag@3", L"unended_start_tag@0"}},
        {L"<a>< b</a>", {L"first_tag_syntax@3"}},
        {L"<a><!-- never ends", {L"comment_tag_syntax@3", L"unended_start_tag@0"}},
        {L"<a><![CDATA[ never ends", {L"cdata_section_syntax@3", L"unended_start_tag@0"}},
        {L"<!DOCTYPE a [ <!ELEMENT a ANY>", {L"doctype_tag_syntax@0", L"no_root_element@30"}},
        {L"<a><!ELEMENT x></a>", {L"exclamation_tag_syntax@3"}},
        {L"<a b=\"1\" <c/></a>", {L"unterminated_tag_syntax@0", L"lone_end_tag@13"}},
        {L"<a><?pi never ends", {L"unterminated_tag_syntax@3", L"unended_start_tag@0"}},
        {L"<a></a", {L"unterminated_tag_syntax@3", L"unended_start_tag@0"}},
    };
    // SetText answers true exactly when nothing was logged, ParseText on the same text gives the
    // same verdict, and GetText returns the input unchanged even when it is damaged.
    for (const auto& c : cases) {
        MarkupDocument doc;
        EXPECT_EQ(doc.SetText(c.text), c.errors.empty()) << c.text;
        EXPECT_EQ(Errors(doc), c.errors) << c.text;
        EXPECT_EQ(doc.ParseText(), c.errors.empty()) << c.text;
        EXPECT_EQ(doc.GetText(), c.text);
    }
}

TEST(MarkupParse, RecoversAfterDamageAndKeepsEveryCharacter) {
    MarkupDocument doc;
    // SetText returns false for the stray end tag and "< 3", yet the tree after them is still
    // built.
    EXPECT_FALSE(doc.SetText(
        L"<root>\n <x/>\n </stray>\n < 3\n <item n=\"1\"/>\n <item n=\"2\"/>\n</root>"));
    ASSERT_TRUE(doc.FindElement(L"root"));
    ASSERT_TRUE(doc.EnterElement());
    // The search passes over x and the damaged parts and lands on the first item.
    ASSERT_TRUE(doc.FindElement(L"item"));
    EXPECT_EQ(doc.GetAttribute(L"n"), L"1");
    ASSERT_TRUE(doc.FindElement(L"item"));
    EXPECT_EQ(doc.GetAttribute(L"n"), L"2");

    // Whatever the text holds, the document gives it back unchanged and never fails to answer.
    std::mt19937 random(7);
    const std::wstring pieces[] = {L"<",       L">", L"/", L"a", L"b",      L"=",         L"\"",
                                   L"'",       L"!", L"?", L"-", L"[",      L"]",         L"CDATA",
                                   L"DOCTYPE", L" ", L"&", L";", L"\u00E9", L"\U0001F600"};
    for (int round = 0; round < 400; ++round) {
        std::wstring text;
        // Each text has 0 to 59 pieces, including non-ASCII characters and the markup's own
        // delimiters.
        const int length = static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
        MarkupDocument fuzz;
        fuzz.SetText(text);
        EXPECT_EQ(fuzz.GetText(), text);
        // These calls are made only to show that they return on any text; nothing they answer is
        // checked.
        while (fuzz.FindElement()) {
            fuzz.GetAttribute(L"a");
            if (fuzz.EnterElement()) fuzz.FindElement();
        }
    }
}

TEST(MarkupParse, ForwardSearchFindsOnlyWhatFollows) {
    MarkupDocument doc;
    ASSERT_TRUE(doc.SetText(
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- catalogue -->\r\n"
        L"<config>\r\n"
        L"  <device.info>\r\n"
        L"    <keyboard name=\"K1\"><mode value=\"0\"/><mode value=\"1\"/></keyboard>\r\n"
        L"    <keyboard name=\"K2\"/>\r\n"
        L"  </device.info>\r\n"
        L"  <software name=\"Tess &amp; Co\" version=\"1.0.3\"><website url=\"u\"/></software>\r\n"
        L"</config>\r\n"));
    // Before EnterElement the search sees only the top level, where config is the one element.
    EXPECT_FALSE(doc.FindElement(L"software"));  // not at the top level
    ASSERT_TRUE(doc.FindElement(L"config"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"software"));
    EXPECT_EQ(doc.GetAttribute(L"name"), L"Tess & Co");
    // FindElement searches only after the current element; device.info lies before software, so
    // the search fails.
    EXPECT_FALSE(doc.FindElement(L"device.info"));  // placed before the one found: not found
    EXPECT_EQ(doc.GetTagName(), L"software");       // and the cursor stays

    // ResetPosition puts the cursor back before the top level, so the search can start from the
    // beginning again.
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement(L"config"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"device.info"));
    ASSERT_TRUE(doc.EnterElement());
    std::vector<std::wstring> seen;
    // For each keyboard: enter, collect the mode values, then leave back onto the keyboard, so the
    // next search goes on among its siblings; K2 has no children, so entering it succeeds but
    // finds no mode and its entry stays "K2".
    while (doc.FindElement(L"keyboard")) {
        std::wstring entry = doc.GetAttribute(L"name");
        ASSERT_TRUE(doc.EnterElement());
        while (doc.FindElement(L"mode")) entry += L":" + doc.GetAttribute(L"value");
        ASSERT_TRUE(doc.LeaveElement());
        EXPECT_EQ(doc.GetTagName(), L"keyboard");
        seen.push_back(entry);
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"K1:0:1", L"K2"}));
    // The first LeaveElement moves from inside device.info onto device.info, the second onto
    // config; a third fails, because config is at the top level.
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetTagName(), L"config");
    EXPECT_FALSE(doc.LeaveElement());
    // The child search also runs only forward: once software is found, device.info before it
    // cannot be.
    ASSERT_TRUE(doc.FindChildElement(L"software"));
    EXPECT_EQ(doc.GetChildTagName(), L"software");
    EXPECT_FALSE(doc.FindChildElement(L"device.info"));
}

TEST(MarkupParse, ReadsAttributesAsAnXmlReaderDoes) {
    MarkupDocument doc;
    ASSERT_TRUE(
        doc.SetText(L"<a  one = 'single \"q\"'\r\n two=\"&lt;&#65;&#x42;&amp;lt;&bogus;&#0;&\"\r\n"
                    L" three=\"line\r\nbreak\ttab\" four=\"\" five=\"x\" />"));
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.GetAttribute(L"one"), L"single \"q\"");
    // One level of decoding: &lt;, &#65; and &#x42; become "<AB", &amp;lt; becomes "&lt;", and the
    // unknown entity, &#0; and the lone "&" stay as written.
    EXPECT_EQ(doc.GetAttribute(L"two"), L"<AB&lt;&bogus;&#0;&");
    // The CR LF pair becomes one space and the tab one space, so "line\r\nbreak\ttab" reads as
    // "line break tab".
    EXPECT_EQ(doc.GetAttribute(L"three"), L"line break tab");
    EXPECT_EQ(doc.GetAttribute(L"four"), L"");
    // Names match only in whole: "fiv" does not find "five".
    EXPECT_EQ(doc.GetAttribute(L"fiv"), L"");
    EXPECT_EQ(doc.GetAttribute(L"missing"), L"");
    const std::wstring names[] = {L"one", L"two", L"three", L"four", L"five", L""};
    // The index after the last attribute gives an empty name.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(doc.GetAttributeName(k), names[k]);

    // With no text set there is no element, so reading gives empty and writing fails.
    MarkupDocument none;
    EXPECT_EQ(none.GetAttribute(L"one"), L"");  // no main element
    EXPECT_FALSE(none.SetAttribute(L"one", L"1"));
}

// Tags that are not well formed are still read, attribute by attribute, and GetAttribute must
// find in them exactly the attributes GetAttributeName lists: the first of a repeated name, a
// name without a value, an unquoted value, and a name ending at the "/>" of an empty element.
TEST(MarkupParse, ReadsEveryAttributeOfATolerantTag) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> names;
        std::vector<std::wstring> values;
    };
    // Worked cases: a quoted token becomes a name without a value, "=x" gives the name x with an
    // empty value, and a repeated d answers "1", its first value, for both entries.
    const Case cases[] = {
        {L"<a x=1 y = 2 z>", {L"x", L"y", L"z"}, {L"1", L"2", L""}},
        {L"<a x='a>b' y=\"c/d\"/>", {L"x", L"y"}, {L"a>b", L"c/d"}},
        {L"<a \"stray\" =x k='v'>", {L"stray", L"x", L"k"}, {L"", L"", L"v"}},
        {L"<a d='1' d='2' e='3'>", {L"d", L"d", L"e"}, {L"1", L"1", L"3"}},
        {L"<a k/>", {L"k"}, {L""}},
        {L"<a k />", {L"k"}, {L""}},
        {L"<a\tk\t=\t'v'\t/>", {L"k"}, {L"v"}},
        {L"<a/>", {}, {}},
        {L"<a b='1' c='2' d='3' e='4' f='5' g='6' h='7' i='8' j='9'>",
         {L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"},
         {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        MarkupDocument doc;
        doc.SetText(c.text);
        // The SetText result is ignored, since several texts are never closed; the element must be
        // found all the same.
        ASSERT_TRUE(doc.FindElement());
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(doc.GetAttributeName(static_cast<int>(k)), c.names[k]);
            EXPECT_EQ(doc.GetAttribute(c.names[k]), c.values[k]);
        }
        // One past the last attribute gives an empty name.
        EXPECT_EQ(doc.GetAttributeName(static_cast<int>(c.names.size())), L"");
        EXPECT_EQ(doc.GetAttribute(L"missing"), L"");
    }
}

TEST(MarkupParse, DeepNestingNeedsNoRecursion) {
    const int depth = 100000;
    std::wstring text;
    for (int k = 0; k < depth; ++k) text += L"<e n=\"" + std::to_wstring(k) + L"\">";
    std::wstring closed = text;
    for (int k = 0; k < depth; ++k) closed += L"</e>";

    MarkupDocument doc;
    ASSERT_TRUE(doc.SetText(closed));
    int reached = 0;
    while (doc.FindElement(L"e") && doc.EnterElement()) ++reached;
    EXPECT_EQ(reached, depth);
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetAttribute(L"n"), std::to_wstring(depth - 1));
    ASSERT_TRUE(doc.SetAttribute(L"n", L"deepest"));  // an edit makes the text be written out again
    // Worked: "99999" (5 characters) becomes "deepest" (7), so the rewritten text is 2 characters
    // longer than closed.
    EXPECT_EQ(doc.GetText().size(), closed.size() + 7 - std::to_wstring(depth - 1).size());
    EXPECT_TRUE(doc.ParseText());

    // Without end tags each of the 100000 elements is left open, yet the log stays at 200 entries
    // or fewer and the text comes back unchanged.
    EXPECT_FALSE(doc.SetText(text));  // never closed: one error per element, a bounded log
    EXPECT_LE(doc.GetResultLog().size(), 200u);
    EXPECT_EQ(doc.GetText(), text);
}
