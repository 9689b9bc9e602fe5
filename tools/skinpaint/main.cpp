// skinpaint — draws the skin of the program (every image a window loads), the keyboard pictures
// of the layout files, the frames of the waiting animation and the program icon, and the icon in
// the sizes desktops use (an icon theme's folders, installed into hicolor).
//
//   skinpaint <program folder> [layout folder] [work folder] [icon theme folder]
//
// Reproducible: the same sources always give the same files.
#include <cstdio>
#include <string>

#include "Keyboards.h"
#include "Skins.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: skinpaint <program folder> [layout folder] [work folder] [icon theme "
                     "folder]\n");
        return 2;
    }
    std::string program = argv[1];
    std::string layouts = argc > 2 ? argv[2] : "";
    std::string work = argc > 3 ? argv[3] : program + "/skinpaint-work";
    int failures = skinpaint::PaintSkins(program);
    failures += skinpaint::PaintLoadingFrames(work, 12);
    failures += skinpaint::PaintProgramIcon(program + "/icon/tessarin.png");
    if (argc > 4) failures += skinpaint::PaintDesktopIcons(argv[4], "tessarin");
    int boards = layouts.empty()
                     ? 0
                     : skinpaint::PaintKeyboards(layouts, program + "/skins/theme1/keyboard");
    std::printf("skinpaint: skin drawn, %d keyboard picture(s)\n", boards);
    return failures == 0 ? 0 : 1;
}
