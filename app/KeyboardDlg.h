// KeyboardDlg.h — the program's main window: the frame (title strip, close and minimise
// buttons, the tab strip), the home page with the connection state and the device list, the
// catalogue and the device link, the tray item and the close behaviour. The other pages live in
// the page directory, built from the page table; the window forwards their notifications and
// messages to it. UI thread, except the WorkerHost calls, which come from the worker thread and
// post their window work.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "app/CatalogueInterfaces.h"
#include "app/DeviceCatalogue.h"
#include "app/DeviceLink.h"
#include "app/DeviceListView.h"
#include "app/PageDirectory.h"
#include "app/PageTabStrip.h"
#include "app/SerialRunner.h"
#include "app/Settings.h"
#include "app/SettingsPage.h"
#include "app/TrayIcon.h"
#include "app/UiThread.h"
#include "app/WindowMessageNumbers.h"
#include "app/WindowScripting.h"
#include "app/WindowSdk.h"
#include "app/upgrade/UpgradeClient.h"
#include "device/WorkerHost.h"
#include "vornui/MDialog.h"

namespace VornUI {
class CArea;
class CImageButton;
class MPanel;
class MPicture;
class MText;
}  // namespace VornUI

class KeyboardDlg : public VornUI::MDialog,
                    private CatalogueView,
                    private CatalogueHost,
                    private Tessarin::WorkerHost,
                    private UpgradeHost {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    /// The skin pictures of the window's first paint (its frame and the tab strip), for the
    /// start's warm-up to decode while the display opens. Any thread.
    static std::vector<WideString> FirstPaintPictures();

    /// Frame and home page control ids.
    enum ControlId : VornUI::UINT {
        kBackground = 30,
        kBorderLeft = 31,
        kBorderRight = 32,
        kBorderTop = 33,
        kBorderBottom = 34,
        kSpareArea = 35,
        kCaption = 36,
        kLogo = 37,
        kModelName = 38,
        kPageTitle = 39,
        kPageLogo = 40,
        kCloseButton = 41,
        kMinimiseButton = 42,
        kWebsiteButton = 44,
        kStoreButton = 45,
        kBattery = 46,
        kConnectionPicture = 47,
        kTabBackground = 48,
        kTabStrip = 49,
        kHomePage = 50,  // the pages' panels are 50 to 54 (the page table)
        kConnectionLine = 55,
        kDeviceList = 56,
        kRightsNotice = 57,
        kVersionText = 58,
        kNoticeLine = 59,  // under the title strip: a keyboard switch or a keyboard not there
    };

    /// How the program ends when the window asks for it (the exit sequence). The default ends the
    /// process at once with code 0.
    using ExitHandler = std::function<void()>;

    KeyboardDlg(VirtualKeyboardRequest virtualKeyboard, ExitHandler exit);
    ~KeyboardDlg() override;

    /// Creates the window (title: the software name), centres it and runs it until it is
    /// destroyed. Returns the modal loop's result. UI thread.
    VornUI::UINT Run();

    /// A step of the program's start that need not delay the window: run on the UI thread after
    /// the first paint, with the rest of the start. UI thread, before Run.
    void AfterFirstPaint(std::function<void()> step) {
        afterFirstPaint_.push_back(std::move(step));
    }

    // --- what outside requests reach (any thread: each posts to the UI thread) ---
    /// Shows the window normally and raises it, also when it is hidden in the tray.
    void RequestActivate();
    /// A window message from outside (1691 exit request, 1092 key action, 2022 language …).
    void RequestMessage(VornUI::UINT message, VornUI::WPARAM wParam, VornUI::LPARAM lParam);

    // --- MDialog ---
    int OnInitDialog() override;
    void InitUI(VornUI::CRect client) override;
    void UISize(VornUI::CRect client) override;
    VornUI::LRESULT OnWindowMessage(VornUI::UINT msg, VornUI::WPARAM wParam,
                                    VornUI::LPARAM lParam) override;
    VornUI::LONG OnMessage(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                           VornUI::LPARAM lParam) override;
    /// The window's own timer: only the notice line's, which clears it.
    void OnTimer(VornUI::UINT id) override;

    /// Sets every text of the window again from the current language. UI thread.
    void ApplyLanguage();
    /// Removes the tray item and ends the program. UI thread.
    void RunExitSequence();

    // --- state for tests and outside services ---
    int CurrentPage() const { return pages_.ShownPosition(); }
    const DeviceCatalogue& catalogue() const { return catalogue_; }
    const PageTabStrip& tabs() const { return tabs_; }
    const DeviceListView& deviceList() const { return deviceList_; }
    bool TrayAdded() const { return tray_.IsAdded(); }
    DeviceLink& deviceLink() { return link_; }
    PageDirectory& pages() { return pages_; }

private:
    using WindowHandler = VornUI::LRESULT (KeyboardDlg::*)(VornUI::WPARAM, VornUI::LPARAM);
    using ControlHandler = void (KeyboardDlg::*)(VornUI::UINT id, VornUI::UINT code,
                                                 VornUI::UINT wParam);
    struct ControlRoute {
        VornUI::UINT first;
        VornUI::UINT last;
        int code;  // the notification acted on; -1 any
        ControlHandler handler;
    };
    static const std::map<VornUI::UINT, WindowHandler>& WindowRoutes();
    static const std::vector<ControlRoute>& ControlRoutes();

    // Window messages.
    VornUI::LRESULT OnTrayNotify(VornUI::WPARAM, VornUI::LPARAM lParam);
    VornUI::LRESULT OnExitRequest(VornUI::WPARAM, VornUI::LPARAM lParam);
    VornUI::LRESULT OnApplyLanguage(VornUI::WPARAM, VornUI::LPARAM);
    VornUI::LRESULT OnCommand(VornUI::WPARAM wParam, VornUI::LPARAM);

    // Control notifications.
    void OnCloseButton(VornUI::UINT, VornUI::UINT, VornUI::UINT);
    void OnMinimiseButton(VornUI::UINT, VornUI::UINT, VornUI::UINT);
    void OnNothing(VornUI::UINT, VornUI::UINT, VornUI::UINT) {}
    void OnWebButton(VornUI::UINT id, VornUI::UINT, VornUI::UINT);
    void OnTabClicked(VornUI::UINT, VornUI::UINT, VornUI::UINT position);
    void OnDeviceListPressed(VornUI::UINT, VornUI::UINT, VornUI::UINT);

    // Steps.
    /// The rest of the window's start after its first paint: identity step with the catalogue,
    /// the animation timer, the worker and its first tasks.
    void FinishStart();
    void IdentityStep();
    void CreateFrame(VornUI::CRect client);
    void CreateHomePage();
    void MakeDecorationsPassive();
    void BringBack();
    void CloseChoice();
    /// Brings the dialog open over the window (and the window) to the front; false when none is
    /// open.
    bool RaiseOpenDialog();
    void SelectTab(int position);
    void ShowPages(bool visible);
    void SetWindowShown(bool shown);
    void SetCloseTooltip();
    void SetPageTitle(int textNumber);
    /// The connection view after a scan (UI thread).
    void ShowConnection(bool present, int connectionMode, bool matched);
    void SetUpPagesForDeviceType(int deviceType);
    /// The state line's text: no keyboard, or the keyboard being configured.
    WideString ConnectionText() const;

    // The configured keyboard (KeyboardDlgKeyboards.cpp).
    /// Binds commands to the configured keyboard, shows the connection view and, when it shows
    /// the pages, queues the firmware check and the page reload. Worker thread.
    Tessarin::ScanOutcome BindAndShowConnection();
    /// Makes the keyboard of `deviceType` the configured one (its database, layout and pages)
    /// on the UI thread and waits. `goneType`: the configured keyboard that was unplugged, for
    /// the notice; 0 when the user chose or the program starts. Worker thread.
    void SwitchKeyboard(int deviceType, int goneType);
    /// Shows `text` in the notice line for a while. UI thread.
    void ShowNotice(const WideString& text);

    // --- CatalogueView (UI thread; device states may come from the worker and are posted) ---
    void AddDevice(const WideString& name, int deviceType) override;
    void ResetAllDeviceStates() override;
    void SetDeviceState(int deviceType, int state) override;
    void ShowVersion(const WideString& text) override;
    void ShowRightsNotice(const WideString& text) override;
    void ShowPageTabs(int pageFlags) override;
    void ShowFirmwareUpgrade(bool) override {}       // the settings page reads the layout
    void SetLightSliderMaxima(int, int) override {}  // the light page reads the layout
    void ClearKeyboardView(int pageFlag) override;
    void PlaceKeyboardView(int pageFlag, const LayoutRect& place, const WideString& image,
                           int width, int height) override;
    void AddKeyToView(int pageFlag, const LayoutKey& key) override;

    // --- CatalogueHost (UI thread) ---
    void OpenKeyboardDatabase(const WideString& dataFolder,
                              const WideString& keyboardName) override;
    void KeyboardSelected(const WideString& name, int deviceType) override;
    void SetMacroRecordLimit(int events) override { pages_.SetMacroRecordLimit(events); }
    void LayoutLoaded(const LayoutInfo& layout) override;

    // --- WorkerHost (worker thread) ---
    Tessarin::ScanOutcome ScanDevices() override;
    Tessarin::ScanOutcome SelectKeyboard(int deviceType) override;
    void RunUpgradeTask(int code) override;
    void DisableMainWindow() override;
    void EnableMainWindow() override;
    void CloseWaitDialog() override { pages_.CloseWaitDialog(); }
    void ShowProgress(int done, int total) override { pages_.ShowProgress(done, total); }
    void ReloadPages(Tessarin::PageReload which) override;
    Tessarin::LiveSource LiveColoursWanted() override { return pages_.LiveColoursWanted(); }
    bool RenderLiveColours(Tessarin::LiveSource source,
                           std::vector<Tessarin::ViewKey>& keys) override {
        return pages_.RenderLiveColours(source, keys);
    }

    // --- UpgradeHost (the upgrade thread; window work is posted) ---
    int KeyboardFirmwareRelease() override;
    void UpgradeHappened(UpgradeKind kind, UpgradeEvent event) override;
    void DownloadProgress(int percent) override;
    bool StartDetachedProgram(const std::string& path, const std::string& folder) override;
    void EndProgram() override;

    ExitHandler exit_;
    UiThreadGate gate_;
    DeviceLink link_;
    DeviceCatalogue catalogue_;
    TrayIcon tray_;
    PageDirectory pages_;
    std::unique_ptr<WindowScripting> scripting_;  // the session-bus interface, per-app profiles
    /// The upgrade's sources with the highest versions ever installed (remembered in the
    /// settings: no update below them is taken). UI thread.
    void SetUpgradeSources();
    /// What the settings page's prompt names for `kind`. UI thread.
    UpgradeOffer OfferOf(UpgradeKind kind);

    std::unique_ptr<WindowSdk> sdk_;  // the OpenRGB SDK server (off unless switched on)
    UpgradeClient upgrades_;          // tasks 14 to 17, handed on by the worker …
    SerialRunner upgradeRunner_;  // … to a thread of their own, so the network never stalls it

    PageTabStrip tabs_;
    DeviceListView deviceList_;
    VornUI::CArea* tabBackground_ = nullptr;
    VornUI::CImageButton* closeButton_ = nullptr;
    VornUI::CImageButton* minimiseButton_ = nullptr;
    VornUI::MText* modelName_ = nullptr;
    VornUI::MText* pageTitle_ = nullptr;
    VornUI::MPicture* pageIcon_ = nullptr;
    VornUI::MText* connectionLine_ = nullptr;
    VornUI::MText* versionText_ = nullptr;
    VornUI::MText* rightsNotice_ = nullptr;
    VornUI::MText* noticeLine_ = nullptr;
    bool connectionShown_ = false;  // the state line names the configured keyboard
    std::atomic<int> deviceType_{0};
    // The keyboard the user chose last ("device_type"), read at start.
    std::atomic<int> rememberedKeyboard_{0};
    std::vector<std::function<void()>> afterFirstPaint_;  // UI thread
    // Whether the configured keyboard was connected at the last scan (worker thread): when it
    // leaves while another one stays, the notice says so.
    bool configuredWasConnected_ = false;
};
