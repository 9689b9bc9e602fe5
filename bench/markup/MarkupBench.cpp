// MarkupBench.cpp — how long the markup document takes for a large exchange file: building 10,000
// elements with nine attributes each, saving, loading and walking it. Prints the median of
// several runs of each step. Usage: markup_bench [elements] [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/WideFormat.h"
#include "markup/MarkupDocument.h"

namespace {

double MedianMilliseconds(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
    char folder[] = "/tmp/markup-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::wstring path = std::wstring(folder, folder + sizeof(folder) - 1) + L"/bench.xml";

    MarkupDocument doc;
    const double build = MedianMilliseconds(runs, [&] { Build(doc, elements); });
    const double save = MedianMilliseconds(runs, [&] { doc.SaveFile(path); });
    const double buildAndSave = MedianMilliseconds(runs, [&] {
        MarkupDocument fresh;
        Build(fresh, elements);
        fresh.SaveFile(path);
    });
    MarkupDocument loaded;
    const double load = MedianMilliseconds(runs, [&] { loaded.LoadFile(path); });
    int found = 0;
    const double walk = MedianMilliseconds(runs, [&] {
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
    std::printf("  build (AddElement + SetAttribute)  %8.2f ms\n", build);
    std::printf("  save                               %8.2f ms\n", save);
    std::printf("  build and save                     %8.2f ms\n", buildAndSave);
    std::printf("  load and parse                     %8.2f ms\n", load);
    std::printf("  walk and read attributes (%d)   %8.2f ms\n", found, walk);
    return found == elements ? 0 : 1;
}
