// KeyboardSections.h — the gallery page of the keyboard view, the key function list and the
// status and colour controls (`gallery --page keyboard`).
#pragma once

#include <vector>

#include "GallerySections.h"

namespace gallery {

/// The sections of the keyboard page.
const std::vector<Section>& KeyboardSections();

}  // namespace gallery
