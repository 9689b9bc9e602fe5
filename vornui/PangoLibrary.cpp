// PangoLibrary.cpp — finding pango's functions in the library opened by name.
#include "vornui/PangoLibrary.h"

#include <cstdio>
#include <cstdlib>

#include "base/LoadedLibrary.h"

namespace VornUI {
namespace {

/// The versioned name the packages install; pango's own parts and harfbuzz come with it.
constexpr const char* kLibrary = "libpangocairo-1.0.so.0";

[[noreturn]] void CannotDrawText(const char* why) {
    std::fprintf(stderr, "VornUI: the text library cannot be used: %s\n", why);
    std::abort();
}

PangoFunctions Load() {
    // Every function bound now, on the loading thread (the start's warm-up), so the first paint
    // looks none of them up.
    const LoadedLibrary library(kLibrary);
    if (!library.IsOpen()) CannotDrawText(library.Error().c_str());
    PangoFunctions f;
    auto find = [&](auto& entry, const char* name) {
        // The library's search covers the libraries it brought (pango, pangoft2).
        if (!library.Find(entry, name)) CannotDrawText(name);
    };
    find(f.cairo_font_map_get_default, "pango_cairo_font_map_get_default");
    find(f.cairo_context_set_font_options, "pango_cairo_context_set_font_options");
    find(f.cairo_show_layout, "pango_cairo_show_layout");
    find(f.fc_font_map_get_type, "pango_fc_font_map_get_type");
    find(f.fc_font_map_config_changed, "pango_fc_font_map_config_changed");
    find(f.font_map_create_context, "pango_font_map_create_context");
    find(f.font_description_new, "pango_font_description_new");
    find(f.font_description_free, "pango_font_description_free");
    find(f.font_description_set_family, "pango_font_description_set_family");
    find(f.font_description_set_absolute_size, "pango_font_description_set_absolute_size");
    find(f.font_description_set_weight, "pango_font_description_set_weight");
    find(f.font_description_set_style, "pango_font_description_set_style");
    find(f.attr_list_new, "pango_attr_list_new");
    find(f.attr_list_insert, "pango_attr_list_insert");
    find(f.attr_list_unref, "pango_attr_list_unref");
    find(f.attr_underline_new, "pango_attr_underline_new");
    find(f.attr_strikethrough_new, "pango_attr_strikethrough_new");
    find(f.layout_new, "pango_layout_new");
    find(f.layout_set_font_description, "pango_layout_set_font_description");
    find(f.layout_set_attributes, "pango_layout_set_attributes");
    find(f.layout_set_text, "pango_layout_set_text");
    find(f.layout_set_width, "pango_layout_set_width");
    find(f.layout_set_wrap, "pango_layout_set_wrap");
    find(f.layout_set_ellipsize, "pango_layout_set_ellipsize");
    find(f.layout_set_single_paragraph_mode, "pango_layout_set_single_paragraph_mode");
    find(f.layout_set_alignment, "pango_layout_set_alignment");
    find(f.layout_get_pixel_size, "pango_layout_get_pixel_size");
    find(f.layout_get_width, "pango_layout_get_width");
    find(f.layout_get_unknown_glyphs_count, "pango_layout_get_unknown_glyphs_count");
    return f;  // the library stays loaded for the program's life
}

}  // namespace

const PangoFunctions& Pango() {
    static const PangoFunctions functions = Load();
    return functions;
}

}  // namespace VornUI
