// LightPage.cpp — the light page's lifecycle, its routing table and what each control does.
#include "lighting/LightPage.h"

#include <cwchar>

#include "app/Language.h"
#include "app/PageHost.h"
#include "app/Settings.h"
#include "app/TextNumbers.h"
#include "base/TextConvert.h"
#include "device/TaskCodes.h"
#include "lighting/MusicLayer.h"
#include "storage/DeviceDatabase.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CCheckButton.h"
#include "vornui/controls/CColorButton.h"
#include "vornui/controls/DListBox.h"
#include "vornui/controls/MComboBox.h"
#include "vornui/controls/MEdit.h"
#include "vornui/controls/MSlider.h"
#include "widgets/KeyboardCtrl.h"

using namespace VornUI;
using namespace light;
using namespace light_ids;

namespace {

/// A mode's name as the list shows it: the language text its stored name numbers, or the stored
/// name itself when that is no text number.
WideString ModeName(const WideString& name) {
    // std::wcstol reads the leading base-10 digits, so a name such as "12" asks for text 12 and a
    // name without leading digits asks for 0; the stored name is shown whenever the text found is
    // empty.
    WideString text = LoadText(int(std::wcstol(name.c_str(), nullptr, 10)));
    return text.empty() ? name : text;
}

}  // namespace

namespace {

// The desktop portal's permission to read the screen (its restore token), kept between runs.
constexpr const wchar_t* kScreenPermissionSetting = L"screen_cast_token";

}  // namespace

// Both the light settings and the key painting work on the one DeviceDatabase instance.
LightPage::LightPage(PageHost& host)
    : host_(host), settings_(DeviceDatabase::Instance()), painting_(DeviceDatabase::Instance()) {
    // The screen capture gets its stored permission and its listener here, before any screen mode
    // can start it.
    ListenToScreen();
}

LightPage::~LightPage() {
    // The live source is stopped before the members go; the weak pointer to alive_ makes screen
    // callbacks posted after this point do nothing.
    live_.SetSource(Tessarin::LiveSource::None);
}

std::unique_ptr<Page> MakeLightPage(PageHost& host) {
    return std::make_unique<LightPage>(host);
}

// --- the page's life -----------------------------------------------------------------------

void LightPage::Build(MPanel& panel) {
    controls_.Build(panel);
    screenLine_.Build(panel);
}

void LightPage::Layout(const CRect& panel) {
    // Kept so that PlaceKeyboardView can lay the page out again when the picture's size arrives
    // later.
    panel_ = panel;
    controls_.Layout(panel, viewPlace_);
    screenLine_.Place(controls_.LiveNoticeArea());
}

void LightPage::ApplyLanguage() {
    controls_.ApplyLanguage();
    screenLine_.ApplyLanguage();
    // Each row's item data is its mode number, as FillModeList adds it; a row whose mode is not
    // stored keeps its old text.
    if (DListBox* list = controls_.modeList) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            LightData light;
            if (settings_.Get(int(list->GetItemData(row)), light))
                list->ModifyItemString(row, ModeName(light.name).c_str());
        }
        // The list is updated once, after every row has its new text.
        list->UpdateControl(Look::Changed);
    }
    // The music controls are filled again from music_ after the language changes.
    controls_.ShowMusic(music_);
}

void LightPage::OnKeyboardLoaded(const LayoutInfo& layout) {
    // A new keyboard drops the selection: with mode_ at 0, SelectedRow fails and every setter
    // returns early until SelectLightMode runs again.
    controls_.SetLevelMaxima(layout.brightness_max, layout.speed_max);
    previewKeys_ = PlacePreviewKeys(layout.keys);
    live_.SetKeyGrid(layout);
    mode_ = 0;
    features_ = 0;
}

void LightPage::Reload() {
    LoadLightPage();
}

