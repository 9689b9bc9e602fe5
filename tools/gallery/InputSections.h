// InputSections.h — the gallery page of the input controls (tabs, lists, slider, edit and combo
// boxes, menus, file dialogs): `gallery --page input`.
#pragma once

#include "GallerySections.h"

namespace gallery {

const std::vector<Section>& InputSections();

}  // namespace gallery
