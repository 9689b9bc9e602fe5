// Fuzz target: reading any file into a markup document, walking it as the program's readers do,
// and saving it again. Load → save → load must give back the same text, unless the save recorded
// a loss (a character the encoding cannot hold, or bytes that would read as a byte-order mark).
#include "FuzzSupport.h"
#include "base/TextConvert.h"
#include "markup/MarkupDocument.h"

namespace {

// The encodings and options a file may be read and written with, the first byte choosing.
constexpr int kFlagChoices[] = {
    0,
    MarkupDocument::kUtf8,
    MarkupDocument::kUtf8 | MarkupDocument::kWriteBom,
    MarkupDocument::kUtf16LE,
    MarkupDocument::kUtf16BE,
    MarkupDocument::kUtf32,
    MarkupDocument::kAnsi,
};

// Visits every element as the catalogue and exchange readers do: find, read attributes by index
// and by name, read the text, enter, and leave again, without recursion.
void Walk(MarkupDocument& document) {
    document.ResetPosition();
    int depth = 0;
    size_t visited = 0;
    for (;;) {
        if (document.FindElement()) {
            ++visited;
            const WideString name = document.GetTagName();
            FUZZ_CHECK(!name.empty());
            for (int k = 0; k < 4; ++k) {
                const WideString attribute = document.GetAttributeName(k);
                if (attribute.empty()) break;
                document.GetAttribute(attribute);
            }
            document.GetAttribute(L"name");
            document.GetElementText();
            document.FindChildElement();
            document.GetChildTagName();
            FUZZ_CHECK(document.EnterElement());
            ++depth;
            continue;
        }
        if (depth == 0) break;
        FUZZ_CHECK(document.LeaveElement());
        --depth;
    }
    FUZZ_CHECK(!document.LeaveElement(), "the walk ended below the top level");
    (void)visited;
}

}  // namespace

// An input is a file as it stands, read and written without flags. Only an input that starts
// with kChoice (a byte no text file starts with) chooses flags: its next byte picks them.
constexpr uint8_t kChoice = 0xF8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    int loadFlags = 0, saveFlags = 0;
    if (size >= 2 && data[0] == kChoice) {
        input.Byte();
        const uint8_t choice = input.Byte();
        loadFlags = kFlagChoices[choice % std::size(kFlagChoices)];
        saveFlags = kFlagChoices[(choice / std::size(kFlagChoices)) % std::size(kFlagChoices)];
    }
    const std::string bytes(input.Rest());

    const std::string path = WriteScratchFile("loaded.xml", bytes);
    MarkupDocument first;
    const bool wellFormed = first.LoadFile(FromUtf8(path), loadFlags);
    FUZZ_CHECK(wellFormed == first.IsWellFormed());
    const WideString text = first.GetText();
    FUZZ_CHECK(text.find(L'\0') == WideString::npos, "a NUL was kept");
    Walk(first);

    // The same text given to SetText parses the same way.
    MarkupDocument same;
    FUZZ_CHECK(same.SetText(text) == wellFormed, "SetText and LoadFile disagree");
    FUZZ_CHECK(same.GetText() == text);

    const std::string savedPath = ScratchPath("saved.xml");
    FUZZ_CHECK(first.SaveFile(FromUtf8(savedPath), saveFlags), first.GetResult());
    const bool lost = first.HasResult(L"conversion_loss");

    MarkupDocument second;
    const bool reloaded = second.LoadFile(FromUtf8(savedPath), saveFlags);
    if (!lost) {
        FUZZ_CHECK(second.GetText() == text, "saved \"" + Printable(text) + "\", read back \"" +
                                                 Printable(second.GetText()) + "\"\n" +
                                                 Printable(first.GetResult()) + "\n" +
                                                 Printable(second.GetResult()));
        FUZZ_CHECK(reloaded == wellFormed);
    }
    return 0;
}
