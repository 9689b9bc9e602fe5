// PaintManager.h — the painting manager of one window: it composes the window's control tree,
// input routing, tooltip, per-control and animation timers, skin image cache, message band and
// caret (each a class of its own), keeps the background, and paints dirty regions into the window
// image. UI thread only: its entries that change or dispatch check it (AssertUiThread), and other
// threads reach a window only through PostMessageW or native::PostTask.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "base/WideString.h"
#include "vornui/AnimationTimer.h"
#include "vornui/ControlTimers.h"
#include "vornui/ControlTree.h"
#include "vornui/FocusRing.h"
#include "vornui/InputRouter.h"
#include "vornui/MessageBand.h"
#include "vornui/PaintedCaret.h"
#include "vornui/RKTimer.h"
#include "vornui/SkinImageCache.h"
#include "vornui/Types.h"
#include "vornui/WindowMessages.h"
#include "vornui/WindowTooltip.h"

namespace VornUI {

class MControl;
class MObject;
class MWindow;

enum enumBackMode { BackNormal = 0, BackFrame = 1 };
enum MsgLevel { MsgInfo = 0, MsgWarning = 1, MsgError = 2 };

/// Reserved window timer ids of the manager (per-control timers never take them).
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
    /// Whether a control took the last key message.
    bool KeyTaken() const { return m_keyTaken; }
    MControl* GetControl(UINT id);
    std::vector<MControl*>& GetControls() { return m_tree.ControlList(); }
    std::vector<MControl*>& GetAreas() { return m_tree.AreaList(); }
    /// Deletes `control` wherever it is (top level or inside a panel). 1 when found.
    int RemoveControl(MControl* control);
    void ClearAllControls();
    void ClearAreaControls();
    void ClearControls();
    /// A control is about to be deleted: drop every pointer the manager keeps to it.
    void ForgetControl(MControl* control);
    /// A control was hidden: it stops being the hover or pressed control.
    void OnControlHidden(MControl* control);

    void SetFocusControl(MControl* control) { m_input.SetFocusControl(control); }
    MControl* GetFocusControl() const { return m_input.GetFocusControl(); }
    MControl* GetHoverControl() const { return m_input.GetHoverControl(); }
    MControl* GetNextFocusableControl() { return m_input.NextFocusable(); }
    /// The focus moved, or the focused control's part did: the focus ring follows.
    void FocusRingMoved() { m_ring.Follow(); }
    /// The focus ring shows from the first key press on and hides at a mouse press.
    void ShowFocusRing(bool shown) { m_ring.SetShown(shown); }
    const FocusRing& GetFocusRing() const { return m_ring; }
    MControl* GetPrevFocusableControl() { return m_input.PrevFocusable(); }
    void SetCapture() { m_input.SetCapture(); }
    void ReleaseCapture() { m_input.ReleaseCapture(); }
    int IsCaptured() const { return m_input.IsCaptured(); }

    /// Per-control timer: OnControlWindowTimer(key) every `ms`. 1 when started or restarted,
    /// 0 when it already runs (the old period stays).
    int SetTimer(MControl* control, UINT key, UINT ms) { return m_timers.Set(control, key, ms); }
    int KillTimer(MControl* control, UINT key) { return m_timers.Kill(control, key); }
    void KillTimer(MControl* control) { m_timers.KillAll(control); }
    void ClearTimers() { m_timers.Clear(); }

    /// The animation timer. It only ticks while a listed control runs and the window shows, so
    /// an idle or hidden window costs nothing.
    UINT SetMTimer(UINT ms) { return m_animation.Start(ms); }
    void KillMTimer(UINT id) { m_animation.Stop(id); }
    void KillMTimer() { m_animation.Stop(); }
    int AddMTimer(MControl* control) {
        m_animation.Add(control);
        return 1;
    }
    int DeleteFSTimer(MControl* control) { return m_animation.Remove(control); }
    /// Resumes or holds the animation timer as the listed controls need. Called by controls when
    /// their run-timer flag or visibility changes.
    void UpdateAnimation() { m_animation.Update(); }
    bool IsAnimating() const { return m_animation.IsAnimating(); }

    /// The cached skin image `file` (relative to the skin folder) cut in `frames`. The cache key is
    /// the name alone: a later request with another frame count gets the first record. Null when
    /// the file cannot be loaded.
    ImgResInfo* AddImgResInfo(const wchar_t* file, int frames) {
        return m_images.Get(file, frames);
    }
    void ClearImgResInfo() { m_images.Clear(); }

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
    void EnableWndDrag(int on) { m_input.EnableDrag(on); }
    /// With window dragging on, a press on decorations alone (pictures, labels, fills, bare
    /// panels and pages), even where one of them hears the mouse, moves the window too.
    void EnableDragOverDecorations(int on) { m_input.EnableDragOverDecorations(on); }
    void SetCaptionRect(CRect rect) { m_caption = rect; }
    CRect GetCaptionRect() const { return m_caption; }
    void SetWindowMaxSize(int w, int h) { m_maxSize = {w, h}; }
    /// Smallest size of the window (0: no limit).
    void SetWindowMinSize(int w, int h) { m_minSize = {w, h}; }

