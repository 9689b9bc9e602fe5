// MacroBench.cpp — what the macro page costs: storing an 80-record macro (the records in one
// transaction), the page's save button (store and show the rows), reloading the page (list and
// records from the database into the controls), and while recording the time from a key event to
// its row in the record list: handed over by the grab on its own thread (through the UI thread's
// queue, named, through the recorder's rules, added as a row, and then painted), and — when an X
// display is there — typed through XTest and taken by the display's grab. Prints medians and 95th
// percentiles. Run by hand from the build folder:
//
//   ./macro_bench [runs]                 (the page on SDL's dummy driver)
//   xvfb-run -a ./macro_bench [runs]     (also the display's grab)
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchWindows.h"
#include "macros/MacroPage.h"
#include "storage/DeviceDatabase.h"
#include "tests/app/FakePageHost.h"
#include "tests/app/PageWindow.h"
#include "tests/macros/FakeKeyboardGrab.h"
#include "tests/macros/FakeMacroDialogs.h"
#include "vornui/MDialog.h"
#include "vornui/Notifications.h"
#include "vornui/controls/MPanel.h"
#include "vornui/native/MessageLoop.h"
#include "widgets/CRecordList.h"

#ifdef MACRO_BENCH_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

using namespace VornUI;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// When the last key was sent: written by the thread that sends it, read on the UI thread when
/// the key arrives.
struct SentAt {
    std::atomic<int64_t> ticks{0};
    void Mark(Clock::time_point at) { ticks = at.time_since_epoch().count(); }
    double MsSince() const {
        return Ms(Clock::now().time_since_epoch() - Clock::duration(ticks.load()));
    }
};

/// Dispatches the UI thread's messages until `stop` says so.
template <class Stop>
void DispatchUntil(Stop stop) {
    while (!stop()) {
        MSG msg;
        if (native::PeekMessage(msg))
            native::DispatchMessage(msg);
        else
            std::this_thread::yield();
    }
}

struct Figures {
    std::vector<double> samples;
    void Add(double ms) { samples.push_back(ms); }
    void Print(const char* what) {
        if (samples.empty()) return;
        std::sort(samples.begin(), samples.end());
        std::printf("%-52s median %7.3f ms   95%% %7.3f ms   (%zu runs)\n", what,
                    samples[samples.size() / 2], samples[samples.size() * 95 / 100],
                    samples.size());
    }
};

/// The window's host, with the UI thread's real queue: what another thread posts runs in the
/// message loop; `afterTask` runs right after each posted task.
class BenchHost : public FakePageHost {
public:
    using FakePageHost::FakePageHost;
    std::function<void()> afterTask;
    void PostToUi(std::function<void()> task) override {
        native::PostTask([this, task = std::move(task)] {
            task();
            if (afterTask) afterTask();
        });
    }
};

MacroTexts Texts() {
    MacroTexts texts;
    texts.load = [](int number) { return L"Text " + std::to_wstring(number); };
    texts.shownName = [](const WideString& name) { return name; };
    return texts;
}

struct Bench {
    std::unique_ptr<PageWindow> window = std::make_unique<PageWindow>(53, std::vector<UINT>{});
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<MacroPage> page;
    int macroId = 0;

    explicit Bench(std::unique_ptr<Tessarin::KeyboardGrab> grab) {
        host = std::make_unique<BenchHost>(*window);
        host->ready = false;  // no keyboard: saving writes no keys
        host->Profiles().Load();
        page = std::make_unique<MacroPage>(*host, std::make_unique<FakeMacroDialogs>(),
                                           std::move(grab), Texts());
        window->page = page.get();
        window->Create(nullptr, L"Tessarin", WS_POPUP, 0, CRect(0, 0, 1280, 720));
        window->ShowWindow(SW_SHOW);
        native::ProcessPending();
    }
    ~Bench() {
        window->DestroyWindow();
        native::ProcessPending();
    }
    CRecordList* Rows() {
        for (MControl* control : window->panel->GetControls())
            if (control->GetControlID() == MacroPage::kRecordList)
                return static_cast<CRecordList*>(control);
        return nullptr;
    }
    void Click(UINT id) { page->OnNotify(id, VN_CLICKED, 0, 0); }
    /// Empties macro `id` and shows it.
    void ShowEmpty(int id) {
        DeviceDatabase::Instance().ReplaceMacroRecords(id, {});
        page->LoadMacroList();
        page->OnNotify(MacroPage::kMacroList, VN_CLICKED, UINT(page->List().IndexOf(id)), 0);
    }
};

std::vector<MacroRecord> Strokes(int records) {
    std::vector<MacroRecord> list;
    for (int i = 0; i < records; ++i) {
        MacroRecord record;
        record.type = i % 2 == 0 ? 2 : 3;
        record.value = 'A' + (i / 2) % 26;
        record.delay_time = 10 + i;
        record.desc = std::wstring(1, wchar_t(record.value));
        list.push_back(record);
    }
    return list;
}

