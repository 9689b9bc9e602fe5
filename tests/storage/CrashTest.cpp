// A process killed in the middle of rewriting a macro's records or the per-key colours: the file
// must open, pass the integrity check and hold either the whole old list or the whole new one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "StorageTestSupport.h"
#include "storage/SQLiteStatement.h"

namespace {

// Rewrites forever, alternating between two lists, until killed. Writes one byte to `ready`
// after the first rewrite.
[[noreturn]] void RewriteUntilKilled(const WideString& folder, int macro, int ready) {
    DeviceDatabase database;
    if (!database.OpenForDevice(folder, L"K")) _exit(2);
    const std::vector<MacroRecord> records[2] = {MakeRecords(80, 1), MakeRecords(80, 2)};
    const std::vector<KeyLightData> lights[2] = {MakeKeyLights(104, 1), MakeKeyLights(104, 2)};
    for (unsigned round = 0;; ++round) {
        database.ReplaceMacroRecords(macro, records[round % 2]);
        database.ReplaceKeyLights(lights[round % 2]);
        if (round == 0) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1) _exit(3);
        }
    }
}

TEST(Crash, KilledRewriteLeavesTheOldOrTheNewList) {
    TempFolder folder;
    int macro = 0;
    {
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
        macro = database.AddMacro(L"m");
        ASSERT_TRUE(database.ReplaceMacroRecords(macro, MakeRecords(80, 1)));
        ASSERT_TRUE(database.ReplaceKeyLights(MakeKeyLights(104, 1)));
    }
    std::mt19937 random(20261212);  // fixed seed: the same kill moments on every run
    std::uniform_int_distribution<int> pause(0, 15000);
    constexpr int kKills = 25;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            RewriteUntilKilled(folder.WidePath(), macro, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "the writer did not start";
        close(pipeEnds[0]);
        usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << kill;

        DeviceDatabase database;
        ASSERT_TRUE(database.OpenForDevice(folder.WidePath(), L"K"));
        SQLiteStatement check;
        database.Prepare(check, "PRAGMA integrity_check");
        check.Step();
        ASSERT_STREQ(check.GetText(0), "ok") << "round " << kill;

        std::vector<MacroRecord> records;
        ASSERT_EQ(database.LoadMacroRecords(macro, records), 80) << "round " << kill;
        const int tag = records.front().value / 1000;
        for (int i = 0; i < 80; ++i) {
            ASSERT_EQ(records[i].value, tag * 1000 + i) << "round " << kill;
            ASSERT_EQ(records[i].record_index, i);
        }
        std::vector<KeyLightData> lights;
        ASSERT_EQ(database.LoadKeyLights(DeviceDatabase::kKeyLightId, lights), 104)
            << "round " << kill;
        for (const KeyLightData& light : lights) ASSERT_EQ(light.key_rgb, lights.front().key_rgb);
    }
}

}  // namespace
