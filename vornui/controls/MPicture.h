// MPicture.h — an image from the skin folder, drawn at its own size (aligned), tiled, stretched,
// as a nine-grid or into a custom rectangle. UI thread.
#pragma once

#include "vornui/MControlFont.h"

namespace VornUI {

enum enumShowMode {
    ShowNormal = 0,
    ShowTile = 1,
    ShowStretch = 2,
    ShowFrame = 3,
    ShowFrameMID = 4,
    ShowCustom = 5
};

class MPicture : public MControlFont {
public:
    access::Role AccessRole() const override { return access::Role::Image; }
    MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"MPicture"; }

    int SetImage(const wchar_t* file, int frames) override {
        return MControlFont::SetImage(file, frames ? frames : 1);
    }
    /// 0 when nothing changed.
    int SetShowMode(int mode, int corner);
    void SetShowModeMID(int left, int top, int right, int bottom);
    void SetCustomRect(CRect rect);
    /// Which frame of the image shows (pictures with several frames).
    void SetFrame(int frame);

    void Render(cairo_t* cr, int slice) override;
    /// Drawing the picture costs what copying a cached image of it would.
    bool KeepsImage() const override { return false; }

private:
    int m_mode = ShowNormal;
    int m_corner = 4;
    CRect m_margins{4, 4, 4, 4};
    CRect m_custom;
    int m_frame = 0;
};

}  // namespace VornUI
