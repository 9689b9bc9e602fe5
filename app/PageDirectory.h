// PageDirectory.h — the main window's pages: made from the page table, each built on its panel
// when it is first shown or used (a page nobody opens costs neither start-up time nor memory),
// reached by control id and window message, told about the language, the loaded keyboard,
// reloads and which one shows; and everything they share with the window and the worker
// (PageHost: profile list and current profile, task queue, wait dialog; KeyboardSession: what
// the worker reads). The main window owns one and forwards to it.
//
// UI thread, except the calls marked for the worker (KeyboardSession, LiveColoursWanted,
// RenderLiveColours) and those PageHost marks "any thread".
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "app/PageHost.h"
#include "app/PageTable.h"
#include "device/KeyboardSession.h"
#include "device/WorkerHost.h"

namespace VornUI {
class MPanel;
}  // namespace VornUI
class DeviceCatalogue;
class DeviceLink;
class UiThreadGate;
class WaitDlg;

class PageDirectory final : public PageHost, public Tessarin::KeyboardSession {
public:
    /// What a listener outside the pages hears (the scripting interface, tests).
    using EventListener = std::function<void(PageEvent)>;

    PageDirectory(VornUI::MDialog& window, DeviceLink& link, DeviceCatalogue& catalogue,
                  UiThreadGate& gate);
    ~PageDirectory() override;
    PageDirectory(const PageDirectory&) = delete;
    PageDirectory& operator=(const PageDirectory&) = delete;

    /// Creates every panel (the home panel shown, the others hidden). The pages build their
    /// controls on them later, when first shown or used. Once, from the window's InitUI.
    void Build();
    /// Places every panel at `panel` (window coordinates) and lays the built pages out.
    void Layout(const VornUI::CRect& panel);
    /// The panel at a tab position, or null.
    VornUI::MPanel* Panel(int position) const;
    /// The built page at a tab position, or null (the home position has none).
    Page* PageAt(int position) const;
    /// The page of the given class, or null; its controls may not be built yet. For what the
    /// window hands a page at start (hooks, switches) and tests.
    template <class P>
    P* Find() const {
        for (const Entry& entry : entries_)
            if (auto* page = dynamic_cast<P*>(entry.page.get())) return page;
        return nullptr;
    }
    /// The page of the given class with its controls, built now when it was not yet, or null.
    /// For whoever acts on a page as a click would (scripting, the SDK server).
    template <class P>
    P* Built() {
        for (Entry& entry : entries_) {
            if (auto* page = dynamic_cast<P*>(entry.page.get())) {
                EnsureBuilt(entry);
                return page;
            }
        }
        return nullptr;
    }
    /// Whether the page at a tab position has built its controls. For tests.
    bool IsBuilt(int position) const;

