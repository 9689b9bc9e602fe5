// MControlFont.h — the base of controls with a title, a font, a text colour and a skin image cut
// into state frames. UI thread.
#pragma once

#include "vornui/MControl.h"
#include "vornui/MRender.h"

namespace VornUI {

struct ImgResInfo;

class MControlFont : public MControl {
public:
    MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                 int enabled, int response = 1);
    const wchar_t* GetClassNameW() const override { return L"MControlFont"; }

    virtual void SetTextFont(WideString face);
    /// Stores the colour; the next render uses it (no repaint by itself).
    virtual void SetTextColor(Color argb);
    /// Loads (or finds cached) skin image `file` cut into `frames` frames; repaints a visible
    /// control. 0 when there is no painting manager yet or the file cannot be loaded.
    virtual int SetImage(const wchar_t* file, int frames);
    virtual void SetControlTitle(const wchar_t* title);
    virtual WideString GetControlTitle() const { return m_title; }

    /// Stores the title and repaints a visible control.
    void SetTitle(const wchar_t* title);
    WideString GetTitle() const { return m_title; }
    void SetAlignment(UINT h);
    void SetVAlignment(UINT v);
    void SetAlignment(UINT h, UINT v);
    void GetAlignment(UINT& h, UINT& v) const {
        h = m_hAlign;
        v = m_vAlign;
    }
    Color GetTextColor() const { return m_textColor; }
    void SetFont(const wchar_t* face, int size, int style);
    WideString GetTextFont() const { return m_face; }
    void SetFontWidth(int px) { m_fontSize = px; }
    int GetFontWidth() const { return m_fontSize; }
    void SetFontStyle(int style) { m_fontStyle = style; }
    int GetFontStyle() const { return m_fontStyle; }
    void SetTextRenderingHint(int hint) { m_renderHint = hint; }
    void SetImageCount(int frames) { m_frameCount = frames; }
    CSize GetImageSize() const { return {m_frameWidth, m_frameHeight}; }
    WideString GetImagePath() const { return m_imagePath; }
    ImgResInfo* GetImageInfo() const { return m_imageInfo; }
    /// The style text is drawn with (the default face, this control's size and style).
    TextStyle GetTextStyle() const;
    /// Draws frame `frame` of the skin image at its own size at (x, y).
    void DrawFrame(cairo_t* cr, int frame, int x, int y) const;
    /// Draws frame `frame` stretched over `dst` as a nine-grid with `corner`.
    void DrawFrameGrid(cairo_t* cr, int frame, const CRect& dst, int corner) const;

    // Public like the program expects: it writes size and style directly.
    WideString m_title;
    WideString m_face;
    WideString m_imagePath;
    int m_fontSize;
    Color m_textColor = 0xFFFFFFFF;
    int m_fontStyle = FontStyleRegular;
    UINT m_hAlign = 0;
    UINT m_vAlign = 4;
    int m_renderHint = 5;

protected:
    /// SetImage without the repaint: the image and its frame size are taken. False when there is
    /// no painting manager yet or the file cannot be loaded.
    bool LoadFrames(const wchar_t* file, int frames);
    /// The title; the tooltip when there is none.
    WideString DefaultAccessName() const override { return m_title.empty() ? m_tooltip : m_title; }

    ImgResInfo* m_imageInfo = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_frameCount = 4;
};

}  // namespace VornUI
