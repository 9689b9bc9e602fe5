// Keyboards.h — the keyboard pictures, drawn from the key rectangles of the layout files as the
// program itself reads them.
#pragma once

#include <string>

namespace skinpaint {

/// For each layout file in `layoutFolder`, draws its keyboard picture into `outputFolder` under
/// the image name the file gives. Missing or empty folders are skipped. Returns the number of
/// pictures drawn.
int PaintKeyboards(const std::string& layoutFolder, const std::string& outputFolder);

}  // namespace skinpaint
