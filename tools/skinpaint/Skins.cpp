// Skins.cpp — the dark theme: navy ground, azure accent, rounded faces with a soft glow.
#include "Skins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Canvas.h"
#include "Glyphs.h"

namespace skinpaint {
namespace {

using namespace theme;

/// Four-state button face: normal, hover, pressed, disabled.
void ButtonFace(cairo_t* cr, int state, double w, double h, double radius) {
    // A one-unit inset on every side keeps the state-1 glow inside the w × h frame.
    const double m = 1;  // room for the glow
    switch (state) {
        case 0:
            FillVertical(cr, m, m, w - 2 * m, h - 2 * m, radius, Hex(0x1FB6FF), Hex(0x0A86D2));
            break;
        case 1:
            Glow(cr, m, m, w - 2 * m, h - 2 * m, radius, AccentLight, 1);
            FillVertical(cr, m, m, w - 2 * m, h - 2 * m, radius, Hex(0x52CBFF), Hex(0x129CEB));
            break;
        case 2:
            FillVertical(cr, m, m, w - 2 * m, h - 2 * m, radius, Hex(0x0A70B0), Hex(0x0B84CC));
            break;
        default:
            FillRound(cr, m, m, w - 2 * m, h - 2 * m, radius, Disabled);
            break;
    }
    // Only the three enabled states get the top highlight; disabled faces get a muted outline
    // instead.
    if (state != 3) {
        // A thin highlight along the top edge gives the face some depth.
        cairo_save(cr);
        RoundRect(cr, m, m, w - 2 * m, h - 2 * m, radius);
        // Clipping to the face's rounded outline keeps the highlight strip from spilling past the
        // curved corners.
        cairo_clip(cr);
        // The pressed face (state 2) gets a much fainter highlight (0.08 against 0.28), so it
        // reads as pushed in.
        Source(cr, Hex(0xFFFFFF, state == 2 ? 0.08 : 0.28));
        // The strip runs from x = radius to w − radius, which keeps it clear of the corners at
        // both ends.
        cairo_rectangle(cr, radius, m + 0.5, w - 2 * radius, 1);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        StrokeRound(cr, m, m, w - 2 * m, h - 2 * m, radius, Hex(0x384456));
    }
}

/// A field face (edit box, combo box): dark inset with a border that lights up.
void FieldFace(cairo_t* cr, int state, double w, double h, double radius) {
    // State 3 (disabled) gets a slightly different, flatter fill. The border colour steps through
    // the normal, hover and pressed colours, then a dim one for disabled.
    Rgba fill = state == 3 ? Hex(0x0E131A) : Hex(0x0C121B);
    Rgba border = state == 0   ? Border
                  : state == 1 ? BorderHot
                  : state == 2 ? Accent
                               : Hex(0x1C2330);
    // The fill is inset by half a unit on each side, so the border stroked on the full 0…w
    // rectangle sits over its edge.
    FillRound(cr, 0.5, 0.5, w - 1, h - 1, radius, fill);
    // The pressed field gets a thicker 1.5 border, which marks focus or activity.
    StrokeRound(cr, 0, 0, w, h, radius, border, state == 2 ? 1.5 : 1.0);
}

void CheckFrames(const std::string& path, bool radio) {
    // Draws eight 20 × 20 frames. Indices 0–3 are unchecked and 4–7 are checked, and `s` = i % 4
    // picks normal, hover, pressed or disabled. For example, i = 5 is checked and hovered.
    WriteFrames(path, 20, 20, 8, [radio](cairo_t* cr, int i) {
        bool checked = i >= 4;
        int s = i % 4;
        Rgba border = s == 3 ? Hex(0x2A3240) : s == 0 ? Hex(0x3A4A62) : Accent;
        Rgba fill = s == 3 ? Hex(0x121720) : s == 2 ? Hex(0x0B2A40) : Hex(0x0F1622);
        // A checked control replaces the inset fill with a solid accent-family colour, and the
        // outline is then left off.
        if (checked)
            fill = s == 3 ? Hex(0x3A4250) : s == 1 ? Hex(0x3CC0FF) : s == 2 ? AccentDark : Accent;
        // Hover adds a faint halo near the frame edge: a ring of radius 9.3 around the centre for
        // radios, or a rounded square of 19.6 for checkboxes.
        if (s == 1) {
            if (radio)
                Ring(cr, 10, 10, 9.3, Hex(0x10A8FD, 0.35), 1.2);
            else
                StrokeRound(cr, 0.2, 0.2, 19.6, 19.6, 5.5, Hex(0x10A8FD, 0.35), 1.2);
        }
        if (radio) {
            Circle(cr, 10, 10, 8, fill);
            if (!checked) Ring(cr, 10, 10, 7.5, border, 1.2);
            // A checked radio shows a small centre dot, greyed when disabled.
            if (checked) Circle(cr, 10, 10, 3.4, s == 3 ? Hex(0x8890A0) : Hex(0xFFFFFF));
        } else {
            FillRound(cr, 2, 2, 16, 16, 4, fill);
            if (!checked) StrokeRound(cr, 2, 2, 16, 16, 4, border, 1.2);
            if (checked) {
                // The check mark is a two-segment polyline stroked with round caps and joins, so
                // its ends and elbow stay soft at 2 units wide.
                cairo_move_to(cr, 6, 10.3);
                cairo_line_to(cr, 8.8, 13.1);
                cairo_line_to(cr, 14.2, 7.2);
                Source(cr, s == 3 ? Hex(0x8890A0) : Hex(0xFFFFFF));
                cairo_set_line_width(cr, 2.0);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
        }
    });
}

/// Window buttons (close, minimise, website): 30×30, four states.
void SystemButton(const std::string& path, const std::string& glyph, bool danger) {
    // Draws four 30 × 30 frames. Hover and pressed put a circle behind the glyph, red for a danger
    // button such as close. The 20-unit glyph box at offset 5 is centred in the frame.
    WriteFrames(path, 30, 30, 4, [&](cairo_t* cr, int s) {
        if (s == 1) Circle(cr, 15, 15, 13.5, danger ? Hex(0xE0454F) : Hex(0x1E2A3A));
        if (s == 2) Circle(cr, 15, 15, 13.5, danger ? Hex(0xB5303A) : Hex(0x16202C));
        Rgba ink = s == 3 ? DisabledInk : s == 0 ? Muted : Hex(0xFFFFFF);
        DrawGlyph(cr, glyph, 5, 5, 20, ink);
    });
}

void ColourWheel(const std::string& path, int size) {
    WritePng(path, size, size, [size](cairo_t* cr) {
        cairo_surface_t* target = cairo_get_target(cr);
        // The pixels are written directly into the target's memory, so cairo's pending drawing is
        // flushed first.
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        int stride = cairo_image_surface_get_stride(target);
        // For size 130, the centre is c = 64.5 and the radius is 64.5, so the disc touches all
        // four edges.
        double c = (size - 1) / 2.0, radius = size / 2.0 - 0.5;
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < size; ++x) {
                double dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
                // This gives a one-pixel antialiased rim. A pixel exactly at d = radius gets
                // coverage 0.5, and pixels beyond radius + 0.5 are left fully transparent.
                double coverage = std::clamp(radius - d + 0.5, 0.0, 1.0);
                if (coverage <= 0) {
                    row[x] = 0;
                    continue;
                }
                // dy is negated because image y grows downward, so hue increases
                // counter-clockwise, with hue 0 (red) pointing right. The result is shifted into
                // [0, 1).
                double hue = std::atan2(-dy, dx) / (2 * M_PI);
                if (hue < 0) hue += 1;
                // Saturation grows with the distance from the centre, so the middle of the wheel
                // is white and the rim is fully saturated.
                double sat = std::min(1.0, d / radius);
                double h6 = hue * 6, f = h6 - std::floor(h6);
                double p = 1 - sat, q = 1 - sat * f, t = 1 - sat * (1 - f);
                double rgb[3];
                // This is HSV to RGB with the value fixed at 1, using p, q and t for the falling
                // and rising channels in each sixth of the circle. The % 6 folds h6 = 6, from a
                // hue rounded up to 1, back into the red sector.
                switch (int(h6) % 6) {
                    case 0:
                        rgb[0] = 1;
                        rgb[1] = t;
                        rgb[2] = p;
                        break;
                    case 1:
                        rgb[0] = q;
                        rgb[1] = 1;
                        rgb[2] = p;
                        break;
                    case 2:
                        rgb[0] = p;
                        rgb[1] = 1;
                        rgb[2] = t;
                        break;
                    case 3:
                        rgb[0] = p;
                        rgb[1] = q;
                        rgb[2] = 1;
                        break;
                    case 4:
                        rgb[0] = t;
                        rgb[1] = p;
                        rgb[2] = 1;
                        break;
                    default:
                        rgb[0] = 1;
                        rgb[1] = p;
                        rgb[2] = q;
                        break;
                }
                unsigned a = unsigned(coverage * 255 + 0.5);
                // Channels are multiplied by alpha because ARGB32 surfaces hold premultiplied
                // colour. For example, a rim pixel with coverage 0.5 gives a = 128, and pure red
                // is stored as 128 in the red byte.
                auto ch = [&](double v) { return unsigned(v * a + 0.5); };
                row[x] = (a << 24) | (ch(rgb[0]) << 16) | (ch(rgb[1]) << 8) | ch(rgb[2]);
            }
        }
        // Tells cairo its memory was changed behind its back, so the written pixels are used when
        // the surface is saved.
        cairo_surface_mark_dirty(target);
    });
}

void Swatch(const std::string& path, const std::vector<unsigned>& stops) {
    WritePng(path, 24, 24, [&](cairo_t* cr) {
        // The gradient runs diagonally, from the top-left to the bottom-right of the 24 × 24
        // image.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 24, 24);
        for (size_t i = 0; i < stops.size(); ++i) {
            Rgba c = Hex(stops[i]);
            // Stops are spaced evenly from 0 to 1. Six stops fall at 0, 0.2, 0.4, 0.6, 0.8 and 1.
            // A single stop is placed at 0, which avoids dividing by zero.
            cairo_pattern_add_color_stop_rgb(
                p, stops.size() == 1 ? 0 : double(i) / (stops.size() - 1), c.r, c.g, c.b);
        }
        RoundRect(cr, 2, 2, 20, 20, 4);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
}

void Background(const std::string& path, int w, int h) {
    WritePng(path, w, h, [w, h](cairo_t* cr) {
        FillVertical(cr, 0, 0, w, h, 0, Hex(0x0C121C), Hex(0x070A10));
        // A faint azure light from the upper left.
        cairo_pattern_t* glow =
            cairo_pattern_create_radial(w * 0.18, h * 0.05, 0, w * 0.18, h * 0.05, w * 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.10);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        // A fine mosaic grid, barely visible.
        Source(cr, Hex(0xFFFFFF, 0.018));
        // All grid lines are collected into one path and filled once, one pixel wide every 24
        // pixels in both directions.
        for (int x = 0; x < w; x += 24) cairo_rectangle(cr, x, 0, 1, h);
        for (int y = 0; y < h; y += 24) cairo_rectangle(cr, 0, y, w, 1);
        cairo_fill(cr);
    });
}

void Caption(const std::string& path, int w, int h) {
    WritePng(path, w, h, [w, h](cairo_t* cr) {
        FillVertical(cr, 0, 0, w, h, 0, Hex(0x131B28), Hex(0x0D131D));
        cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, w, 0);
        // The bottom pixel row gets an accent line that is transparent at both ends and 0.85
        // opaque in the middle.
        cairo_pattern_add_color_stop_rgba(line, 0, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.0);
        cairo_pattern_add_color_stop_rgba(line, 0.5, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0,
                                          0.85);
        cairo_pattern_add_color_stop_rgba(line, 1, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.0);
        cairo_set_source(cr, line);
        cairo_rectangle(cr, 0, h - 1, w, 1);
        cairo_fill(cr);
        cairo_pattern_destroy(line);
    });
}

/// The mark of the program: four key caps in a square, one lit.
void Mark(cairo_t* cr, double x, double y, double size) {
    // Four caps are laid out two by two with one gap between them. For size 72, the gap is 7.2 and
    // each cap is 32.4. `i % 2` picks the column, `i / 2` the row, and i = 1 (top right) is the
    // lit cap.
    double gap = size * 0.1, cap = (size - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        double cx = x + (i % 2) * (cap + gap), cy = y + (i / 2) * (cap + gap);
        if (i == 1)
            FillVertical(cr, cx, cy, cap, cap, cap * 0.22, AccentLight, AccentDark);
        else
            FillVertical(cr, cx, cy, cap, cap, cap * 0.22, Hex(0x2A3850), Hex(0x1A2434));
    }
}

void Logo(const std::string& path, int w, int h) {
    WritePng(path, w, h, [w, h](cairo_t* cr) {
        // The mark is a square of 0.7 h, inset 0.15 h from the top left. The text starts 0.18 h
        // after the mark. For 180 × 40, that gives a mark of 28 at (6, 6) and text at x = 41.2
        // with a width of 136.
        double size = h * 0.7;
        Mark(cr, h * 0.15, h * 0.15, size);
        Text(cr, "TESSARIN", h * 0.15 + size + h * 0.18, 0, w - size - h * 0.4, h, h * 0.42, Ink,
             700);
    });
}

void Battery(const std::string& folder) {
    WritePng(folder + "icon_battery_bkg.png", 32, 16, [](cairo_t* cr) {
        // The outline is 29 wide, and a 3-wide nub at x = 29 fills the rest of the 32-pixel image.
        StrokeRound(cr, 0.5, 0.5, 28, 15, 3, Muted, 1.4);
        FillRound(cr, 29, 5, 3, 6, 1, Muted);
    });
    WritePng(folder + "icon_batteryvalue.png", 24, 10, [](cairo_t* cr) {
        FillVertical(cr, 0, 0, 24, 10, 1.5, Hex(0x5BE38A), Hex(0x2EBF63));
    });
    WritePng(folder + "icon_charge.png", 12, 16,
             [](cairo_t* cr) { DrawGlyph(cr, "bolt", -2, 0, 16, Hex(0xFFD24A)); });
}

}  // namespace

int PaintSkins(const std::string& programFolder) {
    int failures = 0;
    // Each false result passed to `check` adds one to the returned count.
    auto check = [&](bool ok) { failures += ok ? 0 : 1; };
    // The trailing slash lets every file name be appended directly.
    const std::string skin = programFolder + "/skins/theme1/";

    Background(skin + "main_bkg.png", 1280, 800);
    Caption(skin + "pic_caption.png", 1278, 49);
    SystemButton(skin + "main_sysbtn_close.png", "close", true);
    SystemButton(skin + "img_sys_close.png", "close", true);
    SystemButton(skin + "main_sysbtn_min.png", "minimize", false);
    SystemButton(skin + "main_sysbtn_website.png", "website", false);
    check(WriteFrames(skin + "btn_apply.png", 64, 38, 4,
                      [](cairo_t* cr, int s) { ButtonFace(cr, s, 64, 38, 9); }));
    check(WriteFrames(skin + "btn_openfile.png", 30, 30, 4, [](cairo_t* cr, int s) {
        FieldFace(cr, s, 30, 30, 6);
        DrawGlyph(cr, "folder", 6, 6, 18, s == 3 ? DisabledInk : s == 0 ? Muted : AccentLight);
    }));
    CheckFrames(skin + "btn_checkbox.png", false);
    CheckFrames(skin + "btn_radiobox.png", true);
    check(WriteFrames(skin + "img_edit.png", 24, 24, 4,
                      [](cairo_t* cr, int s) { FieldFace(cr, s, 24, 24, 5); }));
    check(WriteFrames(skin + "img_combobox.png", 84, 38, 4, [](cairo_t* cr, int s) {
        FieldFace(cr, s, 84, 38, 6);
        Source(cr, s == 3 ? Hex(0x1C2330) : Border);
        // A one-unit divider at x = 48 separates the text area from the drop-down chevron. The
        // chevron is centred at x = 66, and its point sits 5 units below its ends.
        cairo_rectangle(cr, 84 - 36, 8, 1, 22);
        cairo_fill(cr);
        cairo_move_to(cr, 84 - 23, 16.5);
        cairo_line_to(cr, 84 - 18, 21.5);
        cairo_line_to(cr, 84 - 13, 16.5);
        Source(cr, s == 3 ? DisabledInk : s == 0 ? Muted : AccentLight);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }));
    // Keyboard rows: frame 0 a catalogued keyboard that is absent, frame 1 one that is present.
    check(WriteFrames(skin + "img_device_state.png", 64, 38, 2, [](cairo_t* cr, int s) {
        if (s == 1) {
            FillVertical(cr, 1, 1, 62, 36, 12, Hex(0x133150), Hex(0x0E2238));
            StrokeRound(cr, 1, 1, 62, 36, 12, Accent, 1.2);
        } else {
            FillRound(cr, 1, 1, 62, 36, 12, Hex(0x121925));
            StrokeRound(cr, 1, 1, 62, 36, 12, Hex(0x222D3E), 1.0);
        }
    }));
    check(WritePng(skin + "bk_prompt.png", 128, 128, [](cairo_t* cr) {
        FillVertical(cr, 0, 0, 128, 128, 14, Hex(0x151E2C), Hex(0x0F151F));
        StrokeRound(cr, 0, 0, 128, 128, 14, Border, 1.0);
        cairo_save(cr);
        // The three-unit accent bar along the top is clipped to the rounded outline, so it follows
        // the corner curves.
        RoundRect(cr, 0, 0, 128, 128, 14);
        cairo_clip(cr);
        Source(cr, Accent);
        cairo_rectangle(cr, 0, 0, 128, 3);
        cairo_fill(cr);
        cairo_restore(cr);
    }));
    check(WritePng(skin + "img_tip_bk.png", 40, 40, [](cairo_t* cr) {
        FillRound(cr, 0, 0, 40, 40, 7, Hex(0x1B2533));
        StrokeRound(cr, 0, 0, 40, 40, 7, Hex(0x10A8FD, 0.8), 1.0);
    }));
    // Each arrow is a filled triangle outlined in the tip's accent border. The half-unit offsets
    // keep the one-unit stroke inside the image.
    auto arrow = [&](const std::string& name, int w, int h, double x1, double y1, double x2,
                     double y2, double x3, double y3) {
        check(WritePng(skin + name, w, h, [=](cairo_t* cr) {
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_line_to(cr, x3, y3);
            cairo_close_path(cr);
            Source(cr, Hex(0x1B2533));
            // `fill_preserve` keeps the triangle's path, so the same outline can be stroked next.
            cairo_fill_preserve(cr);
            Source(cr, Hex(0x10A8FD, 0.8));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }));
    };
    // The left arrow's base lies on the right edge (x = 10) and its tip at (0.5, 8). The right and
    // top arrows mirror and turn this.
    arrow("img_tip_arrow_left.png", 10, 16, 10, 0.5, 0.5, 8, 10, 15.5);
    arrow("img_tip_arrow_right.png", 10, 16, 0, 0.5, 9.5, 8, 0, 15.5);
    arrow("img_tip_arrow_top.png", 16, 10, 0.5, 10, 8, 0.5, 15.5, 10);
    check(WriteFrames(skin + "img_customkey.png", 40, 28, 4, [](cairo_t* cr, int s) {
        Rgba fill = s == 2 ? Hex(0x0B5F94) : s == 3 ? Hex(0x10151C) : Hex(0x151D2A);
        Rgba border = s == 0 ? Border : s == 3 ? Hex(0x1C2330) : Accent;
        // The face fades from 4 % lighter at the top to the state colour at the bottom.
        FillVertical(cr, 0.5, 0.5, 39, 27, 5, Mix(fill, Hex(0xFFFFFF), 0.04), fill);
        StrokeRound(cr, 0, 0, 40, 28, 5, border, 1.0);
    }));
    ColourWheel(skin + "img_circlepalette.png", 130);
    check(WritePng(skin + "img_palette_thumb.png", 12, 12, [](cairo_t* cr) {
        // A white ring with a faint dark ring just outside keeps the thumb visible on both light
        // and dark parts of the wheel.
        Ring(cr, 6, 6, 4.5, Hex(0xFFFFFF), 2);
        Ring(cr, 6, 6, 5.7, Hex(0x000000, 0.5), 0.8);
    }));
    Swatch(skin + "btn_colorful.png", {0xFF3040, 0xFFB000, 0x50E060, 0x20C0FF, 0x6050FF, 0xFF40C0});
    const std::vector<std::vector<unsigned>> gradients = {
        {0xFF2040, 0x4060FF}, {0xFF8A00, 0xFF2D6F}, {0x00E0A0, 0x0070FF}, {0xFFE000, 0x00C070},
        {0xB040FF, 0x00D0FF}, {0xFF4090, 0xFFD040}, {0x20C0FF, 0x10FF80}, {0xFFFFFF, 0x3050FF},
    };
    // The gradient swatches are numbered from 1, as btn_colorful1.png to btn_colorful8.png.
    for (size_t i = 0; i < gradients.size(); ++i)
        Swatch(skin + "btn_colorful" + std::to_string(i + 1) + ".png", gradients[i]);
    // Slider: the track's top half is the filled part, the bottom half the empty part.
    check(WritePng(skin + "img_slider_track.png", 400, 12, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0x0A / 255.0, 0x7C / 255.0, 0xC4 / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0x4C / 255.0, 0xC4 / 255.0, 1.0);
        // The filled half occupies y 0.5–5.5 and the empty half y 6.5–11.5 of the 12-pixel image.
        RoundRect(cr, 0, 0.5, 400, 5, 2.5);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        FillRound(cr, 0, 6.5, 400, 5, 2.5, Hex(0x1E2836));
    }));
    check(WriteFrames(skin + "img_slider_thumb.png", 20, 20, 4, [](cairo_t* cr, int s) {
        // Only the hover frame gets the outer halo, drawn before the thumb so the thumb covers its
        // middle.
        if (s == 1) Circle(cr, 10, 10, 9.8, Hex(0x10A8FD, 0.3));
        Circle(cr, 10, 10, 7.5, s == 3 ? Hex(0x3A4250) : s == 2 ? Accent : Hex(0xF4F8FC));
        Ring(cr, 10, 10, 7.5, s == 3 ? Hex(0x2A313C) : Accent, 2);
    }));

    // Icons: tabs (four states), page titles, the function row, status.
    const std::string icon = skin + "icon/";
    const std::pair<const char*, const char*> tabs[] = {{"tab_home", "home"},
                                                        {"tab_customkey", "customkey"},
                                                        {"tab_macro", "macro"},
                                                        {"tab_light", "light"},
                                                        {"tab_config", "config"}};
    for (auto [file, glyph] : tabs)
        check(WriteFrames(icon + file + ".png", 36, 36, 4, [glyph = glyph](cairo_t* cr, int s) {
            Rgba ink = s == 0 ? Muted : s == 1 ? Hex(0xFFFFFF) : s == 2 ? Accent : DisabledInk;
            if (s == 2) Circle(cr, 18, 18, 17, Hex(0x10A8FD, 0.14));
            DrawGlyph(cr, glyph, 5, 5, 26, ink);
        }));
    const std::pair<const char*, const char*> pages[] = {{"icon_keyboard", "keyboard"},
                                                         {"icon_macro", "macro"},
                                                         {"icon_lightmode", "light"},
                                                         {"icon_config", "config"}};
    for (auto [file, glyph] : pages)
        check(WritePng(icon + file + ".png", 24, 24,
                       [glyph = glyph](cairo_t* cr) { DrawGlyph(cr, glyph, 0, 0, 24, Accent); }));
    const char* functions[] = {
        "pc",          "cal",      "email",        "multimedia",   "playpause", "stop",
        "pre",         "next",     "vol_down",     "vol_up",       "vol_mute",  "home",
        "web_refresh", "web_stop", "web_backward", "web_foreward", "favorites", "web_search"};
    // Each function icon uses the same string for its file name (icon_<f>.png) and for its glyph
    // name.
    for (const char* f : functions)
        check(WritePng(icon + "icon_" + f + ".png", 20, 20,
                       [f](cairo_t* cr) { DrawGlyph(cr, f, 0, 0, 20, Hex(0xD8E2EE)); }));
    // Frame 0 is an empty muted ring. Frame 1 is a filled accent dot with a translucent halo.
    check(WriteFrames(icon + "icon_circle.png", 12, 12, 2, [](cairo_t* cr, int s) {
        if (s == 0)
            Ring(cr, 6, 6, 4, Muted, 1.4);
        else {
            Circle(cr, 6, 6, 5, Hex(0x10A8FD, 0.3));
            Circle(cr, 6, 6, 3.6, Accent);
        }
    }));
    check(WritePng(icon + "mode_usb.png", 24, 24,
                   [](cairo_t* cr) { DrawGlyph(cr, "usb", 0, 0, 24, Accent); }));
    Battery(icon);

    const std::string logo = skin + "logo/";
    Logo(logo + "logo.png", 180, 40);
    Logo(logo + "logo_loading.png", 300, 64);
    return failures;
}

