// MControl.h — the base of every control: identity, geometry, visibility, enabling, tooltip,
// child controls, the input dispatch every control inherits, the cached rendered image, repaint
// requests to the parent, and what it tells assistive technologies (its accessible side, in
// MControlAccess.cpp). UI thread only: every public entry that changes or dispatches
// checks it (AssertUiThread); animation and timer ticks are posted to it.
#pragma once

#include <cairo.h>

#include <vector>

#include "base/WideString.h"
#include "vornui/MObject.h"
#include "vornui/Types.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

class PaintManager;

/// Inside every panel the ids 1 and 2 belong to its scroll bars: they sit on the panel itself, so
/// they are not moved by its scrolling, and their notifications move the content.
constexpr UINT kVerticalScrollBarId = 1;
constexpr UINT kHorizontalScrollBarId = 2;
constexpr bool IsScrollBarId(UINT id) {
    return id == kVerticalScrollBarId || id == kHorizontalScrollBarId;
}

/// What a repaint request says about a control's cached image: its look changed, so it is
/// rendered again, or only which state slice shows changed, so the rendering is reused.
enum class Look { Same = 0, Changed = 1 };
/// Whether the repaint request of a hidden control still repaints its rectangle.
enum class IfHidden { Skip = 0, Repaint = 1 };