void LightPage::OnShown(bool shown) {
    shown_ = shown;
    if (shown) {
        // Showing the page reloads everything, so it never shows settings that changed while it
        // was hidden.
        LoadLightPage();
        return;
    }
    // The preview stops while nobody can see it; a live mode goes on sending to the keyboard.
    if (controls_.view) controls_.view->SetLightColourFrames(nullptr, 0);
}

bool LightPage::RunsUnseen() {
    LightData row;
    // Reads the stored selection rather than mode_, so it answers before the page has ever loaded;
    // 0 means no mode is selected.
    const int mode = settings_.SelectedMode();
    return mode != 0 && settings_.Get(mode, row) &&
           ControlsFor(row.config_func).live != LiveKind::None;
}

void LightPage::PrepareStore(const LayoutInfo& layout) {
    // A fresh database holds no light modes until they are stored: without them the status, a
    // script and an SDK client would see no mode selected until somebody opened this page.
    settings_.Ensure(layout);
}

void LightPage::ClearKeyboardView() {
    // codes_, keyColours_ and previewKeys_ all follow the view's key order, so they are emptied
    // together with the view.
    if (controls_.view) controls_.view->ClearItem();
    codes_.clear();
    keyColours_.clear();
    previewKeys_.clear();
}

void LightPage::PlaceKeyboardView(const LayoutRect& place, const WideString& image, int width,
                                  int height) {
    // Kept for every later Layout call, which places the view there.
    viewPlace_ = place;
    if (KeyboardCtrl* view = controls_.view) {
        view->SetKeyboardImage(image);
        view->SetWidthAndHeight(width, height);
    }
    // The view takes the picture's size: place it again.
    if (!panel_.IsRectEmpty()) {
        controls_.Layout(panel_, viewPlace_);
        screenLine_.Place(controls_.LiveNoticeArea());
    }
}

void LightPage::AddKeyToView(const LayoutKey& key) {
    if (controls_.view) {
        controls_.view->AddKeyItem(
            key.name, key.desc, DWORD(key.code),
            CRect(key.rect.left, key.rect.top, key.rect.right, key.rect.bottom), key.icon);
    }
    // Keys are appended in the order the view receives them, which is the index order that
    // PaintKey, OnView's frame and keyColours_ rely on.
    codes_.push_back(key.code);
}

// --- loading and selecting ------------------------------------------------------------------

void LightPage::LoadLightPage() {
    const LayoutInfo& layout = host_.Layout();
    // Ensure runs first, so the list and the selection have rows to read.
    settings_.Ensure(layout);
    FillModeList();
    LoadMusicLayer();
    const int selected = settings_.SelectedMode();
    // With no stored selection, the controls keep whatever they showed before.
    if (selected != 0) SelectLightMode(selected);
}

void LightPage::FillModeList() {
    DListBox* list = controls_.modeList;
    if (!list) return;
    list->DeleteAllItems();
    for (const LightData& row : settings_.Rows()) {
        // The mode number goes in as item data; OnModeList and ApplyLanguage read it back.
        list->AddItem(ModeName(row.name).c_str(), row.mode);
    }
}

