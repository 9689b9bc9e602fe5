// Fonts.cpp — application fonts through fontconfig; pango is told when the set changes.
#include "vornui/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "base/TextConvert.h"
#include "vornui/Manager.h"
#include "vornui/PangoLibrary.h"

namespace VornUI::Fonts {
namespace {

// One mutex for the alias map, built on first use; PrepareShippedFonts may write the map from a
// thread other than the one ResolveFamily reads it on.
std::mutex& AliasLock() {
    static std::mutex lock;
    return lock;
}

/// Guarded by AliasLock().
std::map<WideString, std::string>& Aliases() {
    static std::map<WideString, std::string> aliases;
    return aliases;
}

/// Adds `path` to fontconfig's application fonts and returns its family, or "".
std::string AddToFontconfig(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat-ed gives "" before fontconfig is touched.
    if (stat(path.c_str(), &st) != 0) return {};
    FcInit();
    int count = 0;
    // Only face 0 of the file is queried, and its first family name is the one returned.
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern) return {};
    FcChar8* family = nullptr;
    std::string familyName;
    // The family string points into the pattern, so it is copied into a std::string before the
    // pattern is destroyed.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family)
        familyName = reinterpret_cast<char*>(family);
    FcPatternDestroy(pattern);
    if (familyName.empty()) return {};
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(),
                                reinterpret_cast<const FcChar8*>(path.c_str())))
        return {};
    return familyName;
}

// A face added again maps to the family added last.
void SetAlias(const WideString& face, const std::string& family) {
    std::lock_guard<std::mutex> lock(AliasLock());
    Aliases()[face] = family;
}

/// Pango's font map of the calling thread learns that fontconfig's set changed.
void TellPango() {
    PangoFontMap* map = Pango().cairo_font_map_get_default();
    // (pango's type macros would call pango itself: the type check is spelled out)
    if (g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(map),
                                   Pango().fc_font_map_get_type()))
        Pango().fc_font_map_config_changed(reinterpret_cast<PangoFcFontMap*>(map));
}

}  // namespace

// Pango hears of the change before the alias is set, so once ResolveFamily gives the new family,
// pango's font map already knows it.
bool AddFontFile(const WideString& face, const std::string& path) {
    const std::string family = AddToFontconfig(path);
    if (family.empty()) return false;
    TellPango();
    SetAlias(face, family);
    return true;
}

std::string ResolveFamily(const WideString& face) {
    // An empty face stands for the toolkit's font name; a face with no alias resolves to itself in
    // UTF-8, e.g. L"Tahoma" gives "Tahoma".
    WideString name = face.empty() ? Manager::GetFontName() : face;
    std::lock_guard<std::mutex> lock(AliasLock());
    auto it = Aliases().find(name);
    return it != Aliases().end() ? it->second : ToUtf8(name);
}

bool HasFace(const WideString& face) {
    std::string family = ResolveFamily(face);
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    // The name goes through the configuration's substitutions and the defaults before matching, as
    // FcFontMatch expects; `found` is true when the best match has a family name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* got = nullptr;
        found = FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch && got;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

void PrepareShippedFonts() {
    static std::once_flag once;
    // std::call_once makes a caller on another thread wait until the first run is done, which is
    // how AddShippedFonts waits for the warm-up.
    std::call_once(once, [] {
        const std::string folder = Manager::GetProgramFolder() + "font/";
        for (const auto& [face, file] : {std::pair<WideString, const char*>{L"Arial", "Arial.ttf"},
                                         {L"Open Sans Semibold", "OpenSans-Semibold.ttf"}}) {
            const std::string family = AddToFontconfig(folder + file);
            // A shipped file that is missing or unreadable gets no alias, so its face resolves to
            // itself.
            if (!family.empty()) SetAlias(face, family);
        }
    });
}

void AddShippedFonts() {
    // Set before the work, so a second call returns at once; pango is told only after the files
    // are in fontconfig.
    static bool told = false;  // UI thread only
    if (told) return;
    told = true;
    PrepareShippedFonts();
    TellPango();
}

}  // namespace VornUI::Fonts
