// UpgradeButton.h — a push button that can carry a red "1" badge in its top-right corner,
// announcing that a newer program or firmware version is known. Otherwise a four-state MButton
// whose frame shows at its own size when it fits the button exactly. UI thread.
#pragma once

#include "vornui/controls/MButton.h"

namespace VornUI {

class UpgradeButton : public MButton {
public:
    UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
                  int enabled);
    const wchar_t* GetClassNameW() const override { return L"UpgradeButton"; }

    /// Non-zero shows the badge. A change repaints a visible button; the same value does nothing.
    void SetUpgradeStatus(int status);
    int GetUpgradeStatus() const { return m_upgrade; }

    void Render(cairo_t* cr, int slice) override;

protected:
    void RenderFace(cairo_t* cr, int slice) override;

private:
    int m_upgrade = 0;
};

}  // namespace VornUI
