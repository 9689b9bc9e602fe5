// Keyboards.h — the keyboard pictures, drawn from the key rectangles of the layout files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skinpaint {

/// The attributes of every element named `tag` in the XML text `xml`, in document order. A tiny
/// reader for our own generated files: no entities beyond the five predefined ones, no CDATA.
std::vector<std::map<std::string, std::string>> ReadElements(const std::string& xml,
                                                             const std::string& tag);

/// For each layout file in `layoutFolder`, draws its keyboard picture into `outputFolder` under
/// the image name the file gives. Missing or empty folders are skipped. Returns the number of
/// pictures drawn.
int PaintKeyboards(const std::string& layoutFolder, const std::string& outputFolder);

}  // namespace skinpaint
