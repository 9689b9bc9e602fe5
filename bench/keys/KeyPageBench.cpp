// KeyPageBench.cpp — how long loading the key page for a profile takes when every key of the
// full-size layout (104 keys) has an assignment: read the profile's rows from the database file,
// mark every key on the keyboard view and give it its tip, and ask for the repaint. Also the same
// with the window painted afterwards. The target is 5 ms. Prints the median and the 95th
// percentile (wall clock and the UI thread's CPU time). Run by hand from the build folder:
//
//   ./keys_bench [runs]     (SDL_VIDEODRIVER defaults to "dummy")
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CatalogueFiles.h"
#include "base/TextConvert.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindows.h"
#include "keys/KeyPage.h"
#include "keys/KeyPageDialogs.h"
#include "keys/ShellTexts.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/FakePageHost.h"
#include "vornui/MDialog.h"
#include "vornui/Manager.h"
#include "vornui/controls/MPanel.h"
#include "vornui/native/MessageLoop.h"

namespace {

using bench::Figures;
using bench::Measure;

using namespace VornUI;

constexpr double kTargetMs = 5.0;

/// Dialogs nobody answers: the benchmark never opens one.
class NoDialogs : public KeyPageDialogs {
public:
    void ShowMessage(const WideString&, const WideString&) override {}
    bool Confirm(const WideString&, const WideString&) override { return false; }
    void ShowMenu(CPoint, UINT, const std::vector<MenuRow>&) override {}
    WideString ChooseFileToOpen(const WideString&, const std::vector<FileFilter>&,
                                const std::string&) override {
        return {};
    }
    WideString ChooseFileToSave(const WideString&, const std::vector<FileFilter>&,
                                const std::string&, const WideString&) override {
        return {};
    }
    bool EditKey(const CustomKeyRequest&) override { return false; }
    bool ChooseApplications(const WideString&, std::vector<WideString>&) override { return false; }
};

class NoActions : public KeyActionRunner {
public:
    bool StartProgram(const WideString&) override { return false; }
    bool OpenAddress(const WideString&) override { return false; }
    bool PasteText(const WideString&) override { return false; }
    void Notify(const WideString&) override {}
};

class BenchWindow : public MDialog {
public:
    Page* page = nullptr;
    void InitUI(CRect) override {
        auto* panel =
            static_cast<MPanel*>(CreateControl(L"MTabLayout", 51, CRect(80, 65, 1279, 719)));
        page->Build(*panel);
        page->Layout(CRect(80, 65, 1279, 719));
    }
};

/// One assignment of every kind the page describes, spread over the keys.
KeyMacroData Assignment(int profile, int keyCode, int index) {
    struct Kind {
        int type, value;
        const wchar_t* desc;
    };
    // A key, a macro, a shortcut (value by key), disabled, a web page, a key combination.
    static constexpr Kind kKinds[] = {{2, 4, L"A"},       {3, 1, L"Macro 1"},     {7, 0, L""},
                                      {1, 1, L"Disable"}, {9, 1, L"example.org"}, {5, 1, L""}};
    const Kind& kind = kKinds[index % 6];
    KeyMacroData row;
    row.profile = profile;
    row.key_code = keyCode;
    row.macro_type = kind.type;
    row.macro_value = kind.type == 7 ? 1 + index % 15 : kind.value;
    row.macro_desc = kind.desc;
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    if (!bench::StartWindows("keys_bench")) return 1;
    const std::string folder = bench::ScratchFolder("keys_bench").string();
    DeviceDatabase& database = DeviceDatabase::Instance();
    if (!database.OpenForDevice(FromUtf8(folder) + L"/", L"Bench")) return 1;

    BenchWindow window;
    FakePageHost host(window);
    LayoutSections sections;
    if (!ReadLayoutFile(FromUtf8(Manager::GetProgramFolder()) + L"layouts/QL-300.xml", host.layout,
                        sections)) {
        std::fprintf(stderr, "keys_bench: run it from the build folder (layouts/QL-300.xml)\n");
        return 1;
    }
    host.Profiles().Load();
    const int profile = host.Profiles().CurrentProfile();
    std::vector<KeyMacroData> rows;
    for (size_t i = 0; i < host.layout.keys.size(); ++i)
        rows.push_back(Assignment(profile, host.layout.keys[i].code, int(i)));
    database.ReplaceProfileKeys(profile, rows);

    KeyPage page(host, std::make_unique<NoDialogs>(), ShellTexts(), std::make_unique<NoActions>());
    window.page = &page;
    if (!window.Create(nullptr, L"keys_bench", WS_POPUP, 0, CRect(0, 0, 1280, 720))) return 1;
    window.ShowWindow(SW_SHOW);
    const LayoutPicture& picture = host.layout.picture;
    page.ClearKeyboardView();
    page.PlaceKeyboardView({}, L"keyboard\\" + picture.image, picture.width, picture.height);
    for (const LayoutKey& key : host.layout.keys) page.AddKeyToView(key);
    page.OnKeyboardLoaded(host.layout);
    native::ProcessPending();

    const Figures load = Measure(runs, [&] { page.LoadKeyPage(); });
    const Figures painted = Measure(runs, [&] {
        page.LoadKeyPage();
        window.m_pm.OnPaint();
    });
    std::printf("key page load, %zu keys assigned (database + marks + tips), %d runs\n",
                rows.size(), runs);
    std::printf(
        "  load:            median %.3f ms, p95 %.3f ms, CPU median %.3f ms (target %.1f ms)\n",
        load.median, load.p95, load.cpu, kTargetMs);
    std::printf("  load and paint:  median %.3f ms, p95 %.3f ms, CPU median %.3f ms\n",
                painted.median, painted.p95, painted.cpu);
    window.DestroyWindow();
    native::ProcessPending();
    database.CloseForDevice();
    std::filesystem::remove_all(folder);
    return load.median <= kTargetMs ? 0 : 2;
}