    /// Forwards a control notification to the page owning `id`. False when no page owns it.
    bool Notify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam, VornUI::LPARAM lParam);
    /// Forwards a window message to every page whose row lists it. False when none does;
    /// `result` is the last page's answer.
    bool Message(VornUI::UINT msg, VornUI::WPARAM wParam, VornUI::LPARAM lParam,
                 VornUI::LRESULT& result);

    /// Shows the panel at `position` and hides the others; the pages hear whether they show.
    void Show(int position);
    /// The window was hidden or shown again: the shown page hears it.
    void SetWindowVisible(bool visible);
    int ShownPosition() const { return shown_; }

    void ApplyLanguage();
    /// The database of a keyboard was opened: the profile list is loaded from it (a new database
    /// gets its default profiles) and its active profile becomes current.
    void DatabaseOpened();
    /// A keyboard's layout was loaded: every page hears it, then the listeners hear
    /// PageEvent::KeyboardChanged.
    void KeyboardLoaded(const LayoutInfo& layout);
    /// Reloads the pages the reason names (the worker's reload, after a reset).
    void ReloadPages(Tessarin::PageReload which);
    /// The built page whose row names `flag` as its keyboard view, or null.
    Page* ViewPage(int flag) const;
    void SetMacroRecordLimit(int events) { macroRecordLimit_ = events; }
    void SetBlockedWords(std::vector<WideString> words) { blockedWords_ = std::move(words); }
    /// Adds a listener for page events. UI thread.
    void AddListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

    /// Worker thread: the pages' answers about live colours.
    Tessarin::LiveSource LiveColoursWanted();
    bool RenderLiveColours(Tessarin::LiveSource source, std::vector<Tessarin::ViewKey>& keys);
    /// Closes the wait dialog when one is open. Any thread (posts).
    void CloseWaitDialog();
    /// Shows how far a long write is on the wait dialog, when one is open. Any thread.
    void ShowProgress(int done, int total);
    /// True while the wait dialog runs its modal loop.
    bool WaitDialogShowing() const { return waitShowing_ > 0; }
    /// While set, ShowWaitDialog shows nothing: changes a script makes store and send as usual,
    /// but nobody waits at the window for them. UI thread.
    void SetWaitDialogQuiet(bool quiet) { waitQuiet_ = quiet; }
    /// How the window follows the focused application, once chosen. UI thread.
    void SetFocusSource(Tessarin::FocusSource source) { focusSource_ = source; }

    // --- PageHost ---
    VornUI::MDialog& Window() override { return window_; }
    bool WindowVisible() override { return windowVisible_; }
    void ShowNotice(const WideString& text) override {
        if (notice_) notice_(text);
    }
    /// Where ShowNotice goes: the window's notice line. Once, from the window.
    void SetNoticeLine(std::function<void(const WideString&)> notice) {
        notice_ = std::move(notice);
    }
    void ShowWaitDialog() override;
    void PostToUi(std::function<void()> task) override;
    Tessarin::FocusSource FocusSourceInUse() override { return focusSource_; }
    const LayoutInfo& Layout() override;
    int DeviceType() override;
    const SoftwareInfo& Software() override;
    std::vector<KeyboardEntry> Interfaces() override;
    int MacroRecordLimit() override { return macroRecordLimit_; }
    const std::vector<WideString>& BlockedWords() override { return blockedWords_; }
    void RenewKeyboardDatabase(int deviceType) override;
    ProfileList& Profiles() override;
    int CurrentProfile() override { return currentProfile_; }
    void QueueTask(int code, int value = 0) override;
    bool TaskQueueEmpty() override;
    bool KeyboardReady() override;
    void ApplyLight() override;
    void MarkDirectColour() override;
    void LiveColoursChanged() override;
    void NotifyPages(const Page* from, PageEvent event) override;

    // --- KeyboardSession (worker thread) ---
    int CurrentFnLayer() override { return 0; }
    std::vector<Tessarin::ViewKey> ViewKeys() override;
    int LedPosition(int keyCode) override;

private:
    struct Entry {
        const PageRow* row = nullptr;
        VornUI::MPanel* panel = nullptr;
        std::unique_ptr<Page> page;  // null for the home page
        bool built = false;          // the page's controls exist; only then does it hear events
    };

    /// Builds the page's controls and brings them to where the window is: laid out, the
    /// keyboard's layout and view, its state read from the database.
    void EnsureBuilt(Entry& entry);
    /// Lets every page store what others read of it, then builds the pages that keep something
    /// going on the keyboard though nobody opened them.
    void BuildPagesThatRunUnseen(const LayoutInfo& layout);

    /// What the worker reads of the loaded layout. A copy made on the UI thread at each load,
    /// because selecting the next keyboard rewrites the catalogue's layout in place while the
    /// worker may be sending a live frame from it.
    struct WorkerLayout {
        std::vector<Tessarin::ViewKey> keys;  // in view order
        std::map<int, int> leds;              // key code → LED position
    };
    std::shared_ptr<const WorkerLayout> WorkerLayoutNow();

    VornUI::MDialog& window_;
    DeviceLink& link_;
    DeviceCatalogue& catalogue_;
    UiThreadGate& gate_;
    std::vector<Entry> entries_;  // by tab position
    VornUI::CRect panelRect_;     // where the panels lie (window coordinates)
    bool keyboardLoaded_ = false;
    std::unique_ptr<ProfileList> profiles_;
    std::unique_ptr<WaitDlg> waitDlg_;
    std::vector<WideString> blockedWords_;
    std::vector<EventListener> listeners_;
    int shown_ = kHomePosition;
    int macroRecordLimit_ = 80;
    std::atomic<int> currentProfile_{1};
    std::atomic<bool> windowVisible_{true};
    std::function<void(const WideString&)> notice_;
    int waitShowing_ = 0;  // wait dialogs in their modal loops
    bool waitQuiet_ = false;
    Tessarin::FocusSource focusSource_ = Tessarin::FocusSource::External;
    std::mutex workerLayoutLock_;  // guards the pointer only; the layout it holds never changes
    std::shared_ptr<const WorkerLayout> workerLayout_ = std::make_shared<WorkerLayout>();
};