int PaintLoadingFrames(const std::string& folder, int frames) {
    int failures = 0;
    for (int i = 0; i < frames; ++i) {
        char name[64];
        // Numbers are zero-padded to two digits, so i = 3 gives loading_03.png and the frames sort
        // in order.
        std::snprintf(name, sizeof(name), "/loading_%02d.png", i);
        bool ok = WritePng(folder + name, 100, 100, [i, frames](cairo_t* cr) {
            // Opaque ground: GIF has only on/off transparency, a solid ground keeps the edges
            // smooth.
            Source(cr, theme::Ground);
            cairo_paint(cr);
            const int dots = 12;
            for (int d = 0; d < dots; ++d) {
                // The first dot sits straight above the centre, and the rest follow clockwise,
                // since image y grows downward.
                double a = -M_PI / 2 + d * 2 * M_PI / dots;
                // `age` is how many steps dot d trails the head dot i, and the added multiple of
                // `dots` keeps the remainder non-negative. For example, with i = 0 and d = 11, (0
                // − 11 + 48) % 12 = 1.
                int age = (i - d + dots * 4) % dots;  // 0: the head
                // The fade is squared for both colour and size. The head has a radius of 5.8,
                // while a dot of age 11 shrinks to about 3.22 and is almost the border colour.
                double fade = 1.0 - double(age) / dots;
                Rgba c = Mix(theme::Border, theme::AccentLight, fade * fade);
                Circle(cr, 50 + 30 * std::cos(a), 50 + 30 * std::sin(a), 3.2 + 2.6 * fade * fade,
                       c);
            }
        });
        failures += ok ? 0 : 1;
    }
    return failures;
}

