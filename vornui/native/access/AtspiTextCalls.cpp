// AtspiTextCalls.cpp — the Text and EditableText answers over an object's whole text: offsets
// count characters (a wchar_t is one on Linux); lines are the whole text, since the toolkit's
// texts are single lines; words end at spaces.
#include <algorithm>
#include <cwctype>

#include "base/TextConvert.h"
#include "vornui/native/access/AtspiCall.h"
#include "vornui/native/access/AtspiCalls.h"

namespace VornUI::native::access {
namespace {

// AT-SPI's text boundaries (GetTextAtOffset) and granularities (GetStringAtOffset).
enum Boundary : guint32 { kChar = 0, kWordStart = 1, kWordEnd = 2, kLineStart = 5, kLineEnd = 6 };
// Granularities other than these two make UnitAt return the whole text.
enum Granularity : guint32 { kGranularChar = 0, kGranularWord = 1 };

struct Span {
    int start;
    int end;
};

/// The span of the unit (character, word, or the whole text for anything larger) at `offset`.
Span UnitAt(const WideString& text, int offset, bool character, bool word) {
    const int n = int(text.size());
    // An offset past either end is clamped; at n the character span is empty, {n,n}.
    offset = std::clamp(offset, 0, n);
    if (character) return {offset, std::min(offset + 1, n)};
    // Line and any other boundary give the whole text, since texts are single lines.
    if (!word) return {0, n};
    int start = offset, end = offset;
    while (start > 0 && !std::iswspace(text[size_t(start - 1)])) --start;
    while (end < n && !std::iswspace(text[size_t(end)])) ++end;
    while (end < n && std::iswspace(text[size_t(end)])) ++end;  // a word takes its spaces
    return {start, end};
}

void ReturnSpan(AtspiCall& call, const WideString& text, Span span) {
    // Offsets in the reply count wide characters while the string is UTF-8.
    const std::string part = ToUtf8(text.substr(size_t(span.start), size_t(span.end - span.start)));
    call.Return(g_variant_new("(sii)", part.c_str(), span.start, span.end));
}

GVariant* NoAttributes() {
    return g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0);
}

}  // namespace

void AnswerText(AtspiObjects&, Accessible& object, AtspiCall& call) {
    VornUI::access::AccessibleText* source = object.AccessText();
    if (!source) return;
    const WideString text = source->AccessTextContent();
    const int n = int(text.size());
    const std::string& m = call.Method();
    if (m == "GetText") {
        gint32 start = 0, end = 0;
        g_variant_get(call.Parameters(), "(ii)", &start, &end);
        // A negative end means the end of the text; for "ab cd", (2,-1) gives " cd"; an end below
        // start gives an empty string.
        start = std::clamp(start, 0, n);
        end = end < 0 ? n : std::clamp(end, start, n);
        call.ReturnString(ToUtf8(text.substr(size_t(start), size_t(end - start))));
    } else if (m == "GetCharacterAtOffset") {
        gint32 offset = 0;
        g_variant_get(call.Parameters(), "(i)", &offset);
        // Returns the character's code as an int; an offset outside the text gives 0.
        call.ReturnInt(offset >= 0 && offset < n ? gint32(text[size_t(offset)]) : 0);
    } else if (m == "GetTextAtOffset" || m == "GetTextBeforeOffset" || m == "GetTextAfterOffset") {
        gint32 offset = 0;
        guint32 boundary = kChar;
        g_variant_get(call.Parameters(), "(iu)", &offset, &boundary);
        const bool character = boundary == kChar;
        const bool word = boundary == kWordStart || boundary == kWordEnd;
        // Before and after take the neighbouring unit: for "ab cd" at offset 1 with a word
        // boundary, after moves to {3,5} and before, from the start, gives {0,0}.
        Span span = UnitAt(text, offset, character, word);
        if (m == "GetTextBeforeOffset")
            span = span.start > 0 ? UnitAt(text, span.start - 1, character, word) : Span{0, 0};
        else if (m == "GetTextAfterOffset")
            span = span.end < n ? UnitAt(text, span.end, character, word) : Span{n, n};
        ReturnSpan(call, text, span);
    } else if (m == "GetStringAtOffset") {
        gint32 offset = 0;
        guint32 granularity = kGranularChar;
        g_variant_get(call.Parameters(), "(iu)", &offset, &granularity);
        ReturnSpan(
            call, text,
            UnitAt(text, offset, granularity == kGranularChar, granularity == kGranularWord));
    } else if (m == "SetCaretOffset") {
        // The caret cannot be moved from here, so every request reports failure.
        call.ReturnBool(false);
    } else if (m == "GetAttributes" || m == "GetAttributeRun") {
        // No attributes: one run covering the whole text, 0 to n.
        call.Return(g_variant_new("(@a{ss}ii)", NoAttributes(), 0, n));
    } else if (m == "GetDefaultAttributes" || m == "GetDefaultAttributeSet") {
        call.Return(g_variant_new("(@a{ss})", NoAttributes()));
    } else if (m == "GetNSelections") {
        call.ReturnInt(0);
    } else if (m == "GetSelection") {
        call.Return(g_variant_new("(ii)", 0, 0));
    } else if (m == "GetCharacterExtents" || m == "GetRangeExtents") {
        call.Return(g_variant_new("(iiii)", 0, 0, 0, 0));
    } else if (m == "GetOffsetAtPoint") {
        call.ReturnInt(-1);
    }
}

void AnswerEditableText(AtspiObjects& objects, Accessible& object, AtspiCall& call) {
    VornUI::access::AccessibleText* source = object.AccessText();
    // Only objects whose text is marked editable accept changes.
    if (!source || !object.Has(VornUI::access::kEditable)) return;
    WideString text = source->AccessTextContent();
    const int n = int(text.size());
    const std::string& m = call.Method();
    if (m == "SetTextContents") {
        const gchar* utf8 = nullptr;
        g_variant_get(call.Parameters(), "(&s)", &utf8);
        text = FromUtf8(utf8);
    } else if (m == "InsertText") {
        gint32 position = 0, length = 0;
        const gchar* utf8 = nullptr;
        g_variant_get(call.Parameters(), "(i&si)", &position, &utf8, &length);
        WideString part = FromUtf8(utf8);
        // A negative length, or one at least as long as the string, keeps it all; ("xyz", 2)
        // inserts "xy".
        if (length >= 0 && size_t(length) < part.size()) part.resize(size_t(length));
        // The position is clamped, so inserting at 99 into "ab" appends.
        text.insert(size_t(std::clamp(position, 0, n)), part);
    } else if (m == "DeleteText" || m == "CutText") {
        gint32 start = 0, end = 0;
        g_variant_get(call.Parameters(), "(ii)", &start, &end);
        start = std::clamp(start, 0, n);
        end = end < 0 ? n : std::clamp(end, start, n);
        text.erase(size_t(start), size_t(end - start));
    } else if (m == "CopyText") {
        // Copying only replies; nothing changes and nothing is sent to a clipboard.
        call.Return(g_variant_new("()"));
        return;
    } else {
        return;  // PasteText: the clipboard is the user's, not a client's
    }
    // The reply goes out first; the new text, worked out from the content read at the call, is
    // captured by value and handed to Later with the object.
    call.ReturnBool(true);
    Later(objects, object, [text](Accessible& o) {
        if (VornUI::access::AccessibleText* t = o.AccessText()) t->SetAccessTextContent(text);
    });
}

}  // namespace VornUI::native::access
