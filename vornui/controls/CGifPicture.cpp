// CGifPicture.cpp — the animated picture.
#include "vornui/controls/CGifPicture.h"

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(CGifPicture, kBothFactories,
                        new CGifPicture(parent, id, rect, visible, enabled))

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    // Starts at one frame. The real frame count comes from m_frames through GetSliceCount.
    m_frameCount = 1;
}

CGifPicture::~CGifPicture() {
    FreeFrames();
}

void CGifPicture::FreeFrames() {
    for (cairo_surface_t* frame : m_frames) cairo_surface_destroy(frame);
    m_frames.clear();
}

// When loading fails, the previous frames stay in place. The first frame's size becomes the source
// rectangle for every frame.
int CGifPicture::SetImage(const wchar_t* file, int) {
    if (!m_manager || !file) return 0;
    std::vector<cairo_surface_t*> frames =
        MRender::LoadAnimationFrames(Manager::SkinPath(file), nullptr);
    if (frames.empty()) return 0;
    FreeFrames();
    m_frames = std::move(frames);
    m_imagePath = file;
    m_width = cairo_image_surface_get_width(m_frames.front());
    m_height = cairo_image_surface_get_height(m_frames.front());
    m_shown = 0;
    m_ticks = 0;
    // An image of one frame cannot animate, so playback and the timer stop. A multi-frame image
    // keeps its previous play state.
    if (m_frames.size() < 2) {
        m_playing = 0;
        SetRunTimer(0);
    }
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

int CGifPicture::SetRunState(int play, int frame) {
    if (m_frames.size() < 2) return 0;
    // The frame is not range-checked here. GetCurrentSlice treats an out-of-range value as frame
    // 0.
    m_shown = frame;
    m_playing = play ? 1 : 0;
    m_ticks = 0;
    // Only a playing picture keeps the window's animation timer ticking.
    SetRunTimer(m_playing);
    if (m_visible) UpdateControl(Look::Same);
    return 1;
}

int CGifPicture::GetCurrentSlice() const {
    return m_shown >= 0 && m_shown < int(m_frames.size()) ? m_shown : 0;
}

// Counts timer ticks and steps on every kTicksPerFrame-th one, wrapping after the last frame. With
// 3 frames the sequence is 0, 1, 2, 0.
int CGifPicture::OnControlTimer() {
    if (!m_playing || !m_visible || m_frames.size() < 2) return 0;
    if (++m_ticks < kTicksPerFrame) return 0;
    m_ticks = 0;
    m_shown = GetCurrentSlice() + 1 >= int(m_frames.size()) ? 0 : GetCurrentSlice() + 1;
    // Every frame is already rendered side by side: only the shown slice changes.
    UpdateControl(Look::Same);
    return 1;
}

void CGifPicture::Render(cairo_t* cr, int slice) {
    if (m_frames.empty()) return;
    // The slice is clamped so that any value indexes a real frame.
    cairo_surface_t* frame = m_frames[size_t(std::clamp(slice, 0, int(m_frames.size()) - 1))];
    MRender::DrawImage(cr, frame, CRect(0, 0, m_rect.Width(), m_rect.Height()),
                       CRect(0, 0, m_width, m_height));
}

}  // namespace VornUI
