// The UI thread and the worker thread use one database at once: rewrites must never be seen
// half-done, and no statement of one thread may land inside the other's transaction.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "StorageTestSupport.h"

namespace {

// The worker rewrites macro records and reads the key lights, while this thread rewrites the key
// lights and reads the macro records. Each side checks that a list is never seen mixed.
TEST(Concurrency, RewritesAndReadsFromTwoThreads) {
    FilledDatabase filled;
    ASSERT_TRUE(filled.ready);
    DeviceDatabase& database = filled.database;
    const int macro = filled.macro, id = filled.profile;

    constexpr int kRounds = 60;
    // Atomic because both threads increment it.
    std::atomic<int> failures{0};
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            // `1 + round % 2` alternates between two versions of the records, so a half-done
            // rewrite would show as mixed values.
            if (!database.ReplaceMacroRecords(macro, MakeRecords(80, 1 + round % 2))) ++failures;
            std::vector<KeyLightData> lights;
            const int count = database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights);
            if (count != 104) ++failures;
            for (const KeyLightData& light : lights) {
                // The check expects one colour for every light, so a read taken inside a rewrite
                // would find two.
                if (light.key_rgb != lights.front().key_rgb) ++failures;
            }
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        if (!database.ReplaceKeyLights(MakeKeyLights(104, 1 + round % 2))) ++failures;
        KeyMacroData key;
        key.profile = id;
        // Key codes cycle over 4 to 8.
        key.key_code = 4 + round % 5;
        key.macro_value = round + 1;
        if (database.SaveKeyMacro(key) == 0) ++failures;
        std::vector<MacroRecord> records;
        if (database.LoadMacroRecords(macro, records) != 80) ++failures;
        for (const MacroRecord& record : records) {
            // `value / 1000` identifies the version; records from two rewrites would differ here.
            if (record.value / 1000 != records.front().value / 1000) ++failures;
        }
    }
    worker.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<KeyMacroData> keys;
    // Sixty saves cycle over five key codes, and five rows are expected for the profile.
    EXPECT_EQ(database.LoadKeyMacros(id, 0, keys), 5);
}

}  // namespace
