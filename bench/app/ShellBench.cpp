// ShellBench.cpp — what the shell's file reading costs: setting every text of the main window
// again after a language change (175 lookups), parsing a language file from scratch, reading
// config.xml, and reading the full-size keyboard's layout file. Prints the median of many runs.
// Run by hand from the build folder (it reads the shipped files beside it): ./shell_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/CatalogueFiles.h"
#include "app/IniFile.h"
#include "app/Language.h"
#include "app/TextNumbers.h"
#include "bench/BenchTiming.h"
#include "platform/Folders.h"

namespace {

double Median(int runs, const std::function<void()>& work) {
    return bench::Measure(runs, work).median;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const WideString folder = GetProgramFolder();
    size_t sink = 0;

    const double lookups = Median(runs, [&] {
        for (int i = 0; i < 175; ++i) {
            sink += LoadTextFrom(folder, 1049,
                                 text::kUsedTextNumbers[i % text::kUsedTextNumbers.size()])
                        .size();
        }
    });
    std::ifstream file(LanguageFilePath(folder, 1049), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string content = bytes.str();
    const double parse = Median(runs, [&] {
        sink += IniFile::Parse(content).Get(L"KB.DIALOG", L"171").value_or(L"").size();
    });
    const double config = Median(runs, [&] {
        sink += ReadCatalogueFile(folder + L"config.xml").value_or(Catalogue()).interfaces.size();
    });
    const double layout = Median(runs, [&] {
        LayoutInfo info;
        LayoutSections sections;
        ReadLayoutFile(folder + L"layouts/QL-300.xml", info, sections);
        sink += info.keys.size();
    });

    std::printf("175 text lookups (language change)  %8.3f ms\n", lookups);
    std::printf("parse one language file             %8.3f ms\n", parse);
    std::printf("read config.xml                     %8.3f ms\n", config);
    std::printf("read the 104-key layout file        %8.3f ms\n", layout);
    return sink == 0 ? 1 : 0;
}
