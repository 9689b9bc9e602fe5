// LightPageBench.cpp — how long the light page takes for the two things a user does most:
// selecting a light mode (its row read and marked in the database, its controls shown and set,
// its preview built and given to the keyboard view) and painting a key in the custom mode (the
// click toggles the key, all 104 colours are rewritten in one transaction, the view shows them,
// and the worker builds and sends the custom frame from the stored rows). The page runs in a
// headless window over a real database file; the keyboard is the virtual one. Prints medians and
// 95th percentiles. Run by hand from the build folder:
//
//   ./light_page_bench [runs]     (SDL_VIDEODRIVER defaults to "dummy")
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/CatalogueFiles.h"
#include "app/DatabaseDeviceData.h"
#include "app/PageHost.h"
#include "base/TextConvert.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindows.h"
#include "device/DeviceCommands.h"
#include "device/DeviceManager.h"
#include "device/DeviceTypes.h"
#include "device/virtual/VirtualKeyboard.h"
#include "lighting/LightPage.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileList.h"
#include "vornui/MDialog.h"
#include "vornui/Manager.h"
#include "vornui/controls/MPanel.h"
#include "vornui/native/MessageLoop.h"

namespace {

using bench::Figures;
using bench::Measure;

using namespace VornUI;

/// A main window that runs nothing: tasks are counted, the wait dialog is not shown.
class BenchHost final : public PageHost {
public:
    BenchHost(MDialog& window, LayoutInfo layout)
        : window_(window), layout_(std::move(layout)), profiles_(DeviceDatabase::Instance(), {}) {}
    int tasks = 0;

