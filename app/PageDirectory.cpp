// PageDirectory.cpp — building, routing to and informing the pages, and the state they share.
#include "app/PageDirectory.h"

#include <malloc.h>

#include "app/DeviceCatalogue.h"
#include "app/DeviceLink.h"
#include "app/Language.h"
#include "app/UiThread.h"
#include "app/WaitDlg.h"
#include "keys/ShellTexts.h"
#include "storage/DeviceDatabase.h"
#include "storage/ProfileList.h"
#include "vornui/MDialog.h"
#include "vornui/ThreadCheck.h"
#include "vornui/controls/MPanel.h"

using namespace VornUI;

namespace {

/// Frees the images a page's controls keep and hands the freed pages back to the system at once
/// (the allocator would otherwise keep them for later).
void ReleaseImagesOf(MPanel& panel) {
    panel.ReleaseImages();
    malloc_trim(0);
}

/// The layout flags of the pages each reload reaches.
int ReloadFlags(Tessarin::PageReload which, int layoutFlags) {
    constexpr int kReloadable = kPageKeys | kPageMacros | kPageLight;
    switch (which) {
        case Tessarin::PageReload::AsLayoutSays:
            return layoutFlags & kReloadable;
        case Tessarin::PageReload::All:
            return kReloadable;
        case Tessarin::PageReload::Keys:
            return kPageKeys;
    }
    return 0;
}

}  // namespace

PageDirectory::PageDirectory(MDialog& window, DeviceLink& link, DeviceCatalogue& catalogue,
                             UiThreadGate& gate)
    : window_(window),
      link_(link),
      catalogue_(catalogue),
      gate_(gate),
      profiles_(std::make_unique<ProfileList>(DeviceDatabase::Instance(), ShellTexts())) {
    for (const PageRow& row : PageTable()) {
        Entry entry;
        entry.row = &row;
        if (row.make) entry.page = row.make(*this);
        entries_.push_back(std::move(entry));
    }
}

PageDirectory::~PageDirectory() = default;

void PageDirectory::Build() {
    AssertUiThread();
    for (size_t position = 0; position < entries_.size(); ++position) {
        Entry& entry = entries_[position];
        const int visible = position == size_t(kHomePosition) ? 1 : 0;
        MControl* panel =
            window_.CreateControl(L"MTabLayout", entry.row->panelId, CRect(), L"", visible);
        if (!panel)
            panel = window_.CreateControl(L"MPanel", entry.row->panelId, CRect(), L"", visible);
        entry.panel = static_cast<MPanel*>(panel);
    }
}

void PageDirectory::EnsureBuilt(Entry& entry) {
    if (entry.built || !entry.page || !entry.panel) return;
    entry.built = true;
    Page& page = *entry.page;
    page.Build(*entry.panel);
    if (!panelRect_.IsRectEmpty()) page.Layout(panelRect_);
    if (!keyboardLoaded_) return;
    // What the page would have heard since the keyboard loaded, in the order it hears it then.
    if (entry.row->pageFlag) catalogue_.ApplyLayoutToView(entry.row->pageFlag);
    page.OnKeyboardLoaded(catalogue_.layout());
    page.Reload();
}

bool PageDirectory::IsBuilt(int position) const {
    return position >= 0 && position < int(entries_.size()) && entries_[position].built;
}

void PageDirectory::Layout(const CRect& panel) {
    AssertUiThread();
    panelRect_ = panel;
    for (Entry& entry : entries_) {
        if (entry.panel) entry.panel->SetRect(panel);
        if (entry.built) entry.page->Layout(panel);
    }
}

MPanel* PageDirectory::Panel(int position) const {
    return position >= 0 && position < int(entries_.size()) ? entries_[position].panel : nullptr;
}

Page* PageDirectory::PageAt(int position) const {
    return position >= 0 && position < int(entries_.size()) && entries_[position].built
               ? entries_[position].page.get()
               : nullptr;
}

bool PageDirectory::Notify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    AssertUiThread();
    for (Entry& entry : entries_) {
        if (!entry.built) continue;
        for (const IdRange& range : entry.row->controls) {
            if (!range.Contains(id)) continue;
            entry.page->OnNotify(id, code, wParam, lParam);
            return true;
        }
    }
    return false;
}

