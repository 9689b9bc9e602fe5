// KeyboardCtrl.h — the keyboard view: the keyboard picture with one rectangle per key, drawn as
// a key-selection view (mode 101), a light preview (102, animated by light frames) or a per-key
// colour view (103, 104, painting in 103, where a dragged frame shows as in 101). Hover, clicks,
// right clicks and frame selection are reported to the parent; a tip balloon shows above the
// hovered key when tips are enabled. The key list is also the store of the colours that live
// lighting sends: the worker thread sets and reads key colours under KeyLock() while the UI thread
// draws.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/WideString.h"
#include "vornui/controls/MPanel.h"

namespace VornUI {

class CKeyboardTips;

/// One key of the view. Owned by the view; read and written under its KeyLock().
struct KEY_INFO {
    int index = 0;
    DWORD code = 0;
    WideString name;
    WideString desc;
    WideString tip_title;
    WideString tip_text;
    CRect rect;  // in picture coordinates
    int checked = 0;
    DWORD color = 0x0000E1FF;  // 0x00BBGGRR
    cairo_surface_t* icon = nullptr;
    int icon_width = 0;
    int icon_height = 0;
};

class KeyboardCtrl : public MPanel {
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

    // --- UI thread ---
    /// Loads the picture (skin-relative path); without it modes 101 to 104 draw no keys.
    bool SetKeyboardImage(const WideString& path);
    /// The picture size: the picture is centred horizontally at the top of the control. Sets the
    /// scale back to 1.
    void SetWidthAndHeight(int width, int height);
    /// Draws the picture and its keys at `scale` (0 < scale ≤ 1), for a view given less room than
    /// its picture; clicks and tips follow the scaled keys. Other values are ignored.
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    void EnableKBTips(int on) { m_tipsEnabled = on; }
    void EnableFrameSelect(int on) { m_frameEnabled = on; }
    /// Code of the key last clicked (0 after a click beside every key).
    int GetCurrentKeyValue() const { return int(m_lastCode); }
    /// Where the last button release over the control happened (parent coordinates), so that a
    /// context menu can open at the pointer.
    CPoint GetLastReleasePoint() const { return m_releasePoint; }
    int GetHoverIndex() const { return m_hover; }
    int GetSelectIndex() const { return m_select; }
    bool IsFrameDragging() const { return m_dragging; }
    CKeyboardTips* GetTipsWindow() const { return m_tips.get(); }
    /// Frame of the current drag in the control's parent coordinates (empty when none).
    CRect GetFrameRect() const;

    // --- any thread (take the key lock; repaints from other threads are posted) ---
    /// Appends a key; returns its index. The icon path (skin-relative) may be empty.
    int AddKeyItem(const WideString& name, const WideString& desc, DWORD code, CRect rect,
                   const WideString& iconPath);
    void ClearItem();
    /// The key pointers; read their fields under KeyLock().
    std::vector<KEY_INFO*> GetKeyItems();
    /// Codes and colours of every key in list order, copied under the lock.
    std::vector<std::pair<DWORD, DWORD>> GetKeyColors();
    int GetKeyCount();
    void SetKeyboardCtrlMode(int mode);
    int GetKeyboardCtrlMode() const { return m_mode; }
    void SetSelectItem(int index);
    /// The first key with `code`.
    void SetKeyCheck(DWORD code, int value);
    int GetKeyCheck(DWORD code);
    void ResetAllItemCheck() { ResetAllItemCheck(0); }
    void ResetAllItemCheck(int value);
    int GetCheckItemCount();
    /// Colour of the first key with `code`; no repaint (call RepaintKeys after a batch).
    void SetKeyColor(DWORD code, DWORD colour);
    /// 0 when no key has `code`.
    DWORD GetKeyColor(DWORD code);
    void ResetAllItemsColor(DWORD colour);
    /// Colour of every checked key and of the selected key.
    void SetAllSelectColor(DWORD colour);
    /// Every key white when `multicolour` is non-zero, else `colour`.
    void SetLightModeColor(int multicolour, DWORD colour);
    /// The colour a click paints with in mode 103.
    void SetCustomColor(DWORD colour);
    DWORD GetCustomColor() const { return m_customColor; }
    void SetMusicBrightness(int value);
    /// Ticks each light frame lasts: speed 0 → 5, 1 → 4, 2 → 3, 3 → 2, any other → 1.
    void SetLightSpeed(int speed);
    int GetLightDivisor() const { return m_divisor; }
    /// Light frames: one alpha byte per key and frame, frame after frame.
    void SetLightModeData(const BYTE* bytes, int length);
    /// Light frames in colour: one 0x00BBGGRR per key and frame, frame after frame. Mode 102 draws
    /// a key in its colour's hue at full strength with the colour's value as opacity, so a dim
    /// light glows faintly over the picture and 0 shows nothing. Replaces byte frames (and byte
    /// frames replace these).
    void SetLightColourFrames(const DWORD* colours, int length);
    int GetLightFrameCount();
    int GetCurrentLightFrame();
    void SetKeyDesc(DWORD code, const WideString& text);
    void SetTipKey(DWORD code, const WideString& title, const WideString& text);
    void ResetTipKey();
    /// Asks for a re-render of the keys; from another thread the request is posted to the UI
    /// thread, and a request still waiting there is not posted twice.
    void RepaintKeys();
    /// Shows new key colours (after SetKeyColor calls), as live lighting does many times a
    /// second: in mode 104 only the keys whose colour differs from what the view shows are drawn
    /// again, and only their area of the window is repainted, at the window's next frame.
    /// Nothing happens when no colour changed, in modes 100 to 102 (they show no colours), or
    /// while the view or its window is hidden (its next paint shows the colours of that moment).
    /// Called from another thread, the repaints are spaced so that they cost the UI thread under
    /// 1 % of a core (every display frame on a fast machine, at least four a second); changes
    /// that come sooner wait for a later call.
    /// Mode 103 repaints as RepaintKeys does. Any thread.
    void RepaintKeyColours();
    std::recursive_mutex& KeyLock() { return m_keyLock; }

