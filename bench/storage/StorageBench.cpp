// StorageBench.cpp — how long the database's bulk operations take on a real file: rewriting the
// per-key colours, saving a macro's records, importing a profile, loading a profile's keys.
// Prints the median of many runs of each. Run by hand: ./storage_bench [runs]
#include <stdlib.h>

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

double MedianMilliseconds(int runs, const std::function<void(int run)>& work,
                          const std::function<void(int run)>& setUp = nullptr) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (setUp) setUp(run);
        const auto start = std::chrono::steady_clock::now();
        work(run);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    std::string folder = (std::filesystem::temp_directory_path() / "tessarin-bench-XXXXXX").string();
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
                key.macro_type = code <= 20 ? DeviceDatabase::kMacroKeyType : 1;
                key.macro_value = code <= 20 ? macros[code - 1] : code + 3;
                key.macro_desc = L"Function";
                database.SaveKeyMacro(key);
            }
            const WideString file = wideFolder + L"/Bench.xml";
            ExportProfile(database, profile, L"Bench", file);

            // Each import goes into a new file, so that all 20 macros are created every time.
            int targetProfile = 0;
            const auto newTarget = [&](int run) {
                target.CloseForDevice();
                target.OpenForDevice(wideFolder, L"Target " + std::to_wstring(run));
                targetProfile = target.AddProfile(ProfileData{});
            };
            ProfileFileContent content;

            const double lights = MedianMilliseconds(runs, [&](int run) { database.ReplaceKeyLights(KeyLights(run)); });
            const double records = MedianMilliseconds(runs, [&](int run) { database.ReplaceMacroRecords(macros[0], Records(80, run)); });
            const double import = MedianMilliseconds(runs, [&](int) { ImportProfile(target, targetProfile, file); }, newTarget);
            const double read = MedianMilliseconds(runs, [&](int) { ReadProfileFile(file, content); });
            const double write = MedianMilliseconds(
                runs, [&](int) { ImportProfileContent(target, targetProfile, content, L"Bench"); }, newTarget);
            std::vector<KeyMacroData> keys;
            const double load = MedianMilliseconds(runs, [&](int) { database.LoadKeyMacros(profile, 0, keys); });

            std::printf("median of %d runs (target: each under 5 ms)\n", runs);
            std::printf("  rewrite 104 per-key colours          %7.3f ms\n", lights);
            std::printf("  save 80 macro records                %7.3f ms\n", records);
            std::printf("  import profile, 104 keys, 20 macros  %7.3f ms\n", import);
            std::printf("    of which reading the file          %7.3f ms\n", read);
            std::printf("    of which writing the database      %7.3f ms\n", write);
            std::printf("  load all %zu key rows of a profile  %7.3f ms\n", keys.size(), load);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return status;
}
