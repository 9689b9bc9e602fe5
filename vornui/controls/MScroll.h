// MScroll.h — the scroll bars of panels: a thin track with a thumb, position 0…maximum. A press
// on the track jumps there; the thumb follows the mouse while the button is held. UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class MScroll : public MControlFont {
public:
    MScroll(MObject* parent, UINT id, CRect rect, int visible, bool vertical);
    const wchar_t* GetClassNameW() const override { return L"MScroll"; }

    void SetScrollRange(int maximum);
    int GetScrollMax() const { return m_max; }
    /// Clamped to 0…maximum; 1 when the position changed.
    int SetScrollPos(int pos);
    int GetScrollPos() const { return m_pos; }
    void SetStep(int step) { m_step = step; }
    int GetStep() const { return m_step; }
    /// Share of the track the thumb covers, in percent (the visible part of the content).
    void SetThumbPercent(int percent);

    void Render(cairo_t* cr, int slice) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

private:
    CRect ThumbRect() const;
    int PositionAt(CPoint point) const;

    bool m_vertical;
    int m_max = 100;
    int m_pos = 0;
    int m_step = 10;
    int m_thumbPercent = 30;
    bool m_dragging = false;
    bool m_hot = false;
};

class CScrollVertical : public MScroll {
public:
    CScrollVertical(MObject* parent, UINT id, CRect rect, int visible)
        : MScroll(parent, id, rect, visible, true) {}
    const wchar_t* GetClassNameW() const override { return L"CScrollVertical"; }
};

class CScrollHorizontal : public MScroll {
public:
    CScrollHorizontal(MObject* parent, UINT id, CRect rect, int visible)
        : MScroll(parent, id, rect, visible, false) {}
    const wchar_t* GetClassNameW() const override { return L"CScrollHorizontal"; }
};

}  // namespace VornUI
