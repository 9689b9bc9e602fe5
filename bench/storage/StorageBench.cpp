// StorageBench.cpp — how long the database's bulk operations take on a real file: rewriting the
// per-key colours, saving a macro's records, importing a profile, loading a profile's keys.
// Prints the median of many runs of each. Run by hand: ./storage_bench [runs]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/TextConvert.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileExchange.h"

namespace {

// Median wall-clock time and median processor time of this thread, in milliseconds. On a busy
// machine the wall-clock time grows with the other load; the processor time does not.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// CLOCK_THREAD_CPUTIME_ID counts only this thread's processor time; seconds times 1e3 plus
// nanoseconds over 1e6 gives milliseconds, for example 2 s and 500,000 ns give 2000.5 ms.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs `work` `runs` times, each preceded by `setUp` outside the timed span, and sorts the wall
// and processor samples apart, so the two medians can come from different runs. For an even count
// the upper middle is taken: 4 runs give index 2. It needs runs of at least 1, or the index reads
// an empty vector; main keeps runs at 1 or more.
Timing Measure(int runs, const std::function<void(int run)>& work,
               const std::function<void(int run)>& setUp = nullptr) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        if (setUp) setUp(run);
        const double cpuStart = ThreadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        work(run);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void Print(const char* what, const Timing& timing) {
    std::printf("  %-40s %8.3f ms %8.3f ms\n", what, timing.wall, timing.cpu);
}

// 104 keys of profile 1 with codes 1 to 104; the colour is offset by the run, so run 5 gives key 1
// colour 5 and key 104 colour 108, and each run writes different values.
std::vector<KeyLightData> KeyLights(int colour) {
    std::vector<KeyLightData> lights(104);
    for (int i = 0; i < 104; ++i) {
        lights[i].profile = 1;
        lights[i].light_id = DeviceDatabase::kKeyLightId;
        lights[i].key_code = i + 1;
        lights[i].key_rgb = colour + i;
    }
    return lights;
}

// Types alternate 1 and 2; the value starts at `tag`, and with tags m × 100 and 80 records each,
// the 20 macros' values never overlap.
std::vector<MacroRecord> Records(int count, int tag) {
    std::vector<MacroRecord> records(count);
    for (int i = 0; i < count; ++i) {
        records[i].type = i % 2 ? 2 : 1;
        records[i].record_index = i;
        records[i].value = tag + i;
        records[i].delay_time = 20;
        records[i].desc = L"Key A";
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    // 101 by default, an odd count, so the median is one run's figure; std::max keeps runs at 1 or
    // more even for a non-numeric argument.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    std::string folder =
        (std::filesystem::temp_directory_path() / "tessarin-bench-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in the string's own buffer, so `folder` then names the
    // created folder.
    if (mkdtemp(folder.data()) == nullptr) return 1;
    const WideString wideFolder = FromUtf8(folder);
    int status = 0;
    {
        DeviceDatabase database;
        DeviceDatabase target;
        if (!database.OpenForDevice(wideFolder, L"Bench")) {
            std::fprintf(stderr, "cannot open the database in %s\n", folder.c_str());
            status = 1;
        } else {
            // A profile of 104 keys, 20 of them playing macros of 80 records each.
            const int profile = database.AddProfile(ProfileData{});
            std::vector<int> macros;
            for (int m = 0; m < 20; ++m) {
                macros.push_back(database.AddMacro(L"Macro " + std::to_wstring(m + 1)));
                database.ReplaceMacroRecords(macros.back(), Records(80, m * 100));
            }
            for (int code = 1; code <= 104; ++code) {
                KeyMacroData key;
                key.profile = profile;
                key.key_code = code;
                key.layout_desc = L"Key";
                // The first 20 keys play macros: key code 1 takes macros[0], code 20 takes
                // macros[19]; the rest get type 1 and value code + 3.
                key.macro_type = code <= 20 ? DeviceDatabase::kMacroKeyType : 1;
                key.macro_value = code <= 20 ? macros[code - 1] : code + 3;
                key.macro_desc = L"Function";
                database.SaveKeyMacro(key);
            }
            const WideString file = wideFolder + L"/Bench.xml";
            // Written once; both import figures read this file.
            ExportProfile(database, profile, L"Bench", file);

            // Imports go into a second file whose macros are removed before each run, so that all
            // 20 macros are created every time, as on another PC.
            target.OpenForDevice(wideFolder, L"Target");
            const int targetProfile = target.AddProfile(ProfileData{});
            // Passed as `setUp`, so the deletions stay outside the timed span of each import run.
            const auto newTarget = [&](int) {
                target.Execute("DELETE FROM t_macro_data; DELETE FROM t_macrorecord;");
            };
            ProfileFileContent content;

            // KeyLights(run) and Records(80, run) are built inside the timed lambda, so making the
            // vectors counts in these figures.
            const Timing lights =
                Measure(runs, [&](int run) { database.ReplaceKeyLights(KeyLights(run)); });
            const Timing records = Measure(
                runs, [&](int run) { database.ReplaceMacroRecords(macros[0], Records(80, run)); });
            const Timing import = Measure(
                runs, [&](int) { ImportProfile(target, targetProfile, file); }, newTarget);
            // Reading and writing time the two halves of the import apart: the write runs reuse
            // the content left by the last read run.
            const Timing read = Measure(runs, [&](int) { ReadProfileFile(file, content); });
            const Timing write = Measure(
                runs, [&](int) { ImportProfileContent(target, targetProfile, content, L"Bench"); },
                newTarget);
            std::vector<KeyMacroData> keys;
            const Timing load =
                Measure(runs, [&](int) { database.LoadKeyMacros(profile, 0, keys); });

            std::printf("median of %d runs (target: each under 5 ms)          wall       cpu\n",
                        runs);
            Print("rewrite 104 per-key colours", lights);
            Print("save 80 macro records", records);
            Print("import a profile of 104 keys, 20 macros", import);
            Print("  of which reading the file", read);
            Print("  of which writing the database", write);
            // The label takes its count from `keys` as the last load run filled it.
            Print(("load all " + std::to_string(keys.size()) + " key rows of a profile").c_str(),
                  load);
        }
    }
    // The error_code overload does not throw, so a failed removal leaves the status unchanged.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return status;
}
