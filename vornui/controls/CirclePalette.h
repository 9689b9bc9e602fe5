// CirclePalette.h — the colour wheel: a wheel image with a small thumb the user presses or drags;
// it reports the colour shown under the pointer. Only a disc of 65 pixels around the control's
// centre picks colours, and a drag reacts to moves of more than 5 pixels. From the keyboard the
// thumb turns around the centre (the hue on a hue wheel) and moves in and out (the saturation).
// UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class CirclePalette : public MControlFont {
public:
    enum State { Idle = 0, OverThumb = 1, Dragging = 2 };
    static constexpr int kRadius = 65;
    static constexpr int kDragStep = 5;
    /// Keyboard steps: degrees for Left/Right and for the Page keys, and the parts of the rim's
    /// distance for Up/Down.
    static constexpr double kHueStep = 10, kHueBigStep = 60;
    static constexpr int kRadiusSteps = 10;

    CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"CirclePalette"; }

    /// Loads the wheel image through the window's image cache; 1 when loaded. No repaint.
    int SetImage(const wchar_t* file, int frames) override;
    /// Moves the thumb to `point` (the pointer, in the parent's coordinates) and reports the colour
    /// painted there. Nothing happens outside the disc. Returns 0.
    int MoveThumbPos(CPoint point);
    /// Puts the thumb on the wheel's pixel nearest to `colour` (0x00BBGGRR) without reporting
    /// anything, so a colour chosen elsewhere (a preset, the number boxes) shows on the wheel.
    /// The colour the wheel itself reported last keeps the thumb where the user put it.
    void ShowColour(DWORD colour);
    /// Distance of `point` from the control's centre, truncated.
    int GetDistanse(CPoint point) const;
    CRect GetThumbRect() const { return m_thumb; }
    DWORD GetColor() const { return m_colour; }
    int GetState() const { return m_state; }

    void SetControlRect(CRect rect) override;
    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Right/Left turn the thumb anticlockwise/clockwise by kHueStep degrees (the Page keys by
    /// kHueBigStep), Up/Down move it out/in by a tenth of the way to the rim, Home puts it in
    /// the centre and End on the rim; each as a press there would (VN_COLORCHANGE).
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    access::Role AccessRole() const override { return access::Role::ColourChooser; }
    /// The thumb's angle in degrees, anticlockwise from the right (the hue on a hue wheel).
    bool AccessValue(access::ValueRange& range) const override;
    /// Turns the thumb to that angle, keeping its distance (the rim when it is in the centre).
    bool SetAccessValue(double degrees) override;
    /// The chosen colour in words.
    WideString AccessValueText() const override;
    /// The page's description, else the chosen colour in words.
    WideString AccessDescription() const override;

private:
    /// Where the thumb is as an angle (degrees, anticlockwise from the right) and a distance.
    struct Polar {
        double degrees = 0;
        double radius = 0;
    };
    Polar ThumbPolar() const;
    /// Moves the thumb to `to` as a press there would, and tells a listener.
    void MoveThumbTo(Polar to);
    CPoint Centre() const;
    /// How far from the centre the keyboard's End goes: inside the disc's soft edge.
    static constexpr double kRim = kRadius - 2;

    void ResetThumb();
    /// The colour the window shows at `point` (parent coordinates) as 0x00BBGGRR.
    DWORD ReadShownColour(CPoint point) const;
    /// The point (parent coordinates) inside the disc whose image pixel is nearest to `colour`.
    bool FindColour(DWORD colour, CPoint& point) const;

    int m_state = Idle;
    CRect m_thumb;
    CPoint m_lastDrag;
    DWORD m_colour = 255;
    // Where the keyboard last put the thumb, exactly, so that steps do not drift through
    // rounding and the centre keeps the angle the thumb came from.
    Polar m_keyed;
    CPoint m_keyedAt{-1, -1};
    /// The colour the thumb stands for (picked there or shown there); none at the start.
    DWORD m_thumbColour = kNoColour;
    static constexpr DWORD kNoColour = 0xFFFFFFFFu;
};

}  // namespace VornUI
