// Manager.cpp — process-wide toolkit settings.
#include "vornui/Manager.h"

#include <unistd.h>

#include <climits>

#include "base/FilePath.h"
#include "base/TextConvert.h"
#include "vornui/VirtualKeys.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

// Keeps the toolkit's process-wide settings in static members and works out where the program's
// files lie. GetProgramFolder prefers a folder set through SetProgramFolder and otherwise derives
// one from the running executable, and GetSkinFolder and SkinPath build on it, so a change of the
// override moves every later skin path. MessageLoop pulls messages until GetMessage ends and lets
// PreTranslateMessage withhold each one from dispatch.
void* Manager::m_hInstance = nullptr;
WideString Manager::m_dev_name = L"Tessarin";
WideString Manager::m_fontname = L"Arial";
int Manager::m_fontwidth = 14;
Color Manager::m_select_color = 0xFF057FAD;
// The accent of the toolkit's own window frame (PaintManager's frame colour).
Color Manager::m_focus_color = 0xFF10A8FD;
unsigned Manager::m_uControlID = 0;

namespace {
std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string Manager::GetProgramFolder() {
    // The override is checked on every call, so setting it after the first call still takes
    // effect; only the executable's folder below is computed once and cached.
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    static std::string folder = [] {
        char path[PATH_MAX];
        // readlink does not terminate the buffer, hence one byte less and the explicit length n;
        // "/opt/app/prog" yields "/opt/app/", a failure yields "./".
        ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0) return std::string("./");
        std::string exe(path, size_t(n));
        return exe.substr(0, exe.find_last_of('/') + 1);
    }();
    return folder;
}

void Manager::SetProgramFolder(const std::string& folder) {
    // An empty folder clears the override; any other gets a trailing slash when missing, so
    // "/tmp/x" becomes "/tmp/x/".
    ProgramFolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string Manager::GetSkinFolder() {
    return GetProgramFolder() + "skins/" + ToFileSystemPath(GetTheme());
}

std::string Manager::SkinPath(const WideString& file) {
    return GetSkinFolder() + ToFileSystemPath(file);
}

int Manager::PreTranslateMessage(MSG*) {
    // While Alt+F4 is held, every message is withheld, not only keyboard ones.
    return native::IsKeyDown(VK_MENU) && native::IsKeyDown(VK_F1 + 3) ? 1 : 0;
}

void Manager::MessageLoop() {
    MSG msg;
    while (native::GetMessage(msg)) {
        if (!PreTranslateMessage(&msg)) native::DispatchMessage(msg);
    }
}

}  // namespace VornUI