void LightPage::SelectLightMode(int mode) {
    LightData row;
    // For a mode that is not stored, nothing changes and mode_ keeps its old value; ChooseMode
    // relies on this to see the failure.
    if (!settings_.Get(mode, row)) return;
    mode_ = mode;
    features_ = row.config_func;
    settings_.Select(mode);
    // What the direction buttons show is what is sent: a stored value they cannot show (an
    // up/down mode still holding the initial "left") becomes the one they show.
    const int shown = ShownDirection(features_, row.direction);
    // For example, an up/down mode storing 0 (left) shows down (3), so the row is stored with 3
    // before anything is sent; a mode without direction bits is never rewritten.
    if ((features_ & (LF_DIRECTION_LR | LF_DIRECTION_UD)) && shown != row.direction) {
        row.direction = shown;
        settings_.Update(row);
    }
    if (controls_.modeList) controls_.RevealMode(controls_.modeList->SetCurData(mode));

    const ModeControls shownControls = ControlsFor(features_);
    // The controls for the mode are shown first, so that ShowRow fills the ones now visible.
    controls_.ShowFor(shownControls, features_);
    ShowRow(row);
    if (KeyboardCtrl* view = controls_.view) {
        view->SetKeyboardCtrlMode(shownControls.viewMode);
        // Frames can be dragged only in the painting view (103).
        view->EnableFrameSelect(shownControls.viewMode == kViewPaint ? 1 : 0);
        // Clears the key checks left over from a frame in the previously selected mode.
        view->ResetAllItemCheck(0);
        if (features_ & LF_CUSTOM) {
            // The mask keeps only the low 24 bits of the stored value; for example, 0xFF00FF00
            // becomes 0x0000FF00.
            view->SetCustomColor(Colour(row.color_value) & 0xFFFFFF);
            ShowKeyColours();
        } else if (shownControls.live != LiveKind::None) {
            view->ResetAllItemsColor(0);  // dark until the first live colours arrive
        }
    }
    // The preview and the live source come last, because both read the new features_.
    RefreshPreview(row);
    UpdateLiveSource();
}

void LightPage::ShowRow(const LightData& row) {
    const ModeControls shown = ControlsFor(row.config_func);
    const LayoutInfo& layout = host_.Layout();
    if (shown.brightness)
        controls_.ShowBrightness(ClampLevel(row.brightness, layout.brightness_max));
    if (shown.speed) controls_.ShowSpeed(ClampLevel(row.speed, layout.speed_max));
    controls_.ShowDirection(ShownDirection(row.config_func, row.direction));
    const bool custom = row.config_func & LF_CUSTOM;
    // In multicolour the red/green/blue controls rest at red, as the multicolour box leaves them.
    controls_.ShowColour(!custom && row.colorful ? kPaletteColours[0]
                                                 : Colour(row.color_value) & 0xFFFFFF);
    controls_.ShowMulticolour(row.colorful != 0);
    // -1 is passed whenever the mode has no palette or gradient, so an index stored for one of
    // them is never shown on the other.
    controls_.ShowPaletteIndex(shown.palette ? row.colorindex : -1);
    controls_.ShowGradientIndex(shown.gradient ? row.colorindex : -1);
    if (custom) controls_.ShowColourSet(painting_.SelectedSet());
}

void LightPage::RefreshPreview(const LightData& row) {
    KeyboardCtrl* view = controls_.view;
    if (!view) return;
    const ModeControls shown = ControlsFor(row.config_func);
    // The preview runs only while the page is shown and the mode's view is the preview (102);
    // otherwise the view's frames are cleared.
    if (!shown_ || shown.viewMode != kViewPreview) {
        view->SetLightColourFrames(nullptr, 0);
        return;
    }
    const LayoutInfo& layout = host_.Layout();
    const Preview preview =
        BuildPreview(row, layout.brightness_max, layout.speed_max, previewKeys_);
    view->SetLightSpeed(kPreviewViewSpeed);
    view->SetLightColourFrames(preview.colours.data(), int(preview.colours.size()));
}

void LightPage::UpdateLiveSource() {
    // Decided by features_, the selected mode's bits, not by any row passed in.
    const LiveKind kind = ControlsFor(features_).live;
    Tessarin::LiveSource wanted = Tessarin::LiveSource::None;
    if (kind == LiveKind::Music) wanted = Tessarin::LiveSource::Music;
    if (kind == LiveKind::Screen) wanted = Tessarin::LiveSource::Screen;
    live_.SetSource(wanted);
    if (controls_.view)
        controls_.view->FollowLiveColours(wanted != Tessarin::LiveSource::None ? liveColours_
                                                                               : nullptr);
    // Atomic flags, written here on the UI thread; the host is told only after both are set, so it
    // reads the new values.
    musicActive_ = wanted == Tessarin::LiveSource::Music;
    screenActive_ = wanted == Tessarin::LiveSource::Screen;
    host_.LiveColoursChanged();
    // The screen line shows only for screen modes, and ShowScreenSources then fills it.
    screenLine_.Show(kind == LiveKind::Screen);
    ShowScreenSources();
}

