// ScriptBench.cpp — the scripting interface's two figures, against a running program with the
// virtual keyboard (bench/app/scripting_bench.sh starts one):
// - a method round trip: SetBrightness called and answered over the session bus (the answer comes
//   once the change is stored and queued; the keyboard's own waits are not in it), and GetLight;
// - focus change → SelectProfile: the bench plays the window manager, announcing one of two
//   windows as active in _NET_ACTIVE_WINDOW, and reads from the virtual keyboard's report log
//   when SelectProfile arrived (the log's times are the same monotonic clock).
// Usage: script_bench KEYBOARD_FOLDER [rounds]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ScriptNames.h"
#include "platform/BusClient.h"
#include "tests/support/WindowManagerStandIn.h"

namespace {

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Print(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-44s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (%zu)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), ms.size());
}

struct Bus {
    BusClient client;
    ScriptNames names = ScriptNames::For(L"Tessarin");
    BusClient::Result Call(const std::string& method, std::vector<BusValue> arguments = {}) {
        return client.Call(names.bus, names.path, names.interface, method, arguments);
    }
};

/// The time (monotonic seconds) of the first "SelectProfile slot N" logged at or after `after`.
double SelectProfileTime(const std::string& log, int slot, double after) {
    std::ifstream file(log);
    const std::string wanted = "SelectProfile slot " + std::to_string(slot);
    for (std::string line; std::getline(file, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const double time = std::atof(line.c_str());
        if (time >= after && line.size() >= wanted.size() &&
            line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0)
            return time;
    }
    return -1;
}

/// Waits until the keyboard has received nothing for a second (at most 60 s).
void WaitUntilQuiet(const std::string& log) {
    auto size = [&] {
        std::ifstream file(log, std::ios::ate);
        return file ? long(file.tellg()) : -1L;
    };
    long last = -2;
    for (int i = 0; i < 60 && size() != last; ++i) {
        last = size();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: script_bench KEYBOARD_FOLDER [rounds]\n");
        return 2;
    }
    const std::string log = std::string(argv[1]) + "/reports.log";
    const int rounds = argc > 2 ? std::max(10, std::atoi(argv[2])) : 200;
    Bus bus;
    std::string error;
    if (!bus.client.Connect(error) || !bus.client.NameHasOwner(bus.names.bus)) {
        std::fprintf(stderr, "script_bench: the program is not on the session bus (%s)\n",
                     error.c_str());
        return 3;
    }

    // Round trips. A mode with a brightness control first (the layouts' mode 1 has one).
    BusClient::Result light = bus.Call("GetLight");
    int most = light.ok ? int(light.values[0].Find("brightness_max")->Integer()) : 5;
    bus.Call("SetLightMode", {BusValue::Int(1)});
    std::vector<double> setMs, getMs;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = NowSeconds();
        const BusClient::Result set = bus.Call("SetBrightness", {BusValue::Int(1 + i % most)});
        const double t1 = NowSeconds();
        const BusClient::Result get = bus.Call("GetLight");
        const double t2 = NowSeconds();
        if (!set.ok) {
            std::fprintf(stderr, "SetBrightness failed: %s\n", set.errorMessage.c_str());
            return 1;
        }
        if (get.ok) getMs.push_back((t2 - t1) * 1000);
        setMs.push_back((t1 - t0) * 1000);
        // Let the worker send now and then, as a script would leave it time to.
        if (i % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    Print("SetBrightness round trip (target < 2 ms)", setMs);
    Print("GetLight round trip", getMs);

    // Focus changes between two applications whose profiles the slots hold.
    WindowManagerStandIn manager;
    if (!manager.Ready()) {
        std::fprintf(stderr, "script_bench: no X display for the focus figure\n");
        return 1;
    }
    const xcb_window_t a = manager.Window("BenchAppA", "BenchAppA");
    const xcb_window_t b = manager.Window("BenchAppB", "BenchAppB");
    bus.Call("SetProfileApplications", {BusValue::Int(1), BusValue::Strings({"BenchAppA"})});
    bus.Call("SetProfileApplications", {BusValue::Int(2), BusValue::Strings({"BenchAppB"})});
    std::vector<double> focusMs;
    int missed = 0;
    const int switches = std::max(10, rounds / 4);
    for (int i = -4; i < switches; ++i) {  // the first switches fill the slots
        const bool toB = (i % 2 + 2) % 2 == 0;
        const double t0 = NowSeconds();
        manager.Activate(toB ? b : a);
        double at = -1;
        for (int wait = 0; wait < 200 && at < 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            at = SelectProfileTime(log, toB ? 2 : 1, t0);
        }
        if (i == -1) WaitUntilQuiet(log);  // the slots are being filled: every key once
        if (i < 0) continue;
        if (at < 0)
            ++missed;
        else
            focusMs.push_back((at - t0) * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    Print("focus change -> SelectProfile (target < 50 ms)", focusMs);
    if (missed) std::printf("%d focus changes sent no SelectProfile within 400 ms\n", missed);
    bus.Call("SetProfileApplications", {BusValue::Int(1), BusValue::Strings({})});
    bus.Call("SetProfileApplications", {BusValue::Int(2), BusValue::Strings({})});
    return missed ? 1 : 0;
}