bool PageDirectory::Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    AssertUiThread();
    bool taken = false;
    for (Entry& entry : entries_) {
        if (!entry.page) continue;
        for (UINT listed : entry.row->messages) {
            if (listed != msg) continue;
            // A message may carry news the page keeps in its controls (an upgrade's badge).
            EnsureBuilt(entry);
            result = entry.page->OnPageMessage(msg, wParam, lParam);
            taken = true;
        }
    }
    return taken;
}

void PageDirectory::Show(int position) {
    AssertUiThread();
    const int before = shown_;
    if (position >= 0 && position < int(entries_.size())) EnsureBuilt(entries_[position]);
    shown_ = position;
    for (int p = 0; p < int(entries_.size()); ++p) {
        if (entries_[p].panel) entries_[p].panel->SetVisible(p == position ? 1 : 0);
    }
    if (before == position) return;
    // The page left behind keeps no images of its controls: only the shown page's count.
    if (MPanel* left = Panel(before)) ReleaseImagesOf(*left);
    if (Page* page = PageAt(before); page && windowVisible_) page->OnShown(false);
    if (Page* page = PageAt(position); page && windowVisible_) page->OnShown(true);
}

void PageDirectory::SetWindowVisible(bool visible) {
    AssertUiThread();
    if (windowVisible_.exchange(visible) == visible) return;
    // In the tray the shown page keeps no images either.
    if (!visible) {
        if (MPanel* panel = Panel(shown_)) ReleaseImagesOf(*panel);
    }
    if (Page* page = PageAt(shown_)) page->OnShown(visible);
}

void PageDirectory::ApplyLanguage() {
    AssertUiThread();
    profiles_->Relocalise();
    for (Entry& entry : entries_) {
        if (entry.built) entry.page->ApplyLanguage();
    }
}

void PageDirectory::DatabaseOpened() {
    AssertUiThread();
    profiles_->Load();
    currentProfile_ = profiles_->CurrentProfile();
}

void PageDirectory::KeyboardLoaded(const LayoutInfo& layout) {
    AssertUiThread();
    keyboardLoaded_ = true;
    auto forWorker = std::make_shared<WorkerLayout>();
    for (const LayoutKey& key : layout.keys) forWorker->keys.push_back({key.code, 0});
    forWorker->leds = layout.light_map;
    {
        std::lock_guard<std::mutex> hold(workerLayoutLock_);
        workerLayout_ = std::move(forWorker);
    }
    for (Entry& entry : entries_) {
        if (entry.built) entry.page->OnKeyboardLoaded(layout);
    }
    BuildPagesThatRunUnseen(layout);
}

void PageDirectory::BuildPagesThatRunUnseen(const LayoutInfo& layout) {
    // A page's stored state comes first: whether it runs unseen is read from it.
    for (Entry& entry : entries_) {
        if (entry.page) entry.page->PrepareStore(layout);
    }
    for (Entry& entry : entries_) {
        if (!entry.built && entry.page && entry.page->RunsUnseen()) EnsureBuilt(entry);
    }
    for (const EventListener& listener : listeners_) listener(PageEvent::KeyboardChanged);
}

void PageDirectory::ReloadPages(Tessarin::PageReload which) {
    AssertUiThread();
    const int flags = ReloadFlags(which, catalogue_.layout().page_flags);
    for (Entry& entry : entries_) {
        if (entry.built && (entry.row->pageFlag & flags) != 0) entry.page->Reload();
    }
    BuildPagesThatRunUnseen(catalogue_.layout());
}

Page* PageDirectory::ViewPage(int flag) const {
    for (const Entry& entry : entries_) {
        if (entry.row->pageFlag == flag) return entry.built ? entry.page.get() : nullptr;
    }
    return nullptr;
}

Tessarin::LiveSource PageDirectory::LiveColoursWanted() {
    // Not gated on the window: lights that follow the music or the screen keep doing so while
    // the window sits in the tray (the light page stops painting its view then).
    for (Entry& entry : entries_) {
        if (!entry.page) continue;
        const Tessarin::LiveSource source = entry.page->LiveColoursWanted();
        if (source != Tessarin::LiveSource::None) return source;
    }
    return Tessarin::LiveSource::None;
}