    MDialog& Window() override { return window_; }
    bool WindowVisible() override { return true; }
    void ShowNotice(const WideString&) override {}
    void ShowWaitDialog() override {}
    void PostToUi(std::function<void()> task) override { task(); }
    const LayoutInfo& Layout() override { return layout_; }
    int DeviceType() override { return 301; }
    const SoftwareInfo& Software() override { return software_; }
    std::vector<KeyboardEntry> Interfaces() override { return {}; }
    int MacroRecordLimit() override { return 60; }
    const std::vector<WideString>& BlockedWords() override { return words_; }
    void RenewKeyboardDatabase(int) override {}
    ProfileList& Profiles() override { return profiles_; }
    int CurrentProfile() override { return 1; }
    void QueueTask(int, int) override { ++tasks; }
    bool TaskQueueEmpty() override { return true; }
    bool KeyboardReady() override { return true; }
    void ApplyLight() override {}
    void MarkDirectColour() override {}
    void LiveColoursChanged() override {}
    void NotifyPages(const Page*, PageEvent) override {}

private:
    MDialog& window_;
    LayoutInfo layout_;
    SoftwareInfo software_;
    std::vector<WideString> words_;
    ProfileList profiles_;
};

class BenchDialog : public MDialog {
public:
    std::function<void(BenchDialog&)> build;
    void InitUI(CRect) override { build(*this); }
};

/// The session the worker reads: the layout's LED positions.
class BenchSession final : public Tessarin::KeyboardSession {
public:
    explicit BenchSession(const LayoutInfo& layout) : layout_(layout) {}
    int CurrentProfile() override { return 1; }
    int CurrentFnLayer() override { return 0; }
    std::vector<Tessarin::ViewKey> ViewKeys() override { return {}; }
    int LedPosition(int code) override {
        auto found = layout_.light_map.find(code);
        return found == layout_.light_map.end() ? -1 : found->second;
    }

private:
    const LayoutInfo& layout_;
};

void Print(const char* what, const Figures& f, double goal) {
    std::printf(
        "  %-52s median %6.3f ms  95%% %6.3f ms  CPU median %6.3f ms  95%% %6.3f ms"
        "  (goal %.0f ms)\n",
        what, f.median, f.p95, f.cpu, f.cpu95, goal);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    if (!bench::StartWindows("light_page_bench")) return 1;
    LayoutInfo layout;
    LayoutSections sections;
    if (!ReadLayoutFile(FromUtf8(Manager::GetProgramFolder() + "layouts/QL-300.xml"), layout,
                        sections)) {
        std::fprintf(stderr, "light_page_bench: run it from the build folder (no layout)\n");
        return 1;
    }
    const std::filesystem::path folder = bench::ScratchFolder("light_page_bench");
    DeviceDatabase& database = DeviceDatabase::Instance();
    if (!database.OpenForDevice(FromUtf8(folder.string()), L"QL-300")) return 1;

    std::unique_ptr<BenchHost> host;
    std::unique_ptr<LightPage> page;
    BenchDialog dialog;
    dialog.build = [&](BenchDialog& d) {
        host = std::make_unique<BenchHost>(d, layout);
        page = std::make_unique<LightPage>(*host);
        const CRect panelRect(80, 65, 1280, 720);
        auto* panel = static_cast<MPanel*>(d.CreateControl(L"MPanel", 52, panelRect));
        page->Build(*panel);
        page->Layout(panelRect);
        const LayoutPicture& p = layout.picture;
        page->PlaceKeyboardView({p.xpos, p.ypos, p.xpos + p.width, p.ypos + p.height},
                                L"keyboard\\" + p.image, p.width, p.height);
        for (const LayoutKey& key : layout.keys) page->AddKeyToView(key);
        page->OnKeyboardLoaded(layout);
    };
    if (!dialog.Create(nullptr, L"light_page_bench", WS_POPUP, 0, CRect(0, 0, 1280, 720))) return 1;
    dialog.ShowWindow(SW_SHOW);
    native::ProcessPending();
    page->OnShown(true);
    dialog.m_pm.OnPaint();

    std::printf("light page, %zu keys, %d runs each\n", layout.keys.size(), runs);
    // Modes of every kind in turn: still, breathing, wave, up/down, custom, music.
    const int modes[] = {1, 2, 4, 7, 24, 25};
    const Figures select = Measure(runs, [&](int run) { page->SelectLightMode(modes[run % 6]); });
    Print("select a mode (database + controls + preview)", select, 5);
    const Figures selectPainted = Measure(runs, [&](int run) {
        page->SelectLightMode(modes[run % 6]);
        dialog.m_pm.OnPaint();
    });
    Print("select a mode and paint the window", selectPainted, 5);
    for (int mode : {2, 4}) {
        const Figures one = Measure(runs / 2, [&](int) { page->SelectLightMode(mode); });
        char what[80];
        std::snprintf(what, sizeof what, "  of which mode %d (animated preview) alone", mode);
        Print(what, one, 5);
    }

    page->SelectLightMode(24);
    // The worker's half: the custom frame built from the stored rows and sent to the keyboard.
    Tessarin::ManualDeviceClock clock;
    Tessarin::VirtualKeyboardOptions options;
    options.vid = 0x1A2B;
    options.pid = 0x3C4D;
    options.clock = &clock;
    auto keyboard = std::make_shared<Tessarin::VirtualKeyboard>(options);
    Tessarin::DeviceManager manager(keyboard, clock);
    manager.AddMatch({0x1A2B, 0x3C4D, 0, L"", 301, 0, L"VID_1A2B&PID_3C4D&MI_01"});
    manager.Refresh();
    manager.SetCurrentType(Tessarin::kPreferredDeviceType);
    DatabaseDeviceData data(database);
    BenchSession session(layout);
    Tessarin::DeviceCommands commands(manager, data, session, clock);

    const Figures click = Measure(runs, [&](int run) { page->PaintKey(run % 104); });
    Print("paint click on the page (toggle + store 104 + show)", click, 2);
    const Figures frame = Measure(runs, [&](int) { commands.SendCustomFrame(); });
    Print("build and send the custom frame (worker)", frame, 2);
    const Figures both = Measure(runs, [&](int run) {
        page->PaintKey(run % 104);
        commands.SendCustomFrame();
    });
    Print("paint click end to end", both, 2);

    page.reset();
    dialog.DestroyWindow();
    database.CloseForDevice();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
