// Manager.h — process-wide settings of the toolkit: the software name, the default font, the
// selection colour, the program folder the skins are read from. Static members only; UI thread.
#pragma once

#include <string>

#include "base/WideString.h"
#include "vornui/Types.h"
#include "vornui/WindowMessages.h"

namespace VornUI {

class MWindow;

class Manager {
public:
    static void SetInstance(void* instance) { m_hInstance = instance; }
    static void* GetInstance() { return m_hInstance; }
    static void SetDeviceName(const WideString& name) { m_dev_name = name; }
    static WideString GetDeviceName() { return m_dev_name; }
    /// The skin theme folder name, "theme1\\".
    static WideString GetTheme() { return L"theme1\\"; }
    static void SetFont(const WideString& face, int size) {
        m_fontname = face;
        m_fontwidth = size;
    }
    static void SetFontName(const WideString& face) { m_fontname = face; }
    static WideString GetFontName() { return m_fontname; }
    static int GetFontWidth() { return m_fontwidth; }
    static Color GetSelectColor() { return m_select_color; }
    /// The colour of the keyboard focus ring (ARGB): the skin's accent.
    static void SetFocusColor(Color argb) { m_focus_color = argb; }
    static Color GetFocusColor() { return m_focus_color; }

    /// Folder of the running program (where skins/, font/, icon/ lie), with a trailing slash.
    /// Defaults to the folder of the executable; tests and tools may point it elsewhere.
    static std::string GetProgramFolder();
    static void SetProgramFolder(const std::string& folder);
    /// The skin folder: program folder + "skins/" + theme.
    static std::string GetSkinFolder();
    /// The file-system path of a skin-relative program path ("icon\\x.png").
    static std::string SkinPath(const WideString& file);

    /// 1 while Alt and F4 are both held (the loop then drops the message).
    static int PreTranslateMessage(MSG* msg);
    /// Runs messages until WM_QUIT.
    static void MessageLoop();
    static void AddWnd(MWindow*) {}
    static void DeleteWnd(MWindow*) {}

    static void* m_hInstance;
    static WideString m_dev_name;
    static WideString m_fontname;
    static int m_fontwidth;
    static Color m_select_color;
    static Color m_focus_color;
    static unsigned m_uControlID;
};

/// Trace output of the toolkit; deliberately silent.
inline void M_Trace(const wchar_t*, ...) {}

}  // namespace VornUI
