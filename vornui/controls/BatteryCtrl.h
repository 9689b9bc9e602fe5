// BatteryCtrl.h — a battery gauge: a background, a level image cut to the level, and either the
// level as "%d%%" or, while charging, a charging icon beside it. UI thread.
#pragma once

#include <cairo.h>

#include "vornui/MControlFont.h"

namespace VornUI {

class BatteryCtrl : public MControlFont {
public:
    BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~BatteryCtrl() override;
    const wchar_t* GetClassNameW() const override { return L"BatteryCtrl"; }

    /// The background, read straight from the skin folder. 1 when loaded.
    int SetImage(const wchar_t* file, int frames) override;
    /// The level image and the charging icon (skin-relative). Returns 1; a missing image is
    /// skipped when drawing.
    int SetBatteryIcon(const wchar_t* levelFile, const wchar_t* chargeFile);
    /// Stores both; a change repaints a visible gauge.
    void SetBatteryInfo(int level, int charging);
    int GetLevel() const { return m_level; }
    int IsCharging() const { return m_charging; }

    void Render(cairo_t* cr, int slice) override;

private:
    cairo_surface_t* m_background = nullptr;
    cairo_surface_t* m_levelImage = nullptr;
    cairo_surface_t* m_chargeIcon = nullptr;
    int m_level = 100;
    int m_charging = 0;
};

}  // namespace VornUI
