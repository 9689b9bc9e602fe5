// MText.h — a text label: single- or multi-line, optional shadow, background fill, a small image
// at its left, and a highlighted part (mark). Never takes input. UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

class MText : public MControlFont {
public:
    MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible);
    const wchar_t* GetClassNameW() const override { return L"MText"; }
    access::Role AccessRole() const override { return access::Role::Label; }

    void EnableMultiLine(int on);
    void EnableShadow(int on);
    void EnableVCenter(int on);
    void EnableTextBack(int on, Color colour);
    void SetShadowColor(Color colour);
    /// Draws the first `pattern` found in the title at or after `start` in the mark colour.
    void SetMarkText(const wchar_t* pattern);
    void SetMarkText(const wchar_t* pattern, Color colour, int start);
    void SetMarkText(const wchar_t* title, const wchar_t* pattern, Color colour, int start);
    void SetTitleMarkText(const wchar_t* title, const wchar_t* pattern, int start);
    /// Height of the text as laid out in the control's width.
    int GetVirtualHeight();

    int SetImage(const wchar_t* file, int frames) override {
        return MControlFont::SetImage(file, frames ? frames : 1);
    }
    void Render(cairo_t* cr, int slice) override;

private:
    UINT Format() const;

    WideString m_mark;
    int m_markStart = 0;
    Color m_markColour = 0xFFED801B;
    int m_shadow = 0;
    Color m_shadowColour = 0xFF505050;
    int m_back = 0;
    Color m_backColour = 0xFF008000;
    int m_multiLine = 0;
    int m_vCenter = 0;
};

}  // namespace VornUI
