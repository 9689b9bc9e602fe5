// CDeviceCtrl.h — the list of catalogued keyboards on the home page: connected keyboards first,
// then keyboards shown as not connected in grey; a press on a row reports the keyboard's position
// in the list. UI thread only: the worker's scans hand their results to the UI thread.
#pragma once

#include <memory>
#include <vector>

#include "base/WideString.h"
#include "vornui/MControlFont.h"

namespace VornUI {

class CDeviceCtrl : public MControlFont {
public:
    enum State { NotShown = 0, Connected = 1, ShownNotConnected = 2 };
    static constexpr int kRowHeight = 38;
    static constexpr int kRowPitch = 50;

    struct Record {
        WideString name;
        int value1 = 0;
        int value2 = 0;
        int type = 0;
        int state = NotShown;
        bool shown = false;
        CRect rect;  // last laid out row, relative to the control
    };

    CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    const wchar_t* GetClassNameW() const override { return L"CDeviceCtrl"; }

    /// Appends a record, shown as not connected when `shown`, else not shown. No repaint.
    void AddDevice(const WideString& name, int value1, int value2, int type, bool shown);
    /// The first record of `type` takes `state` and, when non-zero, becomes the current record;
    /// the connected count is recounted in every case.
    void SetDeviceState(int type, int state);
    /// Every record back to not shown; the connected count and the current record stay.
    void ResetAllState();
    /// Type of the current record; 0 when there is none or nothing was connected at the last count.
    int GetCurDeviceType();
    void ClearList();

    int GetConnectedCount();
    int GetCurrentIndex();
    int GetHoverIndex() const { return m_hover; }
    std::vector<Record> GetRecords();

    void Render(cairo_t* cr, int slice) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;

private:
    /// Lays the shown records out: connected ones first, then the others.
    void LayoutRows();
    void Repaint();

    std::vector<std::unique_ptr<Record>> m_records;
    int m_connected = 0;
    int m_hover = -1;
    int m_current = -1;
};

}  // namespace VornUI
