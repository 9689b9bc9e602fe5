// LightPage.h — the light page: the keyboard's light modes with their brightness, speed,
// direction and colours, a preview of the chosen effect in the keyboard view, per-key colours
// painted by clicking keys (three colour sets), and the music and screen modes, whose colours the
// live lighting computes and the worker sends. Every change is stored at once and sent through
// the worker's tasks.
//
// UI thread, except LiveColoursWanted and RenderLiveColours (worker thread), which touch no
// control: the colours go through a feed the keyboard view takes from on the UI thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "app/Page.h"
#include "lighting/KeyPainting.h"
#include "lighting/LightModes.h"
#include "lighting/LightPageControls.h"
#include "lighting/LightPreview.h"
#include "lighting/LightSettings.h"
#include "lighting/LiveLighting.h"
#include "lighting/ScreenSourceLine.h"
#include "widgets/KeyColourFeed.h"

class PageHost;

class LightPage final : public Page {
public:
    explicit LightPage(PageHost& host);
    ~LightPage() override;

    // --- Page ---
    void Build(VornUI::MPanel& panel) override;
    void Layout(const VornUI::CRect& panel) override;
    void OnNotify(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                  VornUI::LPARAM lParam) override;
    void ApplyLanguage() override;
    void OnKeyboardLoaded(const LayoutInfo& layout) override;
    void Reload() override;
    void OnShown(bool shown) override;
    void ClearKeyboardView() override;
    void PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                           int height) override;
    void AddKeyToView(const LayoutKey& key) override;
    /// True while the stored mode is a music or screen mode: its live frames must run from the
    /// start, although nobody opened the page.
    bool RunsUnseen() override;
    void PrepareStore(const LayoutInfo& layout) override;
    Tessarin::LiveSource LiveColoursWanted() override;
    bool RenderLiveColours(Tessarin::LiveSource source,
                           std::vector<Tessarin::ViewKey>& keys) override;

    // --- What the controls do; scripts call the same (each stores, then sends) ---
    /// Reads the light settings (making them from the layout first when there are none), fills
    /// the mode list and selects the stored mode. The worker's reload and showing the page run it.
    void LoadLightPage();
    /// Shows a mode as selected and previews it, without sending anything.
    void SelectLightMode(int mode);
    /// The user picked `mode`: selects it and sends it (a live mode only marks "direct colour").
    void ChooseMode(int mode);
    void SetBrightness(int value);
    void SetSpeed(int value);
    /// kLeft … kDown.
    void SetDirection(int direction);
    void PickPaletteColour(int index);
    void PickGradient(int index);
    void SetMulticolour(bool checked);
    /// A colour from the wheel, a preset, the sliders or the numbers.
    void SetLightColor(light::Colour colour);
    /// Chooses per-key colour set 0 … 2: shown, stored as the one sent, and sent.
    void ChooseColourSet(int set);
    /// Gives key `index` (view order) its click: off when lit, else the painting colour.
    void PaintKey(int index);
    /// Gives every key marked in `framed` (view order) the painting colour.
    void PaintKeys(const std::vector<bool>& framed);
    /// Gives keys (key code, colour) their per-key colours in the chosen colour set, stored and
    /// sent as painting them does; chooses the per-key mode first when another one is selected.
    /// Scripts use it.
    void PaintKeyColours(const std::vector<std::pair<int, light::Colour>>& colours);
    void ApplyLight();
    /// After the user declined to share the screen: asks the desktop once more.
    void AskAgainForScreen();
    /// Says on the page that `client`, outside the program, drives the lights live; an empty
    /// name: nobody does.
    void ShowDriver(const WideString& client) { controls_.ShowDriver(client); }

    // --- State, for the window and tests ---
    int SelectedMode() const { return mode_; }
    int Features() const { return features_; }
    /// The per-key colours of the custom mode, in view order.
    const std::vector<light::Colour>& KeyColours() const { return keyColours_; }
    /// The codes of the view's keys, in view order.
    const std::vector<int>& KeyCodes() const { return codes_; }
    const LightPageControls& Controls() const { return controls_; }
    /// A live mode was picked: its first frame goes out led by "direct colour on".
    bool DirectColourMarked() const { return directColourMarked_; }
    bool MusicActive() const { return musicActive_; }
    bool ScreenActive() const { return screenActive_; }
    LiveLighting& Live() { return live_; }

private:
    using Handler = void (LightPage::*)(VornUI::UINT id, VornUI::UINT code, VornUI::UINT wParam,
                                        VornUI::LPARAM lParam);
    static const std::vector<PageRoute<Handler>>& Routes();

    // Handlers, one per control (or row of like controls).
    void OnModeList(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnView(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnLevel(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnDirection(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnPalette(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnGradient(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnColourSet(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnApply(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnMulticolour(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnWheel(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnColourSlider(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnColourEdit(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnPreset(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnMusicList(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnMusicSlider(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);
    void OnAskAgain(VornUI::UINT, VornUI::UINT, VornUI::UINT, VornUI::LPARAM);

    /// The selected mode's row; false (and nothing should happen) when it is missing.
    bool SelectedRow(LightData& row);
    /// The preview follows `row`, which is stored and, when `onlyWhenIdle` allows it, sent (the
    /// light task is queued and waited for).
    void PreviewStoreAndSend(const LightData& row, bool onlyWhenIdle);
    /// Shows a row's values on every control of its mode.
    void ShowRow(const LightData& row);
    /// Rebuilds the preview of the selected ordinary mode (nothing while hidden).
    void RefreshPreview(const LightData& row);
    /// Shows the stored per-key colours of the chosen set (custom mode).
    void ShowKeyColours();
    /// Stores the per-key colours, shows them and sends them.
    void SaveKeyColours();
    /// Starts or stops the live source as the selected mode decides: a live mode runs whichever
    /// page shows and while the window is hidden; only the view's painting follows the page.
    void UpdateLiveSource();
    void FillModeList();
    /// Says how the screen is read and the focus followed, and where the capture stands.
    void ShowScreenSources();
    /// Lets the screen capture tell us of new permissions and states (from its thread).
    void ListenToScreen();
    void LoadMusicLayer();
    void StoreMusicLayer();

    PageHost& host_;
    LightPageControls controls_;
    ScreenSourceLine screenLine_;
    light::LightSettings settings_;
    light::KeyPainting painting_;
    LiveLighting live_;
    // The live colours the worker publishes and the keyboard view takes while it shows.
    std::shared_ptr<VornUI::KeyColourFeed> liveColours_ = std::make_shared<VornUI::KeyColourFeed>();

    VornUI::CRect panel_;  // the page in window coordinates
    LayoutRect viewPlace_;
    std::vector<int> codes_;                      // the view's keys in view order
    std::vector<light::PreviewKey> previewKeys_;  // the same keys placed for previews
    std::vector<light::Colour> keyColours_;       // custom mode: colours in view order
    MusicLayerData music_;

    int mode_ = 0;                     // the selected mode
    int features_ = 0;                 // its feature bits
    bool directColourMarked_ = false;  // a live mode is the one picked last
    bool shown_ = false;
    std::atomic<bool> musicActive_{false};
    std::atomic<bool> screenActive_{false};
    // Held while the page lives; what the screen capture posts to the UI thread checks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Makes the light page for the page table.
std::unique_ptr<Page> MakeLightPage(PageHost& host);
