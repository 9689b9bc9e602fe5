// Fonts.cpp — application fonts through fontconfig; pango is told when the set changes.
#include "vornui/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>

#include <map>

#include "base/TextConvert.h"
#include "vornui/Manager.h"

namespace VornUI::Fonts {
namespace {

std::map<WideString, std::string>& Aliases() {
    static std::map<WideString, std::string> aliases;
    return aliases;
}

}  // namespace

bool AddFontFile(const WideString& face, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    FcInit();
    int count = 0;
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!pattern) return false;
    FcChar8* family = nullptr;
    std::string familyName;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family)
        familyName = reinterpret_cast<char*>(family);
    FcPatternDestroy(pattern);
    if (familyName.empty()) return false;
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(),
                                reinterpret_cast<const FcChar8*>(path.c_str())))
        return false;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    Aliases()[face] = familyName;
    return true;
}

std::string ResolveFamily(const WideString& face) {
    WideString name = face.empty() ? Manager::GetFontName() : face;
    auto it = Aliases().find(name);
    return it != Aliases().end() ? it->second : ToUtf8(name);
}

bool HasFace(const WideString& face) {
    std::string family = ResolveFamily(face);
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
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

void AddShippedFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string folder = Manager::GetProgramFolder() + "font/";
    AddFontFile(L"Arial", folder + "Arial.ttf");
    AddFontFile(L"Open Sans Semibold", folder + "OpenSans-Semibold.ttf");
}

}  // namespace VornUI::Fonts