class MControl : public MObject {
public:
    MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response = 1);
    /// Deletes the children.
    ~MControl() override;
    MControl(const MControl&) = delete;
    MControl& operator=(const MControl&) = delete;

    // --- MObject ---
    const wchar_t* GetClassNameW() const override { return L"MControl"; }
    /// A child's notification goes to OnMessage (a panel passes it on to its own parent).
    LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    /// A child's repaint request: later overlapping children go stale, then the parent repaints.
    LONG OnControlUpdate(CRect rect, int stale, MControl* control) override;

    // --- overridable behaviour ---
    virtual void InitControl(PaintManager*) {}
    /// Visible and the point (in this control's coordinates) lies in the rectangle.
    virtual int PtInRect(CPoint point);
    /// Draws the control into the window canvas. The base renders through the image cache:
    /// Render() once per state slice when stale, then copies the current slice.
    virtual void DrawControl(cairo_t* canvas, const CRect& clip);
    virtual int DrawSubControls(cairo_t* canvas, const CRect& clip);
    virtual int IsDraw(CPoint) { return 0; }
    /// Sets the image-valid flag of this control and of the children that overlap it.
    virtual void SetUpdate(int valid, DWORD colour = 0);
    /// Frees the images this control and its children keep of themselves; each is rendered again
    /// when next drawn. For what nobody will see for a while (a page another one replaced, a
    /// window in the tray). UI thread.
    virtual void ReleaseImages();
    virtual int SetControlFocus(int focus);
    virtual void InitUI(CRect) {}
    /// Turns a point of the parent's coordinates into the children's (panels add their scroll).
    virtual int OnMousePointChange(CPoint&) { return 0; }
    virtual int OnCheckMouseResponse(UINT flags, CPoint point);
    /// Sees every key and window message of its window before the window routes it (return
    /// non-zero to take it). Mouse messages never come here: they have one path, the window's
    /// input routing (vornui/InputRouter.h).
    virtual LONG OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    /// A control that must follow a drag outside its rectangle (a slider's thumb) answers true
    /// while it is dragged: every move then reaches it until the left button goes up.
    virtual bool FollowsPointerWhileHeld() const { return false; }
    virtual LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam);
    virtual void SetControlRect(CRect rect) { m_rect = rect; }
    virtual void SetControlVisible(int visible) { m_visible = visible; }
    virtual void SetControlWndVisible(int) {}
    virtual void SetControlEnabled(int enabled) { m_enabled = enabled; }
    /// The animation tick (controls registered with AddMTimer and run-timer flag set).
    virtual int OnControlTimer() { return 0; }
    /// A per-control timer started with PaintManager::SetTimer(this, key, ms) fired.
    virtual int OnControlWindowTimer(UINT key) {
        (void)key;
        return OnControlTimer();
    }
    virtual int OnControlMouseMove(UINT, CPoint) { return 0; }
    virtual int OnControlSetCursor(UINT flags, CPoint point);
    virtual int OnControlLButtonDown(UINT, CPoint) { return 0; }
    virtual int OnControlLButtonUp(UINT, CPoint) { return 0; }
    virtual int OnControlLButtonDblClk(UINT, CPoint) { return 0; }
    /// A wheel notch: bar 1 vertical; direction 1 towards the user (down), 0 away.
    virtual int OnControlScroll(int, UINT, CPoint) { return 0; }
    virtual int OnControlRButtonDown(UINT, CPoint) { return 0; }
    virtual int OnControlRButtonUp(UINT, CPoint) { return 0; }
    virtual int OnControlRButtonDblClk(UINT, CPoint) { return 0; }
    /// 1 when the key and modifier mask equal the control's accelerator.
    virtual int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers);
    virtual int OnControlKeyUp(UINT, UINT, UINT) { return 0; }
    /// A character typed while this control has the keyboard focus (WM_CHAR, UTF-16 unit).
    virtual int OnControlChar(UINT) { return 0; }
    virtual void OnPositionChange() {}
    /// Asks the parent to repaint `rect` (the control's rectangle when null).
    virtual void InvalidateRect(const CRect* rect, int stale);
    /// Offset of the children's coordinates against the window (panels: their scroll position).
    virtual CPoint GetScrollOffset() const { return {}; }

    // --- image cache for Render ---
    /// Whether the control keeps its look in an image of its own (each state rendered once, then
    /// copied on every paint). A control that draws about as quickly as such an image is copied
    /// (a picture, a fill, an empty panel) answers false: it renders straight into the window on
    /// every paint and keeps no image as large as itself.
    virtual bool KeepsImage() const { return true; }
    /// Whether the cached image, copied over the control's whole rectangle as it is on every
    /// paint, hides what lies below the control: a paint wholly inside it then starts with it and
    /// draws nothing under it. Only a control whose DrawControl ends in MControl's own copy of
    /// the image may answer true (the keyboard view: its live colours repaint it many times a
    /// second).
    virtual bool ImageHidesBelow() const { return false; }
    /// True when a paint of `region` (window coordinates) may start with this control: it
    /// answers ImageHidesBelow, shows, its current image is of its size, and `region` lies inside
    /// it and every parent.
    bool HidesBelow(const CRect& region) const;
    /// Number of state images rendered side by side (four-state buttons 4, check boxes 8).
    virtual int GetSliceCount() const { return 1; }
    /// Which slice shows now.
    virtual int GetCurrentSlice() const { return 0; }
    /// Draws slice `slice` over the background already copied in; (0,0) is the control's
    /// top-left corner, the size is the control's.
    virtual void Render(cairo_t*, int slice) { (void)slice; }

    // --- input entry points (called by the painting manager and by parents) ---
    int OnMouseMove(UINT flags, CPoint point);
    int OnLButtonDown(UINT flags, CPoint point);
    int OnLButtonUp(UINT flags, CPoint point);
    int OnLButtonDblClk(UINT flags, CPoint point);
    int OnRButtonDown(UINT flags, CPoint point);
    int OnRButtonUp(UINT flags, CPoint point);
    int OnRButtonDblClk(UINT flags, CPoint point);
    int OnScroll(int bar, UINT direction, CPoint point);
    int OnKeyDown(UINT key, UINT repeat, UINT modifiers);
    int OnKeyUp(UINT key, UINT repeat, UINT modifiers);
    int OnChar(UINT ch);
    /// Animation tick: OnControlTimer, then each visible child with the run-timer flag.
    int OnTimer();
    int OnFocus(int focus) { return SetControlFocus(focus); }
    /// Draws the control and its children when visible and inside `clip`.
    void Draw(cairo_t* canvas, const CRect& clip);

    // --- public operations ---
    void SetVisible(int visible);
    void SetVisible(int visible, int request);
    void SetEnabled(int enabled);
    void SetRect(CRect rect);
    void SetRect(int x, int y, int w, int h) { SetRect(CRect(x, y, x + w, y + h)); }
    CRect GetRect() const { return m_rect; }
    /// The rectangle where the control shows in the window (its rectangle less the scroll of its
    /// panels).
    CRect GetPaintRect() const;
    UINT GetControlID() const { return m_id; }
    /// The object this control reports to: a dialog's MObject part or a panel.
    MObject* GetParentObject() const { return m_parent; }
    /// The parent when it is a control (a panel), else null.
    MControl* GetParentControl() const;
    void SetParent(MObject* parent) { m_parent = parent; }
    PaintManager* GetManager() const { return m_manager; }
    void SetManager(PaintManager* manager);
    int IsVisible() const { return m_visible; }
    int IsParentVisible() const;
    int IsEnabled() const { return m_enabled; }
    /// Repaint request over the control's rectangle, sent while it is visible (or when
    /// `ifHidden` says so).
    void UpdateControl(Look look = Look::Changed, IfHidden ifHidden = IfHidden::Skip);
    /// The same over `rect`.
    void UpdateControl(CRect rect, Look look, IfHidden ifHidden = IfHidden::Skip);
    /// The library's original int forms, kept for code written against them: stale 1 is
    /// Look::Changed, force 1 is IfHidden::Repaint. Their two flags come in opposite orders —
    /// (stale, force) but (rect, force, stale) — so the two-flag forms warn: write the typed
    /// forms above, where a swap does not compile.
    void UpdateControl(int stale) { UpdateControl(stale ? Look::Changed : Look::Same); }
    [[deprecated("flags are easily swapped: use UpdateControl(Look, IfHidden)")]] void
    UpdateControl(int stale, int force);
    [[deprecated("flags are easily swapped: use UpdateControl(CRect, Look, IfHidden)")]] void
    UpdateControl(CRect rect, int force, int stale);
    /// UpdateControl that also marks the animation image (there is none apart: the same).
    void UpdateAControl(int stale, int force);
    /// The tooltip's text; while the window shows this control's tooltip it follows the change
    /// (empty text hides it).
    void SetTooltip(const wchar_t* text);
    void SetTooltip(WideString text, CRect rect);
    void ClearTooltip();
    const WideString& GetTooltip() const { return m_tooltip; }
    void SetTooltipCtrlID(int id) { m_tooltipId = id; }
    int GetTooltipCtrlID() const { return m_tooltipId; }
    /// "arrow", "wait", "cross", "sizewe", "sizens", "hand", "help"; other names change nothing.
    int SetCursorEx(const wchar_t* name);
    void AddMTimer();
    void SetRunTimer(int run);
    int IsRunTimer() const { return m_runTimer; }
    void SetTabStop(int on) { m_tabStop = on; }
    int IsTabStop() const { return m_tabStop; }
    void SetDragDrop(int on) { m_dragDrop = on; }
    int IsDragDrop() const { return m_dragDrop; }
    /// Mouse response: a control with response 0 is skipped by hit-testing, so the mouse reaches
    /// what lies below it (decorations).
    void SetMouseResponse(int on) { m_response = on; }
    int GetMouseResponse() const { return m_response; }
    void SetDblClk(int on) { m_dblClk = on; }
    int GetDblClk() const { return m_dblClk; }
    int IsFocused() const { return m_focused; }
    int GetUpdate() const { return m_valid; }
    /// True when the next draw renders: the image is stale or the shown slice was never drawn.
    bool NeedsRender() const;
    /// The key (virtual-key code) and modifier mask that act on this control.
    void SetAccelerator(UINT key, UINT modifiers) {
        m_accelKey = key;
        m_accelModifiers = modifiers;
    }
    /// First descendant with this identifier, depth first in child order.
    MControl* GetControl(UINT id);
    std::vector<MControl*>& GetControls() { return m_children; }
    MControl* GetHoverChild() const { return m_hover; }
    /// Adopts `child` (created with this control as parent) as the last child.
    void AddChild(MControl* child);
    int RemoveControl(MControl* child);
    void RemoveAllControl();
    /// OnBaseMessage(id, code, wParam, lParam) on the parent.
    LONG SendMessageW(UINT code, UINT wParam = 0, LPARAM lParam = 0);
    /// The window this control is drawn in (null before the manager is set).
    HWND GetWindow() const;
    /// Whether this control or the child a held press went to (and so on down) follows the
    /// pointer while the button is held.
    bool HeldPressFollowsPointer() const;
    /// Forgets a child that is being deleted (hover pointer).
    void ForgetChild(MControl* child);
    /// `outer` (this control's coordinates; `inner` the same point after its scrolling) as
    /// `child` sees it: a panel's scroll bars get it unshifted.
    CPoint ChildPoint(const MControl* child, CPoint outer, CPoint inner) const;

    // --- accessibility (vornui/access/Accessible.h) ---
    /// The name and description assistive technologies get; left empty they fall back to the
    /// control's own (its title, its tooltip).
    void SetAccessName(WideString name);
    void SetAccessDescription(WideString text);
    access::Role AccessRole() const override;
    WideString AccessName() const override;
    WideString AccessDescription() const override;
    /// Enabled, visible, showing, focusable (a tab stop), focused; subclasses add theirs.
    access::StateSet AccessStates() const override;
    access::Accessible* AccessParent() const override;
    /// The children that show and say something (pictures and labels without a name, and
    /// panels with nothing in them, are left out).
    std::vector<access::Accessible*> AccessChildren() const override;
    CRect AccessBounds() const override { return GetPaintRect(); }
    HWND AccessWindow() const override { return GetWindow(); }
    /// Takes the focus when the control could get it from Tab.
    bool AccessFocus() override;
    /// What has the focus inside the control as assistive technologies see it: the control
    /// itself, or its focused part (a key, a row, a tab).
    virtual access::Accessible* AccessFocusTarget() { return this; }
    /// Whether the control shows something a screen reader should meet.
    bool IsAccessPresentable() const;
    /// The presentable ones among `controls`.
    static std::vector<access::Accessible*> PresentableAmong(
        const std::vector<MControl*>& controls);

    // --- keyboard focus ---
    /// Where the focus ring goes, in window coordinates: around the control, or its focused
    /// part. Empty when the control draws its own focus mark.
    virtual CRect FocusRingRect() const;
    /// Whether the control and every control above it show.
    bool IsShowing() const { return m_visible && IsParentVisible(); }

