// PaintManager.h — the painting manager of one window: its control and area lists, input routing
// (hover, pressed, capture, focus, Tab cycling), tooltips, per-control timers, the animation timer,
// the skin image cache, fonts, the message band, and painting dirty regions into the window
// image. Everything runs on the UI thread; the list locks keep the lists whole while a control
// changes them from inside a walk.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/RKTimer.h"
#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

namespace VornUI {

class MControl;
class MObject;
class MWindow;
class TooltipWnd;

/// One loaded skin image, shared by every control of the window that names the same file.
struct ImgResInfo {
    cairo_surface_t* image = nullptr;
    int frameWidth = 0;
    int height = 0;
    int frames = 1;
    WideString file;
};

enum enumBackMode { BackNormal = 0, BackFrame = 1 };
enum MsgLevel { MsgInfo = 0, MsgWarning = 1, MsgError = 2 };

/// Reserved window timer ids of the manager.
enum : UINT {
    kCaretTimer = 6553,
    kTooltipTimer = 6554,
    kMessageHoldTimer = 66,
    kMessageFadeTimer = 88,
    kProgressTimer = 99
};

class PaintManager : public RKTimer {
public:
    PaintManager();
    ~PaintManager() override;

    using RKTimer::OnMTimer;
    /// Animation tick: OnTimer of every listed control that runs and is visible.
    void OnMTimer(UINT id) override;

    /// Binds the manager to its window; adds the shipped fonts. `root` is the parent object of
    /// top-level controls (the dialog's MObject part).
    void Init(HWND hwnd, MWindow* owner, MObject* root);
    bool IsInitialized() const { return m_initialized; }
    MWindow* GetMDialog() const { return m_owner; }
    HWND GetPaintWnd() const { return m_hwnd; }
    MObject* GetRootObject() const { return m_root; }

    void Invalidate();
    void InvalidateRect(CRect rect, int erase = 0);
    /// Repaint request of `control`: marks it (stale) and the later overlapping controls, and
    /// invalidates their rectangles. Returns 0.
    LONG OnControlUpdate(CRect rect, int stale, MControl* control);

    /// Factory: a control of `className` from the window table, appended to the control list
    /// (CreateControl) or the area list (CreateArea). Null for an unknown class.
    MControl* CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                            const wchar_t* title, int visible, int enabled);
    MControl* CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                         const wchar_t* title, int visible, int enabled);
    /// First control with `id`: controls (each before its descendants), then areas.
    MControl* GetControl(UINT id);
    std::vector<MControl*>& GetControls() { return m_controls; }
    std::vector<MControl*>& GetAreas() { return m_areas; }
    std::recursive_mutex& ControlLock() { return m_controlLock; }
    std::recursive_mutex& AreaLock() { return m_areaLock; }
    /// Deletes `control` wherever it is (top level or inside a panel). 1 when found.
    int RemoveControl(MControl* control);
    void ClearAllControls();
    void ClearAreaControls();
    void ClearControls();
    /// A control is about to be deleted: drop every pointer the manager keeps to it.
    void ForgetControl(MControl* control);
    /// A control was hidden: it stops being the hover or pressed control.
    void OnControlHidden(MControl* control);

    void SetFocusControl(MControl* control);
    MControl* GetFocusControl() const { return m_focus; }
    MControl* GetHoverControl() const { return m_hover; }
    MControl* GetNextFocusableControl();
    MControl* GetPrevFocusableControl();
    void SetCapture();
    void ReleaseCapture();
    int IsCaptured() const { return m_captured; }

    /// Per-control timer: OnControlWindowTimer(key) every `ms`. 1 when started or restarted,
    /// 0 when it already runs (the old period stays).
    int SetTimer(MControl* control, UINT key, UINT ms);
    int KillTimer(MControl* control, UINT key);
    void KillTimer(MControl* control);
    void ClearTimers();

    /// The animation timer. It only ticks while a listed control runs, so an idle window costs
    /// nothing.
    UINT SetMTimer(UINT ms);
    void KillMTimer(UINT id);
    void KillMTimer();
    int AddMTimer(MControl* control);
    int DeleteFSTimer(MControl* control);
    /// Resumes or holds the animation timer as the listed controls need. Called by controls when
    /// their run-timer flag or visibility changes.
    void UpdateAnimation();
    bool IsAnimating() const { return m_animating; }

    /// The cached skin image `file` (relative to the skin folder) cut in `frames`. The cache key is
    /// the name alone: a later request with another frame count gets the first record. Null when
    /// the file cannot be loaded.
    ImgResInfo* AddImgResInfo(const wchar_t* file, int frames);
    void ClearImgResInfo();

    int AddTempFont(const wchar_t* face, const wchar_t* path);
    /// Family drawn for the default face (the argument is not used); empty when none exists.
    std::string FindTempFont(const wchar_t* name);
    void ClearTempFont() {}

    int LoadBKImage(WideString file);
    void SetBackMode(int mode, int corner);
    void SetBackColor(DWORD back, DWORD frame);
    DWORD GetBackColor() const { return m_backColor; }
    void SetLayeredWindow(int on);
    int IsLayered() const { return m_layered; }
    /// A left press that no control takes moves the window (on by default).
    void EnableWndDrag(int on) { m_wndDrag = on; }
    /// With window dragging on, a press on decorations alone (pictures, labels, fills, bare
    /// panels and pages), even where one of them hears the mouse, moves the window too.
    void EnableDragOverDecorations(int on) { m_dragOverDecorations = on; }
    void SetCaptionRect(CRect rect) { m_caption = rect; }
    CRect GetCaptionRect() const { return m_caption; }
    void SetWindowMaxSize(int w, int h) { m_maxSize = {w, h}; }
    void SetWindowMixSize(int w, int h) { m_minSize = {w, h}; }

    /// Shows `text` in the toolkit's tooltip popup near the mouse after the hover delay; empty
    /// text hides it.
    void SetTooltip(const wchar_t* text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int id) { m_tooltipCtrl = id; }
    int GetTooltipCtrlID() const { return m_tooltipCtrl; }
    /// The mouse is over `control`, which has a tooltip.
    void ShowControlTooltip(MControl* control);
    const WideString& GetTooltipText() const { return m_tooltipText; }
    bool IsTooltipShown() const;

    void SetMessage(WideString text, CRect rect, int level);
    void SetProgress(int percent, WideString text, CRect rect);

    /// A painted caret (editors): `rect` in client coordinates, blinking while shown.
    void ShowCaret(int show);
    void SetCaretRect(CRect rect);

    LRESULT SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
    int PreTranslateMessage(MSG* msg);
    /// Input routing and painting; non-zero when the message was handled.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnDestroyMessage(HWND hwnd);
    /// Frees controls, images, timers; the manager is uninitialised afterwards.
    void DestroyData();

    void SetScrollResID(UINT vertical, UINT horizontal) {
        m_scrollV = vertical;
        m_scrollH = horizontal;
    }
    UINT GetScrollVID() const { return m_scrollV; }
    UINT GetScrollHID() const { return m_scrollH; }
    Color GetDefaultEnabledColor() const { return m_disabledText; }
    void SetDefaultEnabledColor(Color c) { m_disabledText = c; }

    /// The window image (ARGB32, client size); null before the first paint.
    cairo_surface_t* GetCanvas() const { return m_canvas; }
    /// Paints the dirty region at once (what WM_PAINT does).
    void OnPaint();
    /// The modifier mask of key-downs: 0x12 Alt, 0x11 Ctrl, 0x10 Shift, or-ed.
    static UINT ModifierMask();
    /// Number of paints done, and controls re-rendered, since the window was made (diagnostics).
    int PaintCount() const { return m_paintCount; }