bool PageDirectory::RenderLiveColours(Tessarin::LiveSource source,
                                      std::vector<Tessarin::ViewKey>& keys) {
    if (source == Tessarin::LiveSource::None) {
        // Live frames ended: every page lets go of what drove them.
        for (Entry& entry : entries_)
            if (entry.page) entry.page->RenderLiveColours(source, keys);
        return false;
    }
    for (Entry& entry : entries_) {
        if (entry.page && entry.page->LiveColoursWanted() == source)
            return entry.page->RenderLiveColours(source, keys);
    }
    return false;
}

void PageDirectory::ShowWaitDialog() {
    AssertUiThread();
    // A task dropped for want of a keyboard would never close the dialog.
    if (!KeyboardReady() || waitQuiet_) return;
    // The previous dialog object is freed only now: its window may still be closing.
    waitDlg_ = std::make_unique<WaitDlg>();
    ++waitShowing_;
    // Clicks on the window meanwhile are not lost: they act once the keyboard has been written.
    window_.KeepClicksWhileDisabled(1);
    waitDlg_->ShowWait(window_.GetSafeHwnd());
    if (waitShowing_ == 1) window_.KeepClicksWhileDisabled(0);
    --waitShowing_;
}

void PageDirectory::ShowProgress(int done, int total) {
    gate_.Post([this, done, total] {
        if (waitDlg_) waitDlg_->ShowProgress(done, total);
    });
}

void PageDirectory::CloseWaitDialog() {
    // DoOK only posts the close request; the dialog object stays until the next one replaces it.
    gate_.Post([this] {
        if (waitDlg_) waitDlg_->DoOK();
    });
}

void PageDirectory::PostToUi(std::function<void()> task) {
    gate_.Post(std::move(task));
}

const LayoutInfo& PageDirectory::Layout() {
    AssertUiThread();
    return catalogue_.layout();
}

int PageDirectory::DeviceType() {
    AssertUiThread();
    return catalogue_.currentDeviceType();
}

const SoftwareInfo& PageDirectory::Software() {
    AssertUiThread();
    return catalogue_.software();
}

std::vector<KeyboardEntry> PageDirectory::Interfaces() {
    AssertUiThread();
    return catalogue_.interfaces();
}

void PageDirectory::RenewKeyboardDatabase(int deviceType) {
    AssertUiThread();
    DeviceDatabase& database = DeviceDatabase::Instance();
    database.CloseForDevice();
    database.DeleteDatabaseFile(catalogue_.dataFolder(), catalogue_.currentKeyboardName());
    // Selecting opens (and so creates) the database again and reloads the layout.
    catalogue_.SelectKeyboard(deviceType);
}

ProfileList& PageDirectory::Profiles() {
    AssertUiThread();
    return *profiles_;
}

void PageDirectory::QueueTask(int code, int value) {
    link_.QueueTask(code, value);
}

bool PageDirectory::TaskQueueEmpty() {
    return link_.QueueEmpty();
}

bool PageDirectory::KeyboardReady() {
    return link_.KeyboardReady();
}

void PageDirectory::ApplyLight() {
    AssertUiThread();
    link_.ApplyLight();
}

void PageDirectory::MarkDirectColour() {
    link_.MarkDirectColour();
}

void PageDirectory::LiveColoursChanged() {
    link_.WakeForLiveColours();
}

void PageDirectory::NotifyPages(const Page* from, PageEvent event) {
    AssertUiThread();
    if (event == PageEvent::ProfileChanged || event == PageEvent::ProfilesChanged)
        currentProfile_ = profiles_->CurrentProfile();
    for (Entry& entry : entries_) {
        if (entry.built && entry.page.get() != from) entry.page->OnPageEvent(event);
    }
    for (const EventListener& listener : listeners_) listener(event);
}

std::shared_ptr<const PageDirectory::WorkerLayout> PageDirectory::WorkerLayoutNow() {
    std::lock_guard<std::mutex> hold(workerLayoutLock_);
    return workerLayout_;
}

std::vector<Tessarin::ViewKey> PageDirectory::ViewKeys() {
    return WorkerLayoutNow()->keys;
}

int PageDirectory::LedPosition(int keyCode) {
    const std::shared_ptr<const WorkerLayout> layout = WorkerLayoutNow();
    auto it = layout->leds.find(keyCode);
    return it == layout->leds.end() ? -1 : it->second;
}
