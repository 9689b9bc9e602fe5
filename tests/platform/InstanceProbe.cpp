// InstanceProbe.cpp — takes the single-instance guard the way the program does and reports on
// stdout what happens, one word per line:
//   instance_probe <runtime folder> <name> serve   first: "first", then one line per request
//                                                  ("activate", "message M W L", "verb ARGS");
//                                                  ends after the request "message 1691 0 610"
//   instance_probe <runtime folder> <name> hold    first: "first", then keeps the lock without
//                                                  listening until killed
//   instance_probe <runtime folder> <name> second  prints the role it got and ends
// The exit code is 0 in every case, as for the program.
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/TextConvert.h"
#include "platform/SingleInstance.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string mode = argv[3];
    const int timeoutMs = argc > 4 ? std::atoi(argv[4]) : 2000;
    SingleInstance guard(FromUtf8(argv[2]), argv[1]);
    const SingleInstance::Role role = guard.Acquire(std::chrono::milliseconds(timeoutMs));
    if (role == SingleInstance::Role::Second) {
        Say("second");
        return 0;
    }
    if (role == SingleInstance::Role::Failed) {
        Say("failed");
        return 0;
    }
    if (mode == "hold") {
        Say("first");
        pause();
        return 0;
    }

    std::mutex mutex;
    std::condition_variable exitRequested;
    bool done = false;
    guard.SetActivateHandler([] { Say("activate"); });
    guard.SetMessageHandler([&](uint32_t message, uint64_t wParam, int64_t lParam) {
        Say("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
            std::to_string(lParam));
        if (message == 1691 && lParam == 610) {
            std::lock_guard lock(mutex);
            done = true;
            exitRequested.notify_all();
        }
        return true;
    });
    guard.RegisterVerb("virtual plug", [](const std::string& arguments) {
        Say("virtual plug [" + arguments + "]");
    });
    guard.StartListening();
    Say("first");
    std::unique_lock lock(mutex);
    exitRequested.wait(lock, [&] { return done; });
    return 0;
}