private:
    MControl* Construct(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                        const wchar_t* title, int visible, int enabled);
    void OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    /// Whether a left press at `point` moves the window; `taken` says a control accepted it.
    bool DragsWindow(bool taken, CPoint point);
    void OnTimerMessage(UINT id);
    void OnActivate(bool active);
    void DrawBackground(cairo_t* cr);
    void DrawMessageBand(cairo_t* cr);
    void DrawCaret(cairo_t* cr);
    bool ExpandForStale(CRect& region);
    /// Copies of the lists: controls are called without a list lock held, so that a list lock is
    /// never taken while a control holds its children's lock in the other order.
    std::vector<MControl*> SnapshotPaintOrder();
    std::vector<MControl*> ControlsCopy();

    MWindow* m_owner = nullptr;
    MObject* m_root = nullptr;
    bool m_initialized = false;
    HWND m_hwnd = nullptr;
    DWORD m_backColor = 0x130D09;
    DWORD m_frameColor = 0xFDA810;
    CRect m_caption;
    CSize m_maxSize;
    CSize m_minSize;
    int m_layered = 0;
    cairo_surface_t* m_backImage = nullptr;
    int m_backMode = BackNormal;
    int m_frameCorner = 4;
    int m_wndDrag = 1;
    int m_dragOverDecorations = 0;

    WideString m_bandText;
    int m_bandShown = 0;
    int m_bandAlpha = 0;
    int m_bandProgress = 0;
    int m_bandTarget = 0;
    CRect m_bandRect;

    UINT m_animTimer = 0;
    bool m_animating = false;
    UINT m_timerCounter = 4096;

    bool m_active = false;
    bool m_tracking = false;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    int m_captured = 0;
    MControl* m_hover = nullptr;
    MControl* m_focus = nullptr;

    int m_tooltipCtrl = -1;
    WideString m_tooltipText;
    std::unique_ptr<TooltipWnd> m_tooltip;

    std::recursive_mutex m_areaLock;  // guards m_areas
    std::vector<MControl*> m_areas;
    std::recursive_mutex m_controlLock;  // guards m_controls
    std::vector<MControl*> m_controls;
    std::recursive_mutex m_animLock;  // guards m_animated
    std::vector<MControl*> m_animated;

    std::mutex m_imageLock;  // guards m_images
    std::map<WideString, ImgResInfo> m_images;

    struct ControlTimer {
        UINT key;
        UINT windowTimer;
        bool stopped;
        MControl* control;
    };
    std::mutex m_timerLock;  // guards m_controlTimers
    std::vector<ControlTimer> m_controlTimers;

    CRect m_caretRect;
    int m_caretShown = 0;
    int m_caretOn = 0;

    UINT m_scrollV = 0;
    UINT m_scrollH = 0;
    Color m_disabledText = 0xFF808080;

    cairo_surface_t* m_canvas = nullptr;
    int m_paintCount = 0;
    CPoint m_lastMouse;
};

}  // namespace VornUI
