// MWindow.h — one native window of the toolkit: creation, the window procedure, the modal loop
// and the Win32-style operations the program's dialogs call. Every operation returns 0, null or
// -1 without a live window. UI thread only.
#pragma once

#include "base/WideString.h"
#include "vornui/Types.h"
#include "vornui/WindowMessages.h"
#include "vornui/native/NativeWindow.h"

namespace VornUI {

class MWindow : public native::MessageTarget {
public:
    MWindow() = default;
    ~MWindow() override;
    MWindow(const MWindow&) = delete;
    MWindow& operator=(const MWindow&) = delete;

    virtual const wchar_t* GetWindowClassName() const { return L"VornClient"; }
    virtual const wchar_t* GetSuperClassName() const { return nullptr; }
    virtual int ShowWindow(int cmdShow);
    /// The window procedure of this object; the base hands the message to DefWindowProc.
    virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    /// Seen by the modal loop before a message is dispatched; non-zero consumes it.
    virtual int PreTranslateMessage(MSG* msg);
    virtual int OnInitDialog() { return 1; }
    virtual void OnDestroyMessage(HWND) {}

    /// Makes the window (a second call on a live window returns it unchanged), then calls
    /// OnInitDialog. Null when the window cannot be made.
    HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect);
    HWND Create(HWND parent);
    HWND Create(HWND parent, CRect rect);

    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetParentHwnd() const { return m_hParent; }
    int RegisterWindowClass() { return 1; }
    int RegisterSuperClass() { return 1; }

    /// Shows the window and runs messages until it is destroyed, with the owner disabled meanwhile.
    /// Returns the wParam of the WM_CLOSE that closed it (0 when closed otherwise), or UINT(-1)
    /// without a window. A WM_QUIT ends the loop and is posted again for an outer loop.
    UINT ShowModal(int cmdShow = SW_SHOW);

    int DestroyWindow();
    int EnableWindow(int enable);
    int IsWindowEnabled() const;
    /// While on, clicks on the disabled window are kept and delivered once it is enabled again
    /// instead of being dropped (see NativeWindow::KeepClicksWhileDisabled). UI thread.
    void KeepClicksWhileDisabled(int on);
    int IsWindowVisible() const;
    int IsIconic() const;
    int IsZoomed() const;
    HWND SetFocus();
    HWND SetCapture();
    int ReleaseCapture();
    int SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags);
    int MoveWindow(int x, int y, int width, int height, int repaint = 1);
    int MoveWindow(const CRect* rect, int repaint = 1);
    int GetClientRect(CRect* rect) const;
    int GetWindowRect(CRect* rect) const;
    int ClientToScreen(CPoint* point) const;
    int ClientToScreen(CRect* rect) const;
    int ScreenToClient(CPoint* point) const;
    int ScreenToClient(CRect* rect) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    int ModifyStyle(DWORD remove, DWORD add, UINT positionFlags = 0);
    int ModifyExStyle(DWORD remove, DWORD add, UINT positionFlags = 0);
    int SetWindowTextW(const wchar_t* text);
    int GetWindowTextW(WideString& text) const;
    int GetWindowTextLengthW() const;
    int InvalidateRect(CRect rect, int erase = 0);
    int Invalidate();
    UINT SetTimer(UINT id, UINT ms);
    int KillTimer(UINT id);
    LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Sets the window icon from a PNG file (full path); false when it cannot be read.
    bool SetIconFile(const std::string& pngPath);
    void CenterWindow(MWindow* over = nullptr);
    void BringToTop();
    int SetWindowOpacity(BYTE alpha);

    /// The default handling: WM_CLOSE destroys the window, WM_NCLBUTTONDOWN on HTCAPTION drags it.
    static LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool HasWindow() const;
    /// ModifyStyle (`extended` false) and ModifyExStyle.
    int ChangeStyle(bool extended, DWORD remove, DWORD add, UINT positionFlags);

    HWND m_hParent = nullptr;
    HWND m_hWnd = nullptr;
    int m_unused = 0;
};

}  // namespace VornUI
