// KeyboardCtrl.h — the keyboard view: the keyboard picture with one rectangle per key, drawn as
// a key-selection view (mode 101), a light preview (102, animated by light frames) or a per-key
// colour view (103, 104, painting in 103, where a dragged frame shows as in 101). Hover, clicks,
// right clicks and frame selection are reported to the parent; a tip balloon shows above the
// hovered key when tips are enabled. In mode 104 it can follow a feed of live key colours, which
// another thread publishes and the view takes, woken by the frame, while it shows. Its parts:
// the keys (KeyList), the picture and its cached layer (KeyboardPicture), the light preview
// (LightAnimation), the live feed's end (LiveColourFollower) and the keys redrawn when colours
// change (KeyColourPatch), the selection frame (RubberBand), the key marks (KeyMasks) and the tip
// balloon (KeyTipBalloon). UI thread only, like every control.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/WideString.h"
#include "vornui/access/AccessItems.h"
#include "vornui/controls/MPanel.h"
#include "widgets/KeyColourFeed.h"
#include "widgets/KeyColourPatch.h"
#include "widgets/KeyList.h"
#include "widgets/KeyMasks.h"
#include "widgets/KeyTipBalloon.h"
#include "widgets/KeyboardPicture.h"
#include "widgets/LightAnimation.h"
#include "widgets/LiveColourFollower.h"
#include "widgets/RubberBand.h"

namespace VornUI {

class CKeyboardTips;

class KeyboardCtrl : public MPanel, public access::ItemOwner {
public:
    enum Mode {
        ModeKeys = 100,
        ModeSelect = 101,
        ModeLight = 102,
        ModePaint = 103,
        ModeColours = 104
    };

    KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible);
    ~KeyboardCtrl() override;
    const wchar_t* GetClassNameW() const override { return L"KeyboardCtrl"; }

    // --- picture and geometry ---
    /// Loads the picture (skin-relative path); without it modes 101 to 104 draw no keys.
    bool SetKeyboardImage(const WideString& path);
    /// The picture size: the picture is centred horizontally at the top of the control. Sets the
    /// scale back to 1.
    void SetWidthAndHeight(int width, int height);
    /// Draws the picture and its keys at `scale` (0 < scale ≤ 1), for a view given less room than
    /// its picture; clicks and tips follow the scaled keys. Other values are ignored.
    void SetScale(double scale);
    double GetScale() const { return m_picture.Scale(); }
    void SetKeyboardCtrlMode(int mode);
    int GetKeyboardCtrlMode() const { return m_mode; }

    // --- keys ---
    /// Appends a key; returns its index. The icon path (skin-relative) may be empty.
    int AddKeyItem(const WideString& name, const WideString& desc, DWORD code, CRect rect,
                   const WideString& iconPath);
    void ClearItem();
    /// The key pointers, valid until the keys are cleared.
    std::vector<KeyInfo*> GetKeyItems() { return m_keys.Items(); }
    /// Codes and colours of every key in list order.
    std::vector<std::pair<DWORD, DWORD>> GetKeyColors() const { return m_keys.Colours(); }
    int GetKeyCount() const { return int(m_keys.size()); }
    void SetSelectItem(int index) { m_select = index; }
    /// Operations by code reach the first key with `code`.
    void SetKeyCheck(DWORD code, int value);
    int GetKeyCheck(DWORD code);
    void ResetAllItemCheck() { ResetAllItemCheck(0); }
    void ResetAllItemCheck(int value);
    int GetCheckItemCount() const { return m_keys.CheckedCount(); }
    /// No repaint (call RepaintKeys or RepaintKeyColours after a batch).
    void SetKeyColor(DWORD code, DWORD colour);
    /// 0 when no key has `code`.
    DWORD GetKeyColor(DWORD code);
    void ResetAllItemsColor(DWORD colour);
    /// Colour of every checked key and of the selected key.
    void SetAllSelectColor(DWORD colour);
    /// Every key white when `multicolour` is non-zero, else `colour`.
    void SetLightModeColor(int multicolour, DWORD colour);
    /// The colour a click paints with in mode 103.
    void SetCustomColor(DWORD colour) { m_customColor = colour; }
    DWORD GetCustomColor() const { return m_customColor; }
    void SetMusicBrightness(int value);
    void SetKeyDesc(DWORD code, const WideString& text);
    void SetTipKey(DWORD code, const WideString& title, const WideString& text);
    void ResetTipKey() { m_keys.ClearTips(); }

    // --- light preview (mode 102) ---
    /// Ticks each light frame lasts: speed 0 → 5, 1 → 4, 2 → 3, 3 → 2, any other → 1.
    void SetLightSpeed(int speed) { m_light.SetSpeed(speed); }
    int GetLightDivisor() const { return m_light.TicksPerFrame(); }
    /// Light frames: one alpha byte per key and frame, frame after frame.
    void SetLightModeData(const BYTE* bytes, int length);
    /// Light frames in colour: one 0x00BBGGRR per key and frame, frame after frame. Mode 102 draws
    /// a key in its colour's hue at full strength with the colour's value as opacity, so a dim
    /// light glows faintly over the picture and 0 shows nothing. Replaces byte frames (and byte
    /// frames replace these).
    void SetLightColourFrames(const DWORD* colours, int length);
    int GetLightFrameCount() const { return m_light.FrameCount(); }
    int GetCurrentLightFrame() const { return m_light.CurrentFrame(); }