void LightPage::ShowScreenSources() {
    screenLine_.Update(live_.ScreenSourceInUse(), live_.Screen().CurrentStatus(),
                       host_.FocusSourceInUse());
}

void LightPage::ListenToScreen() {
    // The stored setting text is converted to UTF-8 for the capture.
    live_.Screen().SetRestoreToken(ToUtf8(ReadSettingText(kScreenPermissionSetting)));
    std::weak_ptr<bool> alive = alive_;
    ScreenLight::Listener listener;
    // These callbacks come on the capture's thread, so each one only posts its work to the UI
    // thread, where alive decides whether the page still exists.
    listener.tokenChanged = [this, alive](const std::string& token) {
        host_.PostToUi([alive, token] {
            // The token is captured by value, so it outlives the callback's argument; it is
            // written only while the page lives.
            if (alive.lock()) WriteSettingString(kScreenPermissionSetting, FromUtf8(token));
        });
    };
    listener.statusChanged = [this, alive] {
        host_.PostToUi([this, alive] {
            // ShowScreenSources touches controls, which is why it runs only in the posted task.
            if (alive.lock()) ShowScreenSources();
        });
    };
    live_.Screen().SetListener(std::move(listener));
}

void LightPage::AskAgainForScreen() {
    live_.Screen().AskAgain();
}

bool LightPage::SelectedRow(LightData& row) {
    // A mode_ of 0 means no selection; a mode removed from the settings also fails.
    return mode_ != 0 && settings_.Get(mode_, row);
}

void LightPage::PreviewStoreAndSend(const LightData& row, bool onlyWhenIdle) {
    // The order is preview, store, notify the other pages, then send; the task reads what was just
    // stored.
    RefreshPreview(row);
    settings_.Update(row);
    host_.NotifyPages(this, PageEvent::LightChanged);
    // A task already waiting will send what was just stored.
    if (onlyWhenIdle && !host_.TaskQueueEmpty()) return;
    host_.QueueTask(Tessarin::kTaskSetLight, row.mode);
    host_.ShowWaitDialog();
}

// --- what the controls do ---------------------------------------------------------------------

void LightPage::ChooseMode(int mode) {
    SelectLightMode(mode);
    // SelectLightMode left mode_ unchanged, so the mode was not found and nothing is notified or
    // sent.
    if (mode_ != mode) return;
    host_.NotifyPages(this, PageEvent::LightChanged);
    // True only for music or screen modes that are not the custom mode; the flag is also cleared
    // when an ordinary mode is picked.
    directColourMarked_ = !(features_ & LF_CUSTOM) && (features_ & (LF_MUSIC | LF_SCREEN));
    if (directColourMarked_) {
        // Live modes send no light setting: their frames follow, led by "direct colour on".
        host_.MarkDirectColour();
        return;
    }
    host_.QueueTask(Tessarin::kTaskSetLight, mode);
    host_.ShowWaitDialog();
}

void LightPage::SetBrightness(int value) {
    LightData row;
    // Each setter checks the mode's feature bit, so a script cannot change a value that the mode
    // does not show.
    if (!SelectedRow(row) || !(features_ & LF_BRIGHTNESS)) return;
    // The value is clamped before it is shown, stored and sent.
    row.brightness = ClampLevel(value, host_.Layout().brightness_max);
    controls_.ShowBrightness(row.brightness);
    PreviewStoreAndSend(row, true);
}

