// BatteryCtrl.cpp — the battery gauge.
#include "vornui/controls/BatteryCtrl.h"

#include <algorithm>

#include "base/WideFormat.h"
#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"

namespace VornUI {

// Registers BatteryCtrl with the window factory, constructed from the parent, id, rectangle and
// the visible and enabled flags.
VORNUI_REGISTER_CONTROL(BatteryCtrl, kWindowFactory,
                        new BatteryCtrl(parent, id, rect, visible, enabled))

namespace {
// A missing image counts as zero size, so Render can lay out without one.
int Width(cairo_surface_t* s) {
    return s ? cairo_image_surface_get_width(s) : 0;
}
int Height(cairo_surface_t* s) {
    return s ? cairo_image_surface_get_height(s) : 0;
}

// The slot owns its surface: the old one is destroyed before the new one is taken, and passing
// null just frees it.
void Replace(cairo_surface_t*& slot, cairo_surface_t* image) {
    if (slot) cairo_surface_destroy(slot);
    slot = image;
}
}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_fontSize = 14;
    m_frameCount = 1;
}

BatteryCtrl::~BatteryCtrl() {
    Replace(m_background, nullptr);
    Replace(m_levelImage, nullptr);
    Replace(m_chargeIcon, nullptr);
}

// A null name leaves the background untouched and returns 0. A failed load still replaces it,
// leaving no background and returning 0. The second argument is ignored.
int BatteryCtrl::SetImage(const wchar_t* file, int) {
    if (!file) return 0;
    Replace(m_background, MRender::LoadImageFromFile(Manager::SkinPath(file)));
    if (m_visible) UpdateControl(Look::Changed);
    return m_background ? 1 : 0;
}

// A null name clears that image. The result is 1 even when a load fails.
int BatteryCtrl::SetBatteryIcon(const wchar_t* levelFile, const wchar_t* chargeFile) {
    Replace(m_levelImage,
            levelFile ? MRender::LoadImageFromFile(Manager::SkinPath(levelFile)) : nullptr);
    Replace(m_chargeIcon,
            chargeFile ? MRender::LoadImageFromFile(Manager::SkinPath(chargeFile)) : nullptr);
    if (m_visible) UpdateControl(Look::Changed);
    return 1;
}

// An unchanged pair skips the redraw. The level is stored unclamped; Render clamps it.
void BatteryCtrl::SetBatteryInfo(int level, int charging) {
    if (level == m_level && charging == m_charging) return;
    m_level = level;
    m_charging = charging;
    if (m_visible) UpdateControl(Look::Changed);
}

// The background is drawn at its natural size from the control's origin.
void BatteryCtrl::Render(cairo_t* cr, int) {
    int bw = Width(m_background), bh = Height(m_background);
    if (m_background)
        MRender::DrawImage(cr, m_background, CRect(0, 0, bw, bh), CRect(0, 0, bw, bh));
    int level = std::clamp(m_level, 0, 100);
    if (m_levelImage) {
        int lw = Width(m_levelImage), lh = Height(m_levelImage);
        // Only the left share of the level image is drawn: level 37 on an 80-pixel image gives
        // 37*80/100 = 29 pixels.
        int cut = level * lw / 100;
        if (cut > 0)
            MRender::DrawImage(cr, m_levelImage, CRect(0, 0, cut, lh), CRect(0, 0, cut, lh));
    }
    if (m_charging) {
        if (m_chargeIcon) {
            int iw = Width(m_chargeIcon), ih = Height(m_chargeIcon);
            // The charge icon sits 5 pixels right of the background, centred in the control's
            // height: height 30 and icon 16 give y = 7.
            int x = bw + 5, y = int((m_rect.Height() - ih) * 0.5);
            MRender::DrawImage(cr, m_chargeIcon, CRect(x, y, x + iw, y + ih), CRect(0, 0, iw, ih));
        }
        // No percentage is drawn while charging.
        return;
    }
    // The text uses the unclamped level, so 150 would print "150%". It is centred over the
    // background's width, and m_title is overwritten on each paint.
    if (m_level > 0) {
        m_title = FormatWide(L"%d%%", m_level);
        MRender::DrawTextW(cr, CRect(0, 0, bw, m_rect.Height()), m_title, m_textColor,
                           GetTextStyle(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace VornUI
