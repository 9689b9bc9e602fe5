// MPanel.h — a container of child controls with its own factory, scrolling over a virtual
// content size (its scroll bars, ids 1 and 2, are its first children), and notifications passed up
// to the parent unchanged. Children's rectangles are in content coordinates (window coordinates
// when the panel is not scrolled). UI thread.
#pragma once

#include "vornui/MControlFont.h"
#include "vornui/controls/MScroll.h"

namespace VornUI {

class MPanel : public MControlFont {
public:
    MPanel(MObject* parent, UINT id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"MPanel"; }

    /// Factory of the panel: the child goes into this panel's child list. Null for a class not in
    /// the panel table.
    virtual MControl* CreateControl(const wchar_t* className, UINT id, CRect rect,
                                    const wchar_t* title = L"", int visible = 1, int enabled = 1);
    virtual MControl* CreateArea(const wchar_t* className, UINT id, CRect rect,
                                 const wchar_t* title = L"", int visible = 1, int enabled = 1);
    CScrollVertical* GetScrollVertical() const { return m_vbar; }
    CScrollHorizontal* GetScrollHorizontal() const { return m_hbar; }
    void SetVirtualHeight(int height);
    void SetVirtualWidth(int width);
    int GetVirtualHeight() const { return m_virtualHeight; }
    int GetVirtualWidth() const { return m_virtualWidth; }
    void SetEnableScroll(int on);
    int GetEnableScroll() const { return m_enableScroll; }
    /// Moves the content so that `pos` (0…scroll maximum) of the vertical bar shows.
    void ScrollTo(int pos);

    /// Notifications of children climb to the parent unchanged; the scroll bars' go to the panel.
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override;
    /// Raw window messages go on to the children of a shown panel, so that a control inside a
    /// page sees them first as it would at the top (a slider dragged outside itself, a box that
    /// captures keys). Non-zero when a child took the message.
    LONG OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    CPoint GetScrollOffset() const override;
    int OnMousePointChange(CPoint& point) override;
    int OnControlScroll(int bar, UINT direction, CPoint point) override;
    void SetControlRect(CRect rect) override;
    void Render(cairo_t* cr, int slice) override;
    /// A plain panel draws at most its frame picture, straight into the window; panels that
    /// draw content of their own (lists, the keyboard view, …) keep an image.
    bool KeepsImage() const override;
    int DrawSubControls(cairo_t* canvas, const CRect& clip) override;

protected:
    void LayoutBars();
    void ContentMoved();

    CScrollVertical* m_vbar;
    CScrollHorizontal* m_hbar;
    int m_virtualHeight = 0;
    int m_virtualWidth = 0;
    int m_enableScroll = 1;
};

}  // namespace VornUI