void SaveAndReload(int runs) {
    Bench bench(std::make_unique<FakeKeyboardGrab>());
    DeviceDatabase& database = DeviceDatabase::Instance();
    const int id = database.AddMacro(L"Eighty");
    for (int i = 0; i < 30; ++i) database.AddMacro(L"Other " + std::to_wstring(i));
    const std::vector<MacroRecord> records = Strokes(80);
    database.ReplaceMacroRecords(id, records);
    bench.page->LoadMacroList();
    Figures store, button, reload, painted;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        database.ReplaceMacroRecords(id, records);
        store.Add(Ms(Clock::now() - start));

        start = Clock::now();
        bench.Click(MacroPage::kSaveRecords);
        button.Add(Ms(Clock::now() - start));

        start = Clock::now();
        bench.page->LoadMacroList();
        reload.Add(Ms(Clock::now() - start));
        native::ProcessPending();  // painted apart: the next display frame does it

        start = Clock::now();
        bench.page->LoadMacroList();
        native::ProcessPending();
        painted.Add(Ms(Clock::now() - start));
    }
    store.Print("store 80 records (one transaction)");
    button.Print("save button: store 80 records and show the rows");
    reload.Print("reload the page (31 macros, 80 records)");
    painted.Print("reload the page and paint it");
}

/// Keys handed over by the grab's thread, one at a time; the time from the handing over to the
/// row in the list (and to the row painted).
void HandedOverLatency(int runs) {
    auto fake = std::make_unique<FakeKeyboardGrab>();
    FakeKeyboardGrab* grab = fake.get();
    Bench bench(std::move(fake));
    bench.macroId = DeviceDatabase::Instance().AddMacro(L"Recorded");
    bench.page->LoadMacroList();
    SentAt sentAt;
    std::atomic<int> done{0};
    Figures row, painted;
    bench.host->afterTask = [&] {
        row.Add(sentAt.MsSince());
        native::ProcessPending();
        painted.Add(sentAt.MsSince());
        ++done;
    };
    int sent = 0;
    while (sent < runs) {
        bench.ShowEmpty(bench.macroId);
        bench.Click(MacroPage::kStartRecording);
        if (!bench.page->Recording()) break;
        std::atomic<bool> finished{false};
        const int batch = std::min(50, runs - sent);
        std::thread producer([&] {
            for (int i = 0; i < batch; ++i) {
                const int before = done;
                const auto now = Clock::now();
                sentAt.Mark(now);
                grab->Key('A' + (i / 2) % 26, i % 2 == 1, now);
                while (done == before) std::this_thread::yield();
            }
            finished = true;
        });
        DispatchUntil([&] { return finished.load(); });
        producer.join();
        native::ProcessPending();
        bench.Click(MacroPage::kStopRecording);
        sent += batch;
    }
    row.Print("key handed over by the grab -> row in the list");
    painted.Print("key handed over by the grab -> row painted");
}

#ifdef MACRO_BENCH_XTEST
/// Keys typed through XTest on the display, taken by the display's grab.
void DisplayLatency(int runs) {
    Display* typist = XOpenDisplay(nullptr);
    if (!typist) return;
    Bench bench(Tessarin::MakeDisplayKeyboardGrab());
    bench.macroId = DeviceDatabase::Instance().AddMacro(L"Typed");
    bench.page->LoadMacroList();
    const KeyCode keys[] = {XKeysymToKeycode(typist, XK_a), XKeysymToKeycode(typist, XK_b)};
    Figures row;
    SentAt sentAt;
    int done = 0;
    bench.host->afterTask = [&] {
        row.Add(sentAt.MsSince());
        ++done;
    };
    int sent = 0;
    while (sent < runs) {
        bench.ShowEmpty(bench.macroId);
        bench.Click(MacroPage::kStartRecording);
        if (!bench.page->Recording()) {
            std::printf("the display's keyboard could not be taken\n");
            break;
        }
        const int batch = std::min(50, runs - sent);
        for (int i = 0; i < batch; ++i) {
            const int before = done;
            sentAt.Mark(Clock::now());
            XTestFakeKeyEvent(typist, keys[(i / 2) % 2], i % 2 == 0 ? True : False, 0);
            XFlush(typist);
            const auto limit = Clock::now() + std::chrono::seconds(2);
            DispatchUntil([&] { return done != before || Clock::now() >= limit; });
        }
        bench.Click(MacroPage::kStopRecording);
        native::ProcessPending();
        sent += batch;
    }
    XCloseDisplay(typist);
    row.Print("key typed on the display (XTest) -> row in the list");
    if (std::getenv("MACRO_BENCH_SAMPLES"))
        for (size_t i = 0; i < row.samples.size(); i += 20) std::printf("%.4f ", row.samples[i]);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const bool display = std::getenv("DISPLAY") != nullptr;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!bench::StartWindows("macro_bench")) return 1;
    const std::string folder = bench::ScratchFolder("macro_bench").string();
    if (!DeviceDatabase::Instance().OpenForDevice(WideString(folder.begin(), folder.end()) + L"/",
                                                  L"Bench")) {
        std::printf("the database cannot be opened in %s\n", folder.c_str());
        return 1;
    }
    SaveAndReload(runs);
    HandedOverLatency(runs);
#ifdef MACRO_BENCH_XTEST
    if (display) DisplayLatency(runs);
#endif
    (void)display;
    DeviceDatabase::Instance().CloseForDevice();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
