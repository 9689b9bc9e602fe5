// ScriptKeys.h — the keys and colours scripts name: a key by its code ("0x04"), its name on the
// layout ("Esc", "A") or its description ("Function key F1"), without regard to letter case; a
// colour as 0xRRGGBB. Names that several keys share ("Shift", the keypad's digits) must be given
// as codes. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/LayoutInfo.h"

namespace script {

/// The key of `layout` that `id` names; false with the reason in `error`.
bool FindKey(const LayoutInfo& layout, const std::string& id, int& keyCode, std::string& error);

/// Keys and colours of a script's map (key → 0xRRGGBB) as (key code, 0x00BBGGRR); false with the
/// reason in `error` at the first key or colour that cannot be used. A key named twice keeps its
/// last colour.
bool ReadKeyColours(const LayoutInfo& layout,
                    const std::vector<std::pair<std::string, uint32_t>>& map,
                    std::vector<std::pair<int, uint32_t>>& colours, std::string& error);

/// 0xRRGGBB ↔ the stored 0x00BBGGRR.
uint32_t RgbToStored(uint32_t rgb);
uint32_t StoredToRgb(uint32_t bgr);

/// "0x04" for a key code.
std::string KeyCodeText(int keyCode);

/// A script's text as a message quotes it: in single quotes, cut to its first `most` bytes (at
/// a character's start, "…" after it), so that an answer stays readable and small whatever was
/// sent. `text` is UTF-8.
std::string Quoted(const std::string& text, size_t most = 64);

}  // namespace script
