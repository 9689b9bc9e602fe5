// PangoLibrary.h — pango, the text layout library, opened by name the first time text is laid out
// or fonts are prepared (the start's warm-up does that on its own thread) rather than when the
// program is loaded: its libraries (pango, its cairo and fontconfig parts, harfbuzz, fribidi,
// thai …) then load beside SDL's start instead of before the program's first line runs. Only the
// functions the toolkit calls are found.
#pragma once

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace VornUI {

struct PangoFunctions {
    decltype(&pango_cairo_font_map_get_default) cairo_font_map_get_default = nullptr;
    decltype(&pango_cairo_context_set_font_options) cairo_context_set_font_options = nullptr;
    decltype(&pango_cairo_show_layout) cairo_show_layout = nullptr;
    decltype(&pango_fc_font_map_get_type) fc_font_map_get_type = nullptr;
    decltype(&pango_fc_font_map_config_changed) fc_font_map_config_changed = nullptr;
    decltype(&pango_font_map_create_context) font_map_create_context = nullptr;
    decltype(&pango_font_description_new) font_description_new = nullptr;
    decltype(&pango_font_description_free) font_description_free = nullptr;
    decltype(&pango_font_description_set_family) font_description_set_family = nullptr;
    decltype(&pango_font_description_set_absolute_size) font_description_set_absolute_size =
        nullptr;
    decltype(&pango_font_description_set_weight) font_description_set_weight = nullptr;
    decltype(&pango_font_description_set_style) font_description_set_style = nullptr;
    decltype(&pango_attr_list_new) attr_list_new = nullptr;
    decltype(&pango_attr_list_insert) attr_list_insert = nullptr;
    decltype(&pango_attr_list_unref) attr_list_unref = nullptr;
    decltype(&pango_attr_underline_new) attr_underline_new = nullptr;
    decltype(&pango_attr_strikethrough_new) attr_strikethrough_new = nullptr;
    decltype(&pango_layout_new) layout_new = nullptr;
    decltype(&pango_layout_set_font_description) layout_set_font_description = nullptr;
    decltype(&pango_layout_set_attributes) layout_set_attributes = nullptr;
    decltype(&pango_layout_set_text) layout_set_text = nullptr;
    decltype(&pango_layout_set_width) layout_set_width = nullptr;
    decltype(&pango_layout_set_wrap) layout_set_wrap = nullptr;
    decltype(&pango_layout_set_ellipsize) layout_set_ellipsize = nullptr;
    decltype(&pango_layout_set_single_paragraph_mode) layout_set_single_paragraph_mode = nullptr;
    decltype(&pango_layout_set_alignment) layout_set_alignment = nullptr;
    decltype(&pango_layout_get_pixel_size) layout_get_pixel_size = nullptr;
    decltype(&pango_layout_get_width) layout_get_width = nullptr;
    decltype(&pango_layout_get_unknown_glyphs_count) layout_get_unknown_glyphs_count = nullptr;
};

/// The functions; the first call loads the library, and a program that cannot draw text ends
/// there with the reason. Any thread.
const PangoFunctions& Pango();

}  // namespace VornUI