    // --- overrides (UI thread) ---
    void InitControl(PaintManager* manager) override;
    void SetControlRect(CRect rect) override;
    void Render(cairo_t* cr, int slice) override;
    /// Brings the keys whose colour changed up to date in the cached image before drawing it.
    void DrawControl(cairo_t* canvas, const CRect& clip) override;
    /// A stale mark that does not come from a key change also renews the cached picture layer.
    void SetUpdate(int valid, DWORD colour = 0) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonDown(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;
    int OnControlTimer() override;

    /// Checks every key whose rectangle meets the frame spanned by the drag's start and end
    /// points; a frame narrower or lower than 6 pixels checks none.
    void CalFrameSelect();

private:
    /// The key's rectangle in the parent's coordinates (where mouse points arrive).
    CRect KeyRect(const KEY_INFO& key) const;
    /// A rectangle of the picture scaled and moved to the control's own coordinates.
    CRect ViewRect(const CRect& pictureRect) const;
    int HitTest(CPoint point);
    void ShowTip(int index);
    void HideTip();
    void ClearFrame();
    KEY_INFO* FindKey(DWORD code);
    void UpdateRunTimer();
    void RenderKeys(cairo_t* cr);
    /// Marks the view stale for a change of its keys only (the picture layer stays). UI thread.
    void RepaintKeysNow();
    /// Repaints the window area of the keys whose colour changed. UI thread.
    void RepaintKeyColoursNow();
    /// Sets when the next colour repaint from another thread may come. UI thread.
    void SpaceColourRepaints();
    /// Whether a key's colour differs from the one drawn in the image. Caller holds the key lock.
    bool ColourChanged(size_t index) const;
    /// Draws the keys whose colour changed into the cached image, over the picture layer (mode
    /// 104). UI thread, key lock held, image current.
    void PatchChangedKeys();
    /// The coverage of a key's ring and wash for a key of that size, made once per size.
    cairo_surface_t* KeyMask(int width, int height);
    void DrawKeyFrame(cairo_t* cr, const CRect& rect, Color argb);

    std::recursive_mutex m_keyLock;  // guards m_keys, their fields, m_light*, m_mode's drawing
    std::vector<std::unique_ptr<KEY_INFO>> m_keys;
    // Read by the worker through ClearItem and the selection colour calls, so atomic.
    std::atomic<int> m_hover{-1};
    std::atomic<int> m_select{-1};
    cairo_surface_t* m_picture = nullptr;
    int m_picWidth = 0;
    int m_picHeight = 0;
    std::atomic<int> m_mode{ModeKeys};
    int m_offsetX = 6;
    int m_offsetY = 6;
    double m_scale = 1.0;
    std::vector<BYTE> m_lightData;
    std::vector<DWORD> m_lightColours;  // colour frames; empty while byte frames (or none) show
    int m_lightFrames = 0;
    int m_lightFrame = 0;
    int m_tick = 0;
    std::atomic<int> m_divisor{0};
    int m_musicBrightness = 255;
    std::atomic<DWORD> m_customColor{255};
    std::atomic<DWORD> m_lastCode{0};
    CPoint m_releasePoint;
    int m_tipsEnabled = 0;
    std::unique_ptr<CKeyboardTips> m_tips;
    int m_frameEnabled = 0;
    bool m_dragging = false;
    CPoint m_start;
    CPoint m_end;
    bool m_hasFrame = false;
    // The background under the view with the picture over it, reused while only keys change.
    cairo_surface_t* m_base = nullptr;
    bool m_baseStale = true;
    bool m_keysOnly = false;
    std::map<std::pair<int, int>, cairo_surface_t*> m_keyMasks;  // UI thread
    // The colour each key has in the cached image (by key index); guarded by m_keyLock.
    std::vector<DWORD> m_shownColours;
    // Lets a repaint posted from another thread find out that the view is gone.
    std::shared_ptr<KeyboardCtrl*> m_self;
    std::shared_ptr<std::atomic<bool>> m_repaintPending;
    std::shared_ptr<std::atomic<bool>> m_colourRepaintPending;
    // When the next colour repaint asked from another thread may be posted (steady milliseconds).
    std::atomic<int64_t> m_nextColourRepaintMs{0};
    double m_previewCpuMs = 0;   // UI thread's CPU time at the last colour repaint; UI thread
    double m_previewCostMs = 0;  // what one colour repaint costs the UI thread, smoothed
};

}  // namespace VornUI