    // --- repaints and live colours ---
    /// Asks for a re-render of the keys (the picture layer stays).
    void RepaintKeys();
    /// Shows new key colours (after SetKeyColor calls), as live lighting does many times a
    /// second: in mode 104 only the keys whose colour differs from what the view shows are drawn
    /// again, and only their area of the window is repainted, at the window's next frame.
    /// Nothing happens when no colour changed, in modes 100 to 102 (they show no colours), or
    /// while the view or its window is hidden (its next paint shows the colours of that moment).
    /// Mode 103 repaints as RepaintKeys does.
    void RepaintKeyColours();
    /// Follows `feed` (null: none): while the view shows in mode 104, woken by the first frame
    /// published once the live-frame interval has passed (a task posted to the UI thread), it
    /// takes the newest frame, gives each key in it its colour and repaints the keys that
    /// changed. The producer publishes whether the view shows or not; a hidden view takes
    /// nothing and is not woken until it is painted again.
    void FollowLiveColours(std::shared_ptr<KeyColourFeed> feed);
    /// The shortest time between two live frames taken, by their publishing times (default
    /// 30 ms: every other frame of 60 a second; 0 takes every frame).
    void SetLiveFrameInterval(int ms) { m_live.SetInterval(ms); }

    // --- input state ---
    void EnableKBTips(int on) { m_tipsEnabled = on; }
    void EnableFrameSelect(int on) { m_frameEnabled = on; }
    /// Code of the key last clicked (0 after a click beside every key).
    int GetCurrentKeyValue() const { return int(m_lastCode); }
    /// Where the last button release over the control happened (parent coordinates), so that a
    /// context menu can open at the pointer.
    CPoint GetLastReleasePoint() const { return m_releasePoint; }
    int GetHoverIndex() const { return m_hover; }
    int GetSelectIndex() const { return m_select; }
    bool IsFrameDragging() const { return m_band.IsDragging(); }
    /// Frame of the current drag in the control's parent coordinates (empty when none).
    CRect GetFrameRect() const { return m_band.Frame(); }
    CKeyboardTips* GetTipsWindow() const { return m_tip.Window(); }

    // --- overrides ---
    void InitControl(PaintManager* manager) override;
    void SetControlRect(CRect rect) override;
    void Render(cairo_t* cr, int slice) override;
    /// Brings the keys whose colour changed up to date in the cached image before drawing it.
    void DrawControl(cairo_t* canvas, const CRect& clip) override;
    /// A stale mark that does not come from a key change also renews the cached picture layer.
    void SetUpdate(int valid, DWORD colour = 0) override;
    /// Also the picture layer under the keys.
    void ReleaseImages() override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonDown(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;
    /// Its cached image is the picture layer (with what lies under the view) and the keys.
    bool ImageHidesBelow() const override { return true; }
    int OnControlTimer() override;

    // --- keyboard and assistive technologies (KeyboardCtrlAccess.cpp): a table of keys ---
    /// What a key's description says (what it does now, its colour): the page showing the view
    /// supplies it; without one keys have none.
    void SetKeyDescriber(std::function<WideString(const KeyInfo&)> describer);
    /// The keys' descriptions changed (a key remapped, a colour painted).
    void KeyDescriptionsChanged();
    /// Arrows move the selected key to its neighbour on the picture; Enter and Space click it
    /// (paint it in mode 103); the Menu key and Shift+F10 right-click it.
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int SetControlFocus(int focus) override;
    access::Role AccessRole() const override { return access::Role::Table; }
    std::vector<access::Accessible*> AccessChildren() const override;
    access::Accessible* AccessFocusTarget() override;
    CRect FocusRingRect() const override;
    int AccessItemCount() const override { return GetKeyCount(); }
    access::ItemInfo DescribeAccessItem(int index) const override;
    std::vector<access::Action> AccessItemActions(int index) const override;
    bool DoAccessItemAction(int index, int action) override;

private:
    /// A left click on key `index` as the mouse gives it: selects it (paints it in mode 103)
    /// and tells the parent VN_CLICKED.
    void ClickKey(int index);
    /// A right click on key `index`: selects it and tells the parent VN_RCLICK.
    void RightClickKey(int index);
    /// The key the arrow `key` leads to from the selected one; -1 when none lies that way.
    int NeighbourKey(UINT key) const;
    /// Key `index` in window coordinates.
    CRect KeyWindowRect(int index) const;
    /// The selected key moved: repaint, and the focus mark and assistive technologies follow.
    void SelectKey(int index);
    /// The key's rectangle in the parent's coordinates (where mouse points arrive).
    CRect KeyRect(const KeyInfo& key) const;
    int HitTest(CPoint point);
    /// Checks every key whose rectangle meets the dragged frame; a frame narrower or lower than
    /// 6 pixels checks none.
    void CheckKeysUnderFrame();
    void ShowTip(int index);
    void HideTip();
    void UpdateRunTimer();
    /// The view, its parents and its window show (not hidden, not minimised).
    bool IsOnScreen();
    /// A live frame may be taken: takes it when the view shows, and asks for the next.
    void TakeLiveFrame();
    /// Mode 100: plain key faces with their names and icons, no picture.
    void RenderPlainKeys(cairo_t* cr);
    void RenderKeys(cairo_t* cr);

    KeyList m_keys;
    KeyboardPicture m_picture;
    LightAnimation m_light;
    LiveColourFollower m_live;
    KeyColourPatch m_patch;
    RubberBand m_band;
    KeyMasks m_masks;
    KeyTipBalloon m_tip;
    int m_hover = -1;
    int m_select = -1;
    int m_mode = ModeKeys;
    int m_musicBrightness = 255;
    DWORD m_customColor = 255;
    DWORD m_lastCode = 0;
    CPoint m_releasePoint;
    int m_tipsEnabled = 0;
    int m_frameEnabled = 0;
    bool m_keysOnly = false;  // a repaint of the keys alone: the picture layer stays
    std::function<WideString(const KeyInfo&)> m_describer;
    mutable access::AccessItems m_accessKeys{*this, *this};
};

}  // namespace VornUI