void LightPage::SetSpeed(int value) {
    LightData row;
    if (!SelectedRow(row) || !(features_ & LF_SPEED)) return;
    row.speed = ClampLevel(value, host_.Layout().speed_max);
    controls_.ShowSpeed(row.speed);
    PreviewStoreAndSend(row, true);
}

void LightPage::SetDirection(int direction) {
    LightData row;
    if (!SelectedRow(row)) return;
    const ModeControls shown = ControlsFor(features_);
    // Left/right values need a left/right mode and up/down values an up/down mode; any value
    // outside 0 … 3 is refused.
    const bool allowed = (direction == kLeft || direction == kRight) ? shown.leftRight
                         : (direction == kUp || direction == kDown)  ? shown.upDown
                                                                     : false;
    if (!allowed) return;
    row.direction = direction;
    controls_.ShowDirection(direction);
    PreviewStoreAndSend(row, true);
}

void LightPage::PickPaletteColour(int index) {
    LightData row;
    if (!SelectedRow(row) || !(features_ & LF_PALETTE)) return;
    // Besides the index, PickPalette changes the single colour and the multicolour flag, which is
    // why ShowRow follows it.
    light::PickPalette(row, index);
    ShowRow(row);
    PreviewStoreAndSend(row, true);
}

void LightPage::PickGradient(int index) {
    LightData row;
    if (!SelectedRow(row) || !(features_ & LF_GRADIENT)) return;
    // Qualified, so it calls the free function rather than this member of the same name.
    light::PickGradient(row, index);
    ShowRow(row);
    PreviewStoreAndSend(row, true);
}

void LightPage::SetMulticolour(bool checked) {
    LightData row;
    if (!SelectedRow(row)) return;
    light::SetMulticolour(row, checked, true);
    ShowRow(row);
    // false: every multicolour change is sent, even while other tasks wait.
    PreviewStoreAndSend(row, false);
}

void LightPage::SetLightColor(Colour colour) {
    // Drops the top byte, so what is shown, stored and sent is a 24-bit colour.
    colour &= 0xFFFFFF;
    // The colour control follows the choice even when no mode is selected.
    controls_.ShowColour(colour);
    LightData row;
    if (!SelectedRow(row)) return;
    light::PickColour(row, colour);
    if (features_ & LF_CUSTOM) {
        // Only the painting colour: keys change when they are clicked.
        if (controls_.view) controls_.view->SetCustomColor(colour);
        // The custom mode only stores its painting colour, with no preview and no send.
        settings_.Update(row);
        return;
    }
    ShowRow(row);
    PreviewStoreAndSend(row, false);
}

void LightPage::ChooseColourSet(int set) {
    // Nothing changes outside the custom mode, or when painting_ refuses the set.
    if (!(features_ & LF_CUSTOM) || !painting_.SelectSet(set)) return;
    controls_.ShowColourSet(set);
    ShowKeyColours();
    host_.QueueTask(Tessarin::kTaskCustomColours);
    host_.ShowWaitDialog();
}

void LightPage::PaintKey(int index) {
    // The index must be in keyColours_, which is empty until ShowKeyColours has loaded a set.
    if (!(features_ & LF_CUSTOM) || index < 0 || index >= int(keyColours_.size())) return;
    LightData row;
    if (!SelectedRow(row)) return;
    // The painting colour is the selected row's color_value.
    PaintClick(keyColours_, index, Colour(row.color_value));
    SaveKeyColours();
}

void LightPage::PaintKeys(const std::vector<bool>& framed) {
    if (!(features_ & LF_CUSTOM)) return;
    LightData row;
    if (!SelectedRow(row)) return;
    PaintFrame(keyColours_, framed, Colour(row.color_value));
    SaveKeyColours();
}

void LightPage::ApplyLight() {
    host_.ApplyLight();
}

