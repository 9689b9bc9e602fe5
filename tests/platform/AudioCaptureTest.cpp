// The sound capture: every sample encoding the server may answer with becomes the right float,
// the ring keeps the newest samples, and the server capture against a private PulseAudio daemon
// with two null outputs records the default output's monitor, follows the default as it changes,
// and comes back by itself after the daemon or the output went away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioCapture.h"
#include "platform/SampleConversion.h"
#include "platform/SampleRing.h"
#include "tests/support/PrivateSoundServer.h"

namespace {

using namespace std::chrono_literals;
using Tessarin::SampleEncoding;

TEST(SampleConversion, EveryEncodingBecomesTheSameFloat) {
    // encoding, the bytes of one sample, the float it is
    struct Case {
        SampleEncoding encoding;
        std::vector<uint8_t> bytes;
        float value;
    };
    const Case kCases[] = {
        {SampleEncoding::Float32LE, {0x00, 0x00, 0x00, 0x3F}, 0.5f},
        {SampleEncoding::Float32BE, {0xBF, 0x00, 0x00, 0x00}, -0.5f},
        {SampleEncoding::S16LE, {0x00, 0x40}, 0.5f},
        {SampleEncoding::S16LE, {0x00, 0x80}, -1.0f},
        {SampleEncoding::S16BE, {0xC0, 0x00}, -0.5f},
        {SampleEncoding::S24LE, {0x00, 0x00, 0x40}, 0.5f},
        {SampleEncoding::S24BE, {0xC0, 0x00, 0x00}, -0.5f},
        {SampleEncoding::S24In32LE, {0x00, 0x00, 0x40, 0x00}, 0.5f},
        {SampleEncoding::S24In32BE, {0x00, 0xC0, 0x00, 0x00}, -0.5f},
        {SampleEncoding::S32LE, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {SampleEncoding::S32BE, {0x80, 0x00, 0x00, 0x00}, -1.0f},
        {SampleEncoding::U8, {0xC0}, 0.5f},
        {SampleEncoding::U8, {0x80}, 0.0f},
        {SampleEncoding::ALaw, {0xD5}, 0.000244140625f},   // the smallest positive step
        {SampleEncoding::ALaw, {0xAA}, 1.0f - 1.0f / 64},  // 32256 / 32768, the top of the scale
        {SampleEncoding::MuLaw, {0xFF}, 0.0f},
        {SampleEncoding::MuLaw, {0x80}, 32124.0f / 32768},
        {SampleEncoding::MuLaw, {0x00}, -32124.0f / 32768},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> two = c.bytes;  // two samples, and a part of a third that is left
        two.insert(two.end(), c.bytes.begin(), c.bytes.end());
        two.push_back(0x12);
        float out[4] = {9, 9, 9, 9};
        ASSERT_EQ(Tessarin::SampleBytes(c.encoding), c.bytes.size());
        const size_t count = Tessarin::ConvertToFloat(c.encoding, two.data(), two.size(), out, 4);
        EXPECT_EQ(count, c.bytes.size() == 1 ? 3u : 2u) << int(c.encoding);
        EXPECT_FLOAT_EQ(out[0], c.value) << "encoding " << int(c.encoding);
        EXPECT_FLOAT_EQ(out[1], c.value) << "encoding " << int(c.encoding);
    }
    // Never more than asked for.
    const uint8_t silence[8] = {};
    float one[1];
    EXPECT_EQ(Tessarin::ConvertToFloat(SampleEncoding::S16LE, silence, 8, one, 1), 1u);
}

TEST(SampleRing, KeepsTheNewestWhenTheReaderFallsBehind) {
    Tessarin::SampleRing ring(5);
    const float first[] = {1, 2, 3};
    const float second[] = {4, 5, 6, 7};
    ring.Write(first, 3);
    ring.Write(second, 4);  // 1 and 2 give way
    float out[8] = {};
    EXPECT_EQ(ring.Read(out, 2), 2u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    const float many[] = {10, 11, 12, 13, 14, 15, 16};
    ring.Write(many, 7);  // more than fits: only the last five remain
    EXPECT_EQ(ring.Read(out, 8), 5u);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{12, 13, 14, 15, 16}));
    EXPECT_EQ(ring.Read(out, 8), 0u);
}

// --- a private sound server ----------------------------------------------------------------

using sound_support::Finish;
using sound_support::RunTool;

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 6s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

/// A 1 kHz tone of `seconds` into `output` of `server`, in the background.
pid_t PlayTone(PrivateSoundServer& server, const std::string& output, double seconds) {
    return PrivateSoundServer::Play(output, server.WriteTone(seconds, 1000.0), 20);
}

/// The loudest sample read over `span`, or sooner once one is louder than `enough`.
float Loudest(Tessarin::AudioCapture& capture, std::chrono::milliseconds span, float enough = 2) {
    std::vector<float> samples(48000);
    float loudest = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end && loudest <= enough) {
        const size_t count = capture.Read(samples.data(), samples.size());
        for (size_t i = 0; i < count; ++i) loudest = std::max(loudest, std::fabs(samples[i]));
        std::this_thread::sleep_for(10ms);
    }
    return loudest;
}

