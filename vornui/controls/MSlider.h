// MSlider.h — a horizontal track with a draggable thumb for levels (brightness, speed): the
// position follows presses and drags, VN_THUMBMOVE reports each new position and VN_CLICKED
// follows every release. UI thread only.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class MSlider : public MControlFont {
public:
    MSlider(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"MSlider"; }

    /// Track image: its top half is the filled track, its bottom half the empty one.
    int SetImage(const wchar_t* file, int frames) override;
    /// Thumb image of 4 frames (normal, hover, pressed, disabled); the thumb takes the frame size.
    int SetThumbImage(const wchar_t* file);
    /// Values above the maximum become the maximum; below 0 or equal to the position change
    /// nothing. Returns the resulting position.
    int SetProgress(int value);
    int GetProgress() const { return m_progress; }
    void SetMaxProgress(int maximum) {
        m_max = maximum;
        LayoutThumb();
    }
    int GetMaxProgress() const { return m_max; }
    void SetMinProgress(int minimum) {
        m_min = minimum;
        LayoutThumb();
    }
    int GetMinProgress() const { return m_min; }
    void SetShowText(int on) { m_showText = on; }
    void SetScale(int scale) { m_scale = scale; }
    /// Position from a mouse point (parent coordinates); sends VN_THUMBMOVE when it changed.
    int MoveThumbPos(CPoint point);
    CRect GetThumbRect() const { return m_thumb; }
    int GetState() const { return m_state; }

    int GetSliceCount() const override { return 1; }
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int, UINT, CPoint point) override { return m_rect.PtInRect(point); }
    /// The thumb follows the mouse also outside the control while it is dragged.
    bool FollowsPointerWhileHeld() const override { return m_state == 2 && m_enabled; }
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    /// Left/Down one step back, Right/Up one on, Page keys a tenth, Home and End the ends: each
    /// as a drag there and a release would (VN_THUMBMOVE, VN_CLICKED).
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    access::Role AccessRole() const override { return access::Role::Slider; }
    access::StateSet AccessStates() const override {
        return MControlFont::AccessStates() | access::kHorizontal;
    }
    bool AccessValue(access::ValueRange& range) const override;
    bool SetAccessValue(double value) override;

    // Public like the program expects: it writes the range and reads the position directly.
    int m_progress = 0;
    int m_min = 0;
    int m_max = 10;
    int m_scale = 1;
    int m_showText = 1;

private:
    void LayoutThumb();
    /// Shows the thumb at `position`, the new position.
    void ShowPosition(int position);
    /// A move by the user: ShowPosition, then VN_THUMBMOVE and the accessible value change.
    void MoveTo(int position);
    /// Thumb offset for the position; `strict` uses the drag rule (below 1 counts as 0).
    int ThumbOffset() const;
    void SetState(int state);

    int m_state = 0;
    ImgResInfo* m_thumbImage = nullptr;
    CSize m_thumbSize{36, 36};
    CRect m_thumb;  // relative to the control
};

}  // namespace VornUI