void LightPage::PaintKeyColours(const std::vector<std::pair<int, light::Colour>>& colours) {
    if (!(features_ & LF_CUSTOM)) {
        for (const LayoutLightMode& mode : host_.Layout().light_modes) {
            if (mode.attribute & LF_CUSTOM) {
                ChooseMode(mode.mode);
                break;
            }
        }
    }
    // This gives up when no custom mode exists in the layout, or when keys and colours are not
    // aligned (for example, no keys loaded yet).
    if (!(features_ & LF_CUSTOM) || keyColours_.size() != codes_.size()) return;
    // Codes that are not in the view are ignored; a later pair with the same code overwrites an
    // earlier one, and a code held by several view keys colours all of them.
    for (const auto& [code, colour] : colours) {
        for (size_t i = 0; i < codes_.size(); ++i)
            if (codes_[i] == code) keyColours_[i] = colour;
    }
    SaveKeyColours();
}

void LightPage::ShowKeyColours() {
    // keyColours_ is replaced with the stored colours of the selected set, looked up by the view's
    // codes.
    keyColours_ = painting_.Load(painting_.SelectedSet(), codes_);
    KeyboardCtrl* view = controls_.view;
    if (!view) return;
    for (size_t i = 0; i < codes_.size(); ++i) view->SetKeyColor(DWORD(codes_[i]), keyColours_[i]);
    view->RepaintKeys();
}

void LightPage::SaveKeyColours() {
    // In both cases keyColours_ is reloaded from storage, so the view never shows colours that
    // were not written.
    if (!painting_.Save(painting_.SelectedSet(), codes_, keyColours_)) {
        // Nothing was written: show (and leave the keyboard with) what is stored.
        ShowKeyColours();
        return;
    }
    ShowKeyColours();
    // Only a successful save notifies the other pages and sends the custom-colour task.
    host_.NotifyPages(this, PageEvent::LightChanged);
    host_.QueueTask(Tessarin::kTaskCustomColours);
    host_.ShowWaitDialog();
}

// --- music settings ---------------------------------------------------------------------------

void LightPage::LoadMusicLayer() {
    const LayoutInfo& layout = host_.Layout();
    light::LoadMusicLayer(DeviceDatabase::Instance(), LoadText(text::kMusicLayerName),
                          layout.rgb_keyboard, music_);
    controls_.ShowMusic(music_);
    // The live source gets the loaded settings at once, so a running music mode uses them.
    live_.SetMusicSettings(ToMusicSettings(music_));
}

void LightPage::StoreMusicLayer() {
    SaveMusicLayer(DeviceDatabase::Instance(), music_);
    live_.SetMusicSettings(ToMusicSettings(music_));
}

// --- live colours (worker thread) -------------------------------------------------------------

Tessarin::LiveSource LightPage::LiveColoursWanted() {
    // Called on the worker thread, so it reads only live_, not controls.
    return live_.Source();
}

bool LightPage::RenderLiveColours(Tessarin::LiveSource source,
                                  std::vector<Tessarin::ViewKey>& keys) {
    if (source == Tessarin::LiveSource::None) {
        // The worker asking for None is the point where live_ releases what it holds; no frame is
        // made.
        live_.Release();
        return false;
    }
    // The UI thread changed the source since the worker asked, so this frame is skipped.
    if (source != live_.Source()) return false;
    if (!live_.SampleKeyColours(keys)) return false;
    // The keyboard view takes the newest of these on the UI thread while it shows.
    std::vector<VornUI::KeyColour>& frame = liveColours_->NextFrame();
    frame.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) frame[i] = {DWORD(keys[i].key_code), keys[i].colour};
    liveColours_->Publish();
    return true;
}

// --- routing ----------------------------------------------------------------------------------

