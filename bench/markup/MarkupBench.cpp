// MarkupBench.cpp — how long the markup document takes for a large exchange file: building 10,000
// elements with nine attributes each, saving, loading and walking it. Prints the median of
// several runs of each step. Usage: markup_bench [elements] [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/WideFormat.h"
#include "bench/BenchTiming.h"
#include "markup/MarkupDocument.h"

namespace {

// Fills `doc` with a declaration text, a profile element holding profileinfo and keyitems, and
// `elements` item children of keyitems with nine attributes each. EnterElement goes into the
// element just added, so the next AddElement calls make its children; the two LeaveElement calls
// climb back out of keyitems and then profile. The quotes, ampersand, angle brackets and non-ASCII
// name give the save characters that XML must escape or encode.
void Build(MarkupDocument& doc, int elements) {
    doc.SetText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.AddElement(L"profile");
    doc.EnterElement();
    doc.AddElement(L"profileinfo");
    doc.SetAttribute(L"name", L"Benchmark \"profile\" & more");
    doc.AddElement(L"keyitems");
    doc.EnterElement();
    for (int k = 0; k < elements; ++k) {
        doc.AddElement(L"item");
        doc.SetAttribute(L"fn_layer", k % 2);
        doc.SetAttribute(L"key_code", k);
        doc.SetAttribute(L"layout_value", k * 3);
        doc.SetAttribute(L"layout_desc", FormatWide(L"Key %d <%s>", k, L"名前"));
        doc.SetAttribute(L"macro_type", 3);
        doc.SetAttribute(L"macro_value", k);
        doc.SetAttribute(L"macro_value2", 0);
        doc.SetAttribute(L"macro_value3", 0);
        doc.SetAttribute(L"macro_desc", L"it's a macro");
    }
    doc.LeaveElement();
    doc.LeaveElement();
}

}  // namespace

int main(int argc, char** argv) {
    const int elements = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    // mkdtemp replaces the XXXXXX in this array with the created folder's name; if it fails, the
    // bench exits with status 1.
    char folder[] = "/tmp/markup-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    // sizeof includes the terminating null, hence the minus one; each byte is widened on its own,
    // which holds for this ASCII path.
    const std::wstring path = std::wstring(folder, folder + sizeof(folder) - 1) + L"/bench.xml";

    MarkupDocument doc;
    // Every build run writes into the same `doc`, and the save runs then write whatever the last
    // build run left in it.
    const bench::Figures build = bench::Measure(runs, [&] { Build(doc, elements); });
    const bench::Figures save = bench::Measure(runs, [&] { doc.SaveFile(path); });
    // A fresh document per run, so this figure covers building from empty every time.
    const bench::Figures buildAndSave = bench::Measure(runs, [&] {
        MarkupDocument fresh;
        Build(fresh, elements);
        fresh.SaveFile(path);
    });
    MarkupDocument loaded;
    // Loads the file last written by the build-and-save runs.
    const bench::Figures load = bench::Measure(runs, [&] { loaded.LoadFile(path); });
    int found = 0;
    const bench::Figures walk = bench::Measure(runs, [&] {
        // Reset on each run, so after Measure `found` counts the items of the last walk only.
        found = 0;
        loaded.ResetPosition();
        loaded.FindElement(L"profile");
        loaded.EnterElement();
        loaded.FindElement(L"keyitems");
        loaded.EnterElement();
        while (loaded.FindElement(L"item")) found += !loaded.GetAttribute(L"layout_desc").empty();
    });
    unlink((std::string(folder) + "/bench.xml").c_str());
    rmdir(folder);

    std::printf("markup_bench: %d elements with 9 attributes, median of %d runs\n", elements, runs);
    std::printf("  %-36s %10s %10s\n", "step", "wall ms", "cpu ms");
    const std::pair<const char*, bench::Figures> rows[] = {
        {"build (AddElement + SetAttribute)", build},
        {"save", save},
        {"build and save", buildAndSave},
        {"load and parse", load},
        {"walk and read one attribute each", walk},
    };
    for (const auto& [name, timing] : rows)
        std::printf("  %-36s %10.2f %10.2f\n", name, timing.median, timing.cpu);
    // Fails with 1 unless the last walk found every item with a non-empty layout_desc, so a load
    // or walk that loses elements shows in the exit status.
    return found == elements ? 0 : 1;
}