namespace {

/// The program icon on a 128-unit square, scaled to `size` pixels.
void ProgramIcon(cairo_t* cr, int size) {
    // All drawing uses 128-unit coordinates, scaled to the requested pixel size.
    cairo_scale(cr, size / 128.0, size / 128.0);
    FillVertical(cr, 4, 4, 120, 120, 26, Hex(0x18243A), Hex(0x0A0F18));
    // At menu sizes a hairline would vanish: the frame keeps at least one pixel.
    StrokeRound(cr, 4, 4, 120, 120, 26, Hex(0x10A8FD, 0.55), std::max(2.0, 128.0 / size));
    Mark(cr, 28, 28, 72);
}

}  // namespace

int PaintProgramIcon(const std::string& path) {
    // Returns 0 on success and 1 when the file could not be written, matching the failure counts
    // of the other painters.
    return WritePng(path, 128, 128, [](cairo_t* cr) { ProgramIcon(cr, 128); }) ? 0 : 1;
}

int PaintDesktopIcons(const std::string& folder, const std::string& name) {
    int failures = 0;
    // Eight PNG sizes are written, for example "<folder>/48x48/apps/<name>.png". The SVG follows
    // and uses the unscaled 128-unit drawing.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        failures += WritePng(folder + "/" + sized + "/apps/" + name + ".png", size, size,
                             [size](cairo_t* cr) { ProgramIcon(cr, size); })
                        ? 0
                        : 1;
    }
    failures += WriteSvg(folder + "/scalable/apps/" + name + ".svg", 128, 128,
                         [](cairo_t* cr) { ProgramIcon(cr, 128); })
                    ? 0
                    : 1;
    return failures;
}

}  // namespace skinpaint
