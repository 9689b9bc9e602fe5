// CGifPicture.h — an animated picture (the wait dialog's "loading.gif"): the frames of the image
// stretched over the control, stepping one frame every fifth tick of the window's animation
// timer while playing. The frame delays stored in the file are not used. UI thread.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "vornui/MControlFont.h"

namespace VornUI {

class CGifPicture : public MControlFont {
public:
    static constexpr int kTicksPerFrame = 5;

    CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~CGifPicture() override;
    const wchar_t* GetClassNameW() const override { return L"CGifPicture"; }

    /// Loads every frame of `file` (skin-relative). 1 when loaded; 0 when the file cannot be read
    /// or the control has no painting manager yet (the second argument is not used).
    int SetImage(const wchar_t* file, int frames) override;
    /// Shows `frame` and plays (`play` non-zero) or holds. Only an image of more than one frame
    /// animates: 1 then, otherwise 0 and nothing changes.
    int SetRunState(int play, int frame);
    int GetFrameCount() const { return int(m_frames.size()); }
    int GetShownFrame() const { return m_shown; }
    int IsPlaying() const { return m_playing; }

    int GetSliceCount() const override { return std::max(1, int(m_frames.size())); }
    int GetCurrentSlice() const override;
    void Render(cairo_t* cr, int slice) override;
    int OnControlTimer() override;

private:
    void FreeFrames();

    std::vector<cairo_surface_t*> m_frames;
    int m_width = 0;
    int m_height = 0;
    int m_shown = 0;
    int m_ticks = 0;
    int m_playing = 0;
};

}  // namespace VornUI
