// Skins.h — every skin image the program and the toolkit load, drawn into a program folder.
#pragma once

#include <string>

namespace skinpaint {

/// Draws the skin set into `programFolder` (skins/theme1/…, icon/…, logo/…). Returns the number
/// of files that could not be written.
int PaintSkins(const std::string& programFolder);
/// Frames of the waiting animation as PNG files "<folder>/loading_NN.png" (composed into
/// loading.gif by the build).
int PaintLoadingFrames(const std::string& folder, int frames);
/// The 128×128 program icon.
int PaintProgramIcon(const std::string& path);
/// The program icon for desktops, as an icon theme lays it out: "<folder>/<N>x<N>/apps/<name>.png"
/// in the sizes menus, docks and software centres use (16 to 256), and
/// "<folder>/scalable/apps/<name>.svg". Returns the number of files that could not be written.
int PaintDesktopIcons(const std::string& folder, const std::string& name);

}  // namespace skinpaint
