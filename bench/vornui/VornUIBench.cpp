// VornUIBench.cpp — what a toolkit window costs: painting a 1280×720 dialog with 100 controls from
// scratch, repainting after one hover change, and the CPU an idle window uses while its 10 ms
// animation timer is set but nothing animates.
//
//   vornui_bench [--idle-seconds N]     (SDL_VIDEODRIVER defaults to dummy)
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchWindows.h"
#include "vornui/MDialog.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"

namespace {

using namespace VornUI;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + ts.tv_nsec / 1e6;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

/// 100 controls on a 10×10 grid: buttons, check boxes, labels, translucent areas, pictures.
class BenchDlg : public MDialog {
public:
    void InitUI(CRect) override {
        for (int i = 0; i < 100; ++i) {
            int col = i % 10, row = i / 10;
            CRect r(20 + col * 125, 20 + row * 68, 20 + col * 125 + 115, 20 + row * 68 + 40);
            switch (i % 5) {
                case 0:
                case 1: {
                    auto* b =
                        static_cast<MButton*>(CreateControl(L"MButton", 100 + i, r, L"Apply"));
                    b->SetImage(L"btn_apply.png", 4);
                    break;
                }
                case 2: {
                    auto* c = static_cast<CCheckButton*>(
                        CreateControl(L"CCheckButton", 100 + i, r, L"Option"));
                    c->SetImage(L"btn_checkbox.png", 8);
                    break;
                }
                case 3:
                    CreateControl(L"MText", 100 + i, r, L"Клавиатура 键盘 Příliš");
                    break;
                default: {
                    auto* a = static_cast<CArea*>(CreateControl(L"CArea", 100 + i, r));
                    a->SetTransparent(50, 50, 0x78500C);
                    break;
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    int idleSeconds = 10;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--idle-seconds") && i + 1 < argc)
            idleSeconds = std::atoi(argv[++i]);
    if (!bench::StartWindows("vornui_bench")) return 1;
    BenchDlg dlg;
    if (!dlg.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 1280, 720))) return 1;
    dlg.ShowWindow(SW_SHOW);
    native::ProcessPending();  // first paint: fonts and skins load here

    // 1. Paint from scratch: every control stale, the whole window dirty.
    // Wall time suffers from other processes on a shared machine; the thread's CPU time is what
    // the paint itself costs.
    std::vector<double> full, fullCpu;
    for (int run = 0; run < 30; ++run) {
        dlg.m_pm.SetBackColor(run % 2 ? 0x130D09 : 0x140D09, 0xFDA810);
        auto t0 = Clock::now();
        double c0 = ThreadCpuMs();
        dlg.m_pm.OnPaint();
        fullCpu.push_back(ThreadCpuMs() - c0);
        full.push_back(Ms(Clock::now() - t0));
    }
    // 2. One hover change: the mouse moves from one button to the next, then the window paints.
    std::vector<double> hover, hoverCpu;
    for (int run = 0; run < 200; ++run) {
        CRect r = dlg.GetControl(100 + (run % 2) * 5)->GetRect();
        auto t0 = Clock::now();
        double c0 = ThreadCpuMs();
        native::SendMessage(dlg.GetSafeHwnd(), WM_MOUSEMOVE, 0,
                            MakeLParam(r.left + 10, r.top + 10));
        dlg.m_pm.OnPaint();
        hoverCpu.push_back(ThreadCpuMs() - c0);
        hover.push_back(Ms(Clock::now() - t0));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "paint 1280x720, 100 controls, from scratch: median %.2f ms wall (min %.2f), %.2f ms CPU\n",
        median(full), *std::min_element(full.begin(), full.end()), median(fullCpu));
    std::printf(
        "repaint after one hover change:             median %.3f ms wall (max %.3f), %.3f ms CPU\n",
        median(hover), *std::max_element(hover.begin(), hover.end()), median(hoverCpu));

    // 3. Idle: the 10 ms animation timer is set, nothing animates; the loop waits for messages.
    dlg.SetMTimer(10);
    native::PostTask([&dlg, idleSeconds] { dlg.SetTimer(1, unsigned(idleSeconds * 1000)); });
    double cpu0 = CpuSeconds();
    auto wall0 = Clock::now();
    MSG msg;
    bool done = false;
    while (!done && native::GetMessage(msg)) {
        if (msg.message == WM_TIMER && msg.hwnd == dlg.GetSafeHwnd()) done = true;
        native::DispatchMessage(msg);
        if (Ms(Clock::now() - wall0) >= idleSeconds * 1000.0) done = true;
    }
    double cpu = CpuSeconds() - cpu0, wall = Ms(Clock::now() - wall0) / 1000.0;
    std::printf("idle window with the 10 ms animation timer:  %.3f %% of a core over %.1f s\n",
                100.0 * cpu / wall, wall);
    return 0;
}
