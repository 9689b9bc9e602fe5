// KeyboardBench.cpp — how long one repaint of the full-size keyboard view takes when every key
// gets a new colour: set 104 colours, ask for the repaint, paint the window (render the view, copy
// it to the window); then the live-frame path, as music and screen sync take it on every frame —
// published into the view's colour feed, taken at the view's tick, only the keys whose colour
// changed drawn again (all, 20, none). Prints the median and the 95th percentile. Run by hand
// from the build folder:
//
//   ./keyboard_bench [frames]     (SDL_VIDEODRIVER defaults to "dummy")
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "bench/BenchWindows.h"
#include "vornui/MDialog.h"
#include "vornui/Manager.h"
#include "vornui/native/MessageLoop.h"
#include "widgets/KeyboardCtrl.h"

namespace {

using bench::Figures;

using namespace VornUI;

struct Key {
    DWORD code;
    CRect rect;
};

/// The keys of the shipped full-size layout; a plain 6 × 18 grid when the file is not there.
std::vector<Key> LoadKeys(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    std::vector<Key> keys;
    static const std::regex key(
        R"re(<key\s[^>]*code="0x([0-9A-Fa-f]+)"[^>]*rect="(\d+)#(\d+)#(\d+)#(\d+)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), key), end; it != end; ++it) {
        int x = std::stoi((*it)[2]), y = std::stoi((*it)[3]), w = std::stoi((*it)[4]),
            h = std::stoi((*it)[5]);
        keys.push_back({DWORD(std::stoul((*it)[1], nullptr, 16)), CRect(x, y, x + w, y + h)});
    }
    if (keys.empty()) {
        for (int i = 0; i < 104; ++i)
            keys.push_back({DWORD(i + 1), CRect(10 + (i % 18) * 60, 10 + (i / 18) * 50,
                                                56 + (i % 18) * 60, 56 + (i / 18) * 50)});
    }
    return keys;
}

class BenchDialog : public MDialog {
public:
    std::vector<Key> keys;
    KeyboardCtrl* view = nullptr;
    void InitUI(CRect) override {
        view = static_cast<KeyboardCtrl*>(
            CreateControl(L"KeyboardCtrl", 72, CRect(50, 20, 1150, 340)));
        if (!view->SetKeyboardImage(L"keyboard\\QL-300.png"))
            std::fprintf(stderr, "keyboard_bench: no keyboard picture, keys only\n");
        view->SetWidthAndHeight(1100, 320);
        for (const Key& k : keys) view->AddKeyItem(L"", L"", k.code, k.rect, L"");
    }
};

/// A new colour for each of the first `changing` keys, `show` to hand them to the view, then the
/// window's paint; timed `frames` times.
template <class Show>
Figures MeasureFrames(BenchDialog& dialog, int mode, size_t changing, int frames, Show show) {
    dialog.view->SetKeyboardCtrlMode(mode);
    dialog.m_pm.OnPaint();
    std::vector<KeyColour> colours;
    std::vector<double> times, cpu;
    for (int f = 0; f < frames; ++f) {
        colours.clear();
        for (size_t i = 0; i < changing && i < dialog.keys.size(); ++i)
            colours.push_back(
                {dialog.keys[i].code, (DWORD(f) * 2654435761u + DWORD(i) * 40503u) & 0xFFFFFF});
        auto start = std::chrono::steady_clock::now();
        double cpuStart = bench::ThreadCpuMs();
        show(colours);
        dialog.m_pm.OnPaint();
        cpu.push_back(bench::ThreadCpuMs() - cpuStart);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return bench::Summarise(std::move(times), std::move(cpu));
}

/// Every key's colour set on the view, then a repaint of all its keys.
Figures Measure(BenchDialog& dialog, int mode, int frames) {
    return MeasureFrames(dialog, mode, dialog.keys.size(), frames,
                         [&](const std::vector<KeyColour>& colours) {
                             for (const KeyColour& key : colours)
                                 dialog.view->SetKeyColor(key.code, key.colour);
                             dialog.view->RepaintKeys();
                         });
}

/// A live frame as the worker publishes it, taken by the view when the wake it posted runs: only
/// the keys whose colour changed are drawn again.
Figures MeasureLiveFrames(BenchDialog& dialog, size_t changing, int frames) {
    auto feed = std::make_shared<KeyColourFeed>();
    dialog.view->FollowLiveColours(feed);
    dialog.view->SetLiveFrameInterval(0);
    Figures figures = MeasureFrames(dialog, KeyboardCtrl::ModeColours, changing, frames,
                                    [&](const std::vector<KeyColour>& colours) {
                                        feed->NextFrame() = colours;
                                        feed->Publish();
                                        VornUI::native::ProcessPending();
                                    });
    dialog.view->FollowLiveColours(nullptr);
    return figures;
}

/// The view's own drawing alone, into an image of its size: how much of a repaint is the view.
Figures MeasureRender(BenchDialog& dialog, int mode, int frames) {
    dialog.view->SetKeyboardCtrlMode(mode);
    CRect r = dialog.view->GetRect();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width(), r.Height());
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        auto start = std::chrono::steady_clock::now();
        cairo_t* cr = cairo_create(image);
        dialog.view->Render(cr, 0);
        cairo_destroy(cr);
        cairo_surface_flush(image);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    cairo_surface_destroy(image);
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    if (!bench::StartWindows("keyboard_bench")) return 1;
    BenchDialog dialog;
    dialog.keys = LoadKeys(Manager::GetProgramFolder() + "layouts/QL-300.xml");
    if (!dialog.Create(nullptr, L"keyboard_bench", WS_POPUP, 0, CRect(0, 0, 1200, 360))) return 1;
    dialog.ShowWindow(SW_SHOW);
    native::ProcessPending();
    std::printf("keyboard view, %zu keys, %d repaints each\n", dialog.keys.size(), frames);
    for (int mode : {KeyboardCtrl::ModeColours, KeyboardCtrl::ModePaint}) {
        Figures f = Measure(dialog, mode, frames);
        std::printf(
            "  mode %d: new colour for every key + repaint: median %.3f ms, 95%% %.3f ms (CPU "
            "median %.3f ms)\n",
            mode, f.median, f.p95, f.cpu);
        Figures render = MeasureRender(dialog, mode, frames);
        std::printf(
            "          the view's drawing alone:              median %.3f ms, 95%% %.3f ms\n",
            render.median, render.p95);
    }
    std::printf("live frames in mode 104 (published, taken at the tick, changed keys drawn):\n");
    for (size_t changing : {dialog.keys.size(), size_t(20), size_t(0)}) {
        Figures f = MeasureLiveFrames(dialog, changing, frames);
        std::printf("  %3zu keys change: median %.3f ms, 95%% %.3f ms (CPU median %.3f ms)\n",
                    changing, f.median, f.p95, f.cpu);
    }
    dialog.DestroyWindow();
    return 0;
}
