// CatalogueFiles.h — reading config.xml and the layout files into the catalogue model.
// Elements are found with the markup document's forward search, so siblings count only in the
// order the formats list them; an absent attribute reads as empty or 0. Any thread (each call
// uses a document of its own).
#pragma once

#include <optional>

#include "app/KeyboardEntry.h"
#include "app/LayoutInfo.h"
#include "base/WideString.h"

/// The catalogue of the config.xml at `path`; nothing when the file does not load or has no
/// `config` element. Missing `device.info` or `software` parts leave their lists/fields empty.
std::optional<Catalogue> ReadCatalogueFile(const WideString& path);

/// The `device.info` elements a layout file held (each part is read only when present).
struct LayoutSections {
    bool menu = false;
    bool function = false;
    bool firmware = false;
    bool light = false;
    bool keyboard = false;
};

/// Reads the layout file at `path` into `layout`. False, with `layout` untouched, when the file
/// does not load or has no `device.info` root. Otherwise every part present replaces its fields,
/// absent parts keep theirs, and the key data (maps, matrix, keys, rows and columns) always
/// start empty. `sections` says which parts were present.
bool ReadLayoutFile(const WideString& path, LayoutInfo& layout, LayoutSections& sections);

/// Row and column of a `row_col` text: the row is the first character's value; the column is
/// the last character's value when the text is three characters long, else the last two's.
void ParseRowCol(const WideString& text, int& row, int& column);

/// The rectangle of a `rect` text "x#y#width#height". Right and bottom stop at the ends of the
/// int range.
LayoutRect ParseRect(const WideString& text);