const std::vector<PageRoute<LightPage::Handler>>& LightPage::Routes() {
    // Each entry is a first id, a last id and the handler for that range: four direction buttons,
    // eight palette and eight gradient buttons, three sliders, three edits and nine presets. The
    // table is built once.
    static const std::vector<PageRoute<Handler>> routes = {
        {kModeList, kModeList, &LightPage::OnModeList},
        {kView, kView, &LightPage::OnView},
        {kBrightness, kBrightness, &LightPage::OnLevel},
        {kSpeed, kSpeed, &LightPage::OnLevel},
        {kDirectionLeft, kDirectionLeft + 3, &LightPage::OnDirection},
        {kPalette, kPalette + 7, &LightPage::OnPalette},
        {kGradient, kGradient + 7, &LightPage::OnGradient},
        {kColourSet, kColourSet, &LightPage::OnColourSet},
        {kApply, kApply, &LightPage::OnApply},
        {kMulticolour, kMulticolour, &LightPage::OnMulticolour},
        {kWheel, kWheel, &LightPage::OnWheel},
        {kRedSlider, kRedSlider + 2, &LightPage::OnColourSlider},
        {kRedEdit, kRedEdit + 2, &LightPage::OnColourEdit},
        {kPreset, kPreset + 8, &LightPage::OnPreset},
        {kForeground, kForeground, &LightPage::OnMusicList},
        {kBackground, kBackground, &LightPage::OnMusicList},
        {kAmplitude, kAmplitude, &LightPage::OnMusicSlider},
        {kBackgroundBrightness, kBackgroundBrightness, &LightPage::OnMusicSlider},
        {kAskAgain, kAskAgain, &LightPage::OnAskAgain},
    };
    return routes;
}

void LightPage::OnNotify(UINT id, UINT code, UINT wParam, LPARAM lParam) {
    RouteNotification(*this, Routes(), id, code, wParam, lParam);
}

void LightPage::OnModeList(UINT, UINT code, UINT wParam, LPARAM) {
    if (code != VN_CLICKED || !controls_.modeList) return;
    // wParam is the clicked row, checked against the list before its item data is read.
    const int row = int(wParam);
    if (row < 0 || row >= controls_.modeList->GetItemCount()) return;
    ChooseMode(int(controls_.modeList->GetItemData(row)));
}

void LightPage::OnView(UINT, UINT code, UINT wParam, LPARAM) {
    KeyboardCtrl* view = controls_.view;
    if (!view || !(features_ & LF_CUSTOM)) return;
    // A right click acts only through a dragged frame; with no key checked, it does nothing.
    if (code != VN_CLICKED && code != VN_KEYRCLICK) return;
    // A dragged frame leaves its keys checked: they all take the painting colour, whichever key
    // the drag began on. Otherwise a click toggles the clicked key.
    if (view->GetCheckItemCount() > 0) {
        std::vector<bool> framed;
        for (KeyInfo* key : view->GetKeyItems()) framed.push_back(key->checked != 0);
        // The checks are reset before painting, so the next click is not read as a frame.
        view->ResetAllItemCheck(0);
        PaintKeys(framed);
    } else if (code == VN_CLICKED && int(wParam) >= 0) {
        PaintKey(int(wParam));
    }
}

void LightPage::OnLevel(UINT id, UINT code, UINT wParam, LPARAM) {
    MSlider* slider = id == kBrightness ? controls_.brightness : controls_.speed;
    if (!slider) return;
    // A copy of the row gets the thumb's unclamped position for the preview only; nothing is
    // stored or sent.
    if (code == VN_THUMBMOVE) {
        // The preview follows the thumb; the value is stored when it is let go.
        LightData row;
        if (!SelectedRow(row)) return;
        (id == kBrightness ? row.brightness : row.speed) = int(wParam);
        RefreshPreview(row);
    } else if (code == VN_CLICKED) {
        if (id == kBrightness)
            SetBrightness(slider->GetProgress());
        else
            SetSpeed(slider->GetProgress());
    }
}

void LightPage::OnDirection(UINT id, UINT code, UINT, LPARAM) {
    // The id's offset from kDirectionLeft, 0 … 3, is the direction, kLeft … kDown.
    if (code == VN_CLICKED) SetDirection(int(id - kDirectionLeft));
}

