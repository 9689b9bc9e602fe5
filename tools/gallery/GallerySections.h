// GallerySections.h — the sections of the gallery window, one function each. A section builds
// its controls inside the card it is given; add a section by writing its function and adding it
// to GallerySections() in GallerySections.cpp.
#pragma once

#include <functional>
#include <vector>

#include "vornui/MDialog.h"

namespace gallery {

struct Section {
    const wchar_t* title;
    int columns;  // how many grid columns the card spans (1 or 2)
    int rows;     // how many grid rows it spans
    /// Builds the controls inside `card` (window coordinates). Ids from `firstId` on are free.
    std::function<void(VornUI::MDialog& dialog, VornUI::CRect card, unsigned firstId)> build;
};

/// The sections in the order they are laid out.
const std::vector<Section>& GallerySections();

}  // namespace gallery