/// Whether the capture comes to record `source` within six seconds; reads (and drops) samples
/// meanwhile, since reading is what drives the capture.
bool Records(Tessarin::AudioCapture& capture, const std::string& source) {
    std::vector<float> samples(48000);
    return Eventually([&] {
        capture.Read(samples.data(), samples.size());
        return capture.Source() == source;
    });
}

/// A private sound server with the outputs "one" and "two", and a capture started on it that
/// records the default, "one". Skipped where the server or pactl is missing.
class ServerAudioCapture : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunTool({"sh", "-c", "command -v pulseaudio && command -v pactl"}) != 0)
            GTEST_SKIP() << "pulseaudio or pactl is not installed";
        ASSERT_TRUE(server.Start());
        capture = Tessarin::MakeServerAudioCapture();
        capture->Start();
        ASSERT_TRUE(Records(*capture, "one.monitor")) << "recording: '" << capture->Source() << "'";
    }

    PrivateSoundServer server{{"one", "two"}};
    std::unique_ptr<Tessarin::AudioCapture> capture;  // made once the server runs
};

TEST_F(ServerAudioCapture, RecordsTheDefaultOutputFollowsItAndComesBackAfterLosingIt) {
    if (RunTool({"sh", "-c", "command -v pacat"}) != 0) GTEST_SKIP() << "pacat is not installed";

    // What plays on the default output arrives; what plays elsewhere does not. (An idle null
    // output has rendered up to two seconds ahead; sound reaches its monitor after that.)
    pid_t player = PlayTone(server, "one", 4);
    EXPECT_GT(Loudest(*capture, 3500ms, 0.3f), 0.3f);
    Finish(player);
    Loudest(*capture, 100ms);
    player = PlayTone(server, "two", 5);
    EXPECT_LT(Loudest(*capture, 600ms), 0.01f);

    // The user switches the default output: the capture moves with it.
    ASSERT_EQ(RunTool({"pactl", "set-default-sink", "two"}), 0);
    EXPECT_TRUE(Records(*capture, "two.monitor"));
    EXPECT_GT(Loudest(*capture, 3500ms, 0.3f), 0.3f);
    Finish(player);

    // The server goes away and comes back: the capture finds it again without being asked.
    server.Stop();
    EXPECT_TRUE(Records(*capture, ""));
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(Records(*capture, "one.monitor"));

    // The recorded output is removed: the capture goes to the new default, never elsewhere.
    ASSERT_EQ(RunTool({"pactl", "unload-module", "module-null-sink"}), 0);
    ASSERT_EQ(RunTool({"pactl", "load-module", "module-null-sink", "sink_name=three"}), 0);
    ASSERT_EQ(RunTool({"pactl", "set-default-sink", "three"}), 0);
    EXPECT_TRUE(Records(*capture, "three.monitor")) << "recording: '" << capture->Source() << "'";

    capture->Stop();
    EXPECT_EQ(capture->Source(), "");
    // No client of ours stays connected once stopped (pactl itself is the one listed).
    EXPECT_EQ(RunTool({"sh", "-c", "test $(pactl list short clients | wc -l) -le 1"}), 0);
}

TEST_F(ServerAudioCapture, QuickChangesOfTheDefaultLeaveOneRecordingOfTheLastOne) {
    // Made while the capture is not reading, the changes reach it together: a burst of server
    // events, each asking for the default, and answers about outputs no longer the default.
    for (const char* output : {"two", "one", "two", "one", "two"})
        ASSERT_EQ(RunTool({"pactl", "set-default-sink", output}), 0);
    EXPECT_TRUE(Records(*capture, "two.monitor")) << "recording: '" << capture->Source() << "'";
    // A stream dropped while the server was still making it would go on recording for nobody.
    Loudest(*capture, 500ms);
    EXPECT_EQ(RunTool({"sh", "-c", "test $(pactl list short source-outputs | wc -l) -eq 1"}), 0)
        << "one record stream";
    capture->Stop();
}

}  // namespace