void LightPage::OnPalette(UINT id, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) PickPaletteColour(int(id - kPalette));
}

void LightPage::OnGradient(UINT id, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) PickGradient(int(id - kGradient));
}

void LightPage::OnColourSet(UINT, UINT code, UINT wParam, LPARAM) {
    if (code == VN_CLICKED) ChooseColourSet(int(wParam));
}

void LightPage::OnApply(UINT, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) ApplyLight();
}

void LightPage::OnMulticolour(UINT, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED && controls_.multicolour)
        SetMulticolour(controls_.multicolour->GetCheck() != 0);
}

void LightPage::OnWheel(UINT, UINT code, UINT, LPARAM lParam) {
    if (code == VN_COLORCHANGE) SetLightColor(Colour(lParam));
}

void LightPage::OnColourSlider(UINT id, UINT code, UINT wParam, LPARAM) {
    // 0, 1 or 2, the offset of the slider's id from kRedSlider.
    const int part = int(id - kRedSlider);
    if (code == VN_THUMBMOVE) {
        // The number and the colour follow the thumb; the colour is taken when it is let go.
        controls_.ShowComponentText(part, int(wParam));
        // Only the colour button previews the slider colour; nothing is stored.
        if (controls_.colour) controls_.colour->SetColor(controls_.SliderColour());
    } else if (code == VN_CLICKED) {
        SetLightColor(controls_.SliderColour());
    }
}

void LightPage::OnColourEdit(UINT id, UINT code, UINT, LPARAM) {
    const size_t part = id - kRedEdit;
    MEdit* edit = controls_.rgbEdit[part];
    MSlider* slider = controls_.rgb[part];
    if (code != VN_EDITEND || !edit || !slider) return;
    // The current slider value is passed along with the text; when the result asks for a rewrite,
    // the edit shows the text that was read back.
    const EditedComponent read = ReadComponentText(edit->GetEditText(), slider->GetProgress());
    if (read.rewrite) edit->SetTitle(read.text.c_str());
    slider->SetProgress(read.value);
    SetLightColor(controls_.SliderColour());
}

void LightPage::OnPreset(UINT id, UINT code, UINT, LPARAM) {
    // The id's offset from kPreset, 0 … 8, picks the preset colour.
    if (code == VN_CLICKED) SetLightColor(kPresetColours[id - kPreset]);
}

void LightPage::OnMusicList(UINT id, UINT code, UINT, LPARAM) {
    MComboBox* list = id == kForeground ? controls_.foreground : controls_.background;
    // Without a selected entry (GetCurSel below 0), nothing is stored.
    if (code != VN_CLICKED || !list || list->GetCurSel() < 0) return;
    (id == kForeground ? music_.foremode : music_.backmode) = int(list->GetCurData());
    StoreMusicLayer();
}

void LightPage::OnMusicSlider(UINT id, UINT code, UINT wParam, LPARAM) {
    MSlider* slider = id == kAmplitude ? controls_.amplitude : controls_.backgroundBrightness;
    if (!slider) return;
    // During a drag the position comes in wParam; for other codes it is read from the slider.
    const int position = code == VN_THUMBMOVE ? int(wParam) : slider->GetProgress();
    if (id == kAmplitude)
        music_.fore_amplitude = SliderToAmplitude(position);
    else
        music_.backb_right = position;
    // Codes other than a thumb move or a click change music_ but neither send nor store it.
    if (code == VN_THUMBMOVE)
        live_.SetMusicSettings(ToMusicSettings(music_));  // heard at once, stored when let go
    else if (code == VN_CLICKED)
        StoreMusicLayer();
}

void LightPage::OnAskAgain(UINT, UINT code, UINT, LPARAM) {
    if (code == VN_CLICKED) AskAgainForScreen();
}