protected:
    /// Copies the background under the control into every slice and renders the slices.
    /// Makes sure the image exists for the current size and slice count (all slices unrendered
    /// when it was stale), then renders `slice` over the background under the control. Slices are
    /// rendered when first shown, so a fresh window pays for one state per control, not four.
    void RenderSlice(cairo_t* canvas, int slice);
    /// Renders every slice now (for controls that draw their own way and want the whole strip).
    void RebuildImage(cairo_t* canvas);
    void FreeImage();
    /// `point` in the hover child's coordinates.
    CPoint PointInHover(CPoint point);
    using MouseHandler = int (MControl::*)(UINT flags, CPoint point);
    /// A release (or a double click) goes where the press went: to the hover child with `passOn`,
    /// in its coordinates, else to this control's own `handle`.
    int ToPressedChildOrSelf(MouseHandler passOn, MouseHandler handle, UINT flags, CPoint point);
    /// The name when none was set: the tooltip (controls with a title: the title).
    virtual WideString DefaultAccessName() const { return m_tooltip; }
    /// The control's focused part changed (arrows in a list, in the keyboard view): while the
    /// control has the focus, the focus ring follows and assistive technologies hear of it.
    void FocusPartMoved();

    MObject* m_parent;
    PaintManager* m_manager = nullptr;
    UINT m_id;
    CRect m_rect;
    int m_visible;
    int m_enabled;
    int m_dragDrop = 0;
    int m_response;
    int m_tabStop = 0;
    int m_dblClk = 0;
    int m_pressedInside = 0;
    int m_focused = 0;
    UINT m_accelKey = 0;
    UINT m_accelModifiers = 0;
    int m_valid = 0;
    int m_runTimer = 0;
    std::vector<MControl*> m_children;
    MControl* m_hover = nullptr;
    cairo_surface_t* m_image = nullptr;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_imageSlices = 0;
    std::uint32_t m_renderedSlices = 0;  // bit i: slice i holds a current rendering
    WideString m_tooltip;
    int m_tooltipId = -1;
    int m_hasCursor = 0;
    native::SystemCursor m_cursor = native::SystemCursor::Arrow;
    WideString m_accessName;
    WideString m_accessDescription;
};

}  // namespace VornUI