    /// Shows `text` in the toolkit's tooltip popup near the mouse after the hover delay; empty
    /// text hides it.
    void SetTooltip(const wchar_t* text, CRect) { m_tooltip.Set(text); }
    void ClearTooltip() { m_tooltip.Clear(); }
    void SetTooltipCtrlID(int id) { m_tooltip.SetControlId(id); }
    int GetTooltipCtrlID() const { return m_tooltip.ControlId(); }
    /// The mouse is over `control`, which has a tooltip.
    void ShowControlTooltip(MControl* control) { m_tooltip.ShowFor(control); }
    const WideString& GetTooltipText() const { return m_tooltip.Text(); }
    bool IsTooltipShown() const { return m_tooltip.IsShown(); }

    void SetMessage(WideString text, CRect rect, int) { m_band.ShowMessage(std::move(text), rect); }
    void SetProgress(int percent, WideString text, CRect rect) {
        m_band.ShowProgress(percent, std::move(text), rect);
    }

    /// A painted caret (editors): `rect` in client coordinates, blinking while shown.
    void ShowCaret(int show) { m_caret.Show(show); }
    void SetCaretRect(CRect rect) { m_caret.SetRect(rect); }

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

    /// The window image (client size in device pixels; null before the first paint): the
    /// window's own framebuffer (RGB24) where its layout allows, else an ARGB32 image copied to
    /// it after each paint (translucent windows always).
    cairo_surface_t* GetCanvas() const { return m_canvas; }
    /// Paints the dirty region at once (what WM_PAINT does).
    void OnPaint();
    /// The modifier mask of key-downs: 0x12 Alt, 0x11 Ctrl, 0x10 Shift, or-ed.
    static UINT ModifierMask() { return InputRouter::ModifierMask(); }
    /// Number of paints done, and controls re-rendered, since the window was made (diagnostics).
    int PaintCount() const { return m_paintCount; }
    /// During a paint wholly inside a control whose image hides what lies below it: that
    /// control, until it is drawn (MControl::Draw skips what lies before it); else null.
    MControl* PaintStart() const { return m_paintStart; }
    void ReachedPaintStart() { m_paintStart = nullptr; }

private:
    /// Forgets and deletes `controls` (taken out of the tree), then repaints.
    void DeleteTaken(std::vector<MControl*> controls);
    /// Makes a control of `className` for this window and adds it to the area list (`area`) or
    /// the control list; null for an unknown class.
    MControl* Construct(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                        const wchar_t* title, int visible, int enabled, bool area);
    void OnTimerMessage(UINT id);
    /// Holds the animation while the window is hidden or minimised.
    void FollowWindowState();
    void DrawBackground(cairo_t* cr);
    bool ExpandForStale(CRect& region);
    /// The last drawn control that hides all of `region` below it, or null.
    MControl* FindPaintStart(const CRect& region);
    /// Makes m_canvas fit the window of client `size`. False when it is new (or its pixels
    /// are), so that everything must be painted.
    bool PrepareCanvas(CSize size);

    MWindow* m_owner = nullptr;
    MObject* m_root = nullptr;
    bool m_initialized = false;
    bool m_keyTaken = false;  // a control took the last key message
    HWND m_hwnd = nullptr;

    // Background of the window.
    DWORD m_backColor = 0x130D09;
    DWORD m_frameColor = 0xFDA810;
    cairo_surface_t* m_backImage = nullptr;
    int m_backMode = BackNormal;
    int m_frameCorner = 4;
    int m_layered = 0;
    CRect m_caption;
    CSize m_maxSize;
    CSize m_minSize;

    ControlTree m_tree;
    WindowTooltip m_tooltip{*this};
    InputRouter m_input{*this, m_tree, m_tooltip};
    ControlTimers m_timers{*this};
    AnimationTimer m_animation{*this};
    SkinImageCache m_images;
    MessageBand m_band{*this};
    PaintedCaret m_caret{*this};
    FocusRing m_ring{*this};

    UINT m_scrollV = 0;
    UINT m_scrollH = 0;
    Color m_disabledText = 0xFF808080;

    cairo_surface_t* m_canvas = nullptr;
    const void* m_canvasFramebuffer = nullptr;  // the framebuffer m_canvas paints into, if any
    int m_paintCount = 0;
    MControl* m_paintStart = nullptr;
};

}  // namespace VornUI
