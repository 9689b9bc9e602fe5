// Glyphs.cpp — line icons on a 24-unit grid, scaled to the box.
#include "Glyphs.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>

namespace skinpaint {
namespace {

using Paint = std::function<void(cairo_t*)>;

void Line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    // move_to starts a fresh sub-path, so consecutive lines are never joined to each other.
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

void Rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    RoundRect(cr, x, y, w, h, r);
}

void Arc(cairo_t* cr, double cx, double cy, double r, double from, double to) {
    cairo_new_sub_path(cr);
    // Angles are given in degrees and converted to radians, with 0…360 drawing a full circle. The
    // new sub-path stops cairo from adding a connecting line from the previous point.
    cairo_arc(cr, cx, cy, r, from * M_PI / 180, to * M_PI / 180);
}

struct Point {
    double x, y;
};

/// A line through `points`, as one new piece of the path.
void Polyline(cairo_t* cr, std::initializer_list<Point> points) {
    // The first point moves to its position and every later one draws a line to its own. An empty
    // list adds nothing to the path.
    bool first = true;
    for (Point p : points) {
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
}

/// A line through `points` closed back to the first: an outline, or a shape to fill.
void Polygon(cairo_t* cr, std::initializer_list<Point> points) {
    Polyline(cr, points);
    // close_path draws the final side back to the first point, so a stroked outline gets a proper
    // join there.
    cairo_close_path(cr);
}

void Speaker(cairo_t* cr) {
    // This closed outline of the speaker body is shared by the three volume glyphs, whose waves or
    // cross start to its right at x ≥ 13.
    Polygon(cr, {{3, 9.5}, {7, 9.5}, {12, 5}, {12, 19}, {7, 14.5}, {3, 14.5}});
}

void Gear(cairo_t* cr) {
    const int teeth = 8;
    // The 16 segments each span π/8 (22.5°), alternating between radius 9.5 and 7.5. cairo_arc
    // draws a straight line from the current point to each arc's start, and those radial lines
    // form the tooth flanks.
    for (int i = 0; i < teeth * 2; ++i) {
        double a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
        double r = i % 2 == 0 ? 9.5 : 7.5;
        if (i == 0) cairo_move_to(cr, 12 + r * std::cos(a0), 12 + r * std::sin(a0));
        cairo_arc(cr, 12, 12, r, a0, a1);
    }
    cairo_close_path(cr);
    // The hub is a separate sub-path, so a stroke shows both the toothed rim and the inner ring.
    Arc(cr, 12, 12, 3.2, 0, 360);
}

void Keyboard(cairo_t* cr) {
    Rect(cr, 2, 6, 20, 13, 2.5);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) Rect(cr, 4.6 + col * 3.2, 8.6 + row * 3.1, 1.6, 1.4, 0.3);
    Line(cr, 7.5, 15.8, 16.5, 15.8);
}

// The table is a function-local static, built once on the first call. The flag picks fill or
// stroke in DrawGlyph, and each entry draws only a path on the 24-unit grid, leaving colour and
// painting to DrawGlyph.
const std::map<std::string, std::pair<bool, Paint>>& Glyphs() {
    // name → (filled?, path on a 24×24 grid)
    static const std::map<std::string, std::pair<bool, Paint>> glyphs = {
        {"home",
         {false,
          [](cairo_t* cr) {
              Polyline(cr, {{3, 11.5}, {12, 3.5}, {21, 11.5}});
              Polyline(cr, {{5.5, 9.5}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 9.5}});
              Rect(cr, 10, 14, 4, 6.5, 0.8);
          }}},
        {"customkey",
         {false,
          [](cairo_t* cr) {
              Rect(cr, 3, 4, 18, 16, 3);
              Rect(cr, 6.5, 7, 11, 9, 1.8);
              Line(cr, 12, 9.2, 12, 13.8);
              Line(cr, 9.7, 11.5, 14.3, 11.5);
          }}},
        {"macro",
         {false,
          [](cairo_t* cr) {
              Rect(cr, 3, 4, 18, 16, 3);
              Polyline(cr, {{7, 16}, {7, 8.5}, {10, 12.5}, {13, 8.5}, {13, 16}});
              Arc(cr, 17, 14.5, 1.6, 0, 360);
          }}},
        {"light",
         {false,
          [](cairo_t* cr) {
              // The bulb sweeps 270° from 135° to 405°, leaving its bottom open where the socket's
              // polyline begins near (8.3, 14.2).
              Arc(cr, 12, 10, 5.5, 135, 405);
              Polyline(cr, {{8.3, 14.2}, {9.5, 17.5}, {14.5, 17.5}, {15.7, 14.2}});
              Line(cr, 10, 20.5, 14, 20.5);
              Line(cr, 12, 1.5, 12, 2.8);
              Line(cr, 3.2, 10, 4.5, 10);
              Line(cr, 19.5, 10, 20.8, 10);
              Line(cr, 5.8, 3.8, 6.7, 4.7);
              Line(cr, 18.2, 3.8, 17.3, 4.7);
          }}},
        {"config", {false, Gear}},
        {"keyboard", {false, Keyboard}},
        {"pc",
         {false,
          [](cairo_t* cr) {
              Rect(cr, 3, 4, 18, 12, 1.8);
              Line(cr, 12, 16, 12, 19.5);
              Line(cr, 8, 20, 16, 20);
          }}},
        {"cal",
         {false,
          [](cairo_t* cr) {
              Rect(cr, 5, 2.5, 14, 19, 2);
              Rect(cr, 7.5, 5, 9, 4, 0.8);
              for (int r = 0; r < 3; ++r)
                  for (int c = 0; c < 3; ++c) Arc(cr, 8.8 + c * 3.2, 12.2 + r * 3, 0.55, 0, 360);
          }}},
        {"email",
         {false,
          [](cairo_t* cr) {
              Rect(cr, 2.5, 5.5, 19, 13, 1.8);
              Polyline(cr, {{3.5, 7}, {12, 13.2}, {20.5, 7}});
          }}},
        {"multimedia",
         {false,
          [](cairo_t* cr) {
              Polyline(cr, {{9, 17.5}, {9, 5.5}, {19, 3.5}, {19, 15.5}});
              Arc(cr, 6.8, 17.5, 2.3, 0, 360);
              Arc(cr, 16.8, 15.5, 2.3, 0, 360);
              Line(cr, 9, 9, 19, 7);
          }}},
        {"playpause",
         {true,
          [](cairo_t* cr) {
              Polygon(cr, {{3, 5}, {12, 12}, {3, 19}});
              // These are separate sub-paths that do not overlap the triangle, so filling them
              // shows a triangle and two bars.
              cairo_rectangle(cr, 14, 5, 2.6, 14);
              cairo_rectangle(cr, 18.5, 5, 2.6, 14);
          }}},
        {"stop", {true, [](cairo_t* cr) { Rect(cr, 6, 6, 12, 12, 1.6); }}},
        {"pre",
         {true,
          [](cairo_t* cr) {
              cairo_rectangle(cr, 4, 6, 2.4, 12);
              Polygon(cr, {{13.5, 6}, {7, 12}, {13.5, 18}});
              Polygon(cr, {{20, 6}, {13.5, 12}, {20, 18}});
          }}},
        {"next",
         {true,
          [](cairo_t* cr) {
              Polygon(cr, {{4, 6}, {10.5, 12}, {4, 18}});
              Polygon(cr, {{10.5, 6}, {17, 12}, {10.5, 18}});
              cairo_rectangle(cr, 17.6, 6, 2.4, 12);
          }}},
        {"vol_down",
         {false,
          [](cairo_t* cr) {
              Speaker(cr);
              Arc(cr, 13, 12, 4, -45, 45);
          }}},
        {"vol_up",
         {false,
          [](cairo_t* cr) {
              Speaker(cr);
              Arc(cr, 13, 12, 4, -45, 45);
              Arc(cr, 13, 12, 7.5, -45, 45);
          }}},
        {"vol_mute",
         {false,
          [](cairo_t* cr) {
              Speaker(cr);
              Line(cr, 15.5, 9.5, 20.5, 14.5);
              Line(cr, 20.5, 9.5, 15.5, 14.5);
          }}},
        {"web_refresh",
         {false,
          [](cairo_t* cr) {
              // The 310° sweep from −60° to 250° leaves a gap near the top right. The arrowhead
              // sits close to the arc's start point at about (15.75, 5.5).
              Arc(cr, 12, 12, 7.5, -60, 250);
              Polyline(cr, {{16.5, 2.8}, {16.2, 6.6}, {20, 6.9}});
          }}},
        {"web_stop",
         {false,
          [](cairo_t* cr) {
              Arc(cr, 12, 12, 8.5, 0, 360);
              Line(cr, 8.8, 8.8, 15.2, 15.2);
              Line(cr, 15.2, 8.8, 8.8, 15.2);
          }}},
        {"web_backward",
         {false,
          [](cairo_t* cr) {
              Line(cr, 19.5, 12, 4.5, 12);
              Polyline(cr, {{10.5, 6}, {4.5, 12}, {10.5, 18}});
          }}},
        {"web_foreward",
         {false,
          [](cairo_t* cr) {
              Line(cr, 4.5, 12, 19.5, 12);
              Polyline(cr, {{13.5, 6}, {19.5, 12}, {13.5, 18}});
          }}},
        {"favorites",
         {false,
          [](cairo_t* cr) {
              for (int i = 0; i < 10; ++i) {
                  // The star has 10 points 36° apart, starting straight up at −90°. Even points
                  // lie on radius 9.5 and odd points on 4.2, around a centre at y = 12.8.
                  double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? 9.5 : 4.2;
                  if (i == 0)
                      cairo_move_to(cr, 12 + r * std::cos(a), 12.8 + r * std::sin(a));
                  else
                      cairo_line_to(cr, 12 + r * std::cos(a), 12.8 + r * std::sin(a));
              }
              cairo_close_path(cr);
          }}},
        {"web_search",
         {false,
          [](cairo_t* cr) {
              Arc(cr, 10, 10, 6, 0, 360);
              Line(cr, 14.5, 14.5, 20.5, 20.5);
          }}},
        {"close",
         {false,
          [](cairo_t* cr) {
              Line(cr, 7, 7, 17, 17);
              Line(cr, 17, 7, 7, 17);
          }}},
        {"minimize", {false, [](cairo_t* cr) { Line(cr, 6.5, 12.5, 17.5, 12.5); }}},
        {"website",
         {false,
          [](cairo_t* cr) {
              Arc(cr, 12, 12, 8.5, 0, 360);
              // The horizontal scale of 0.45 turns the second circle into an ellipse about 3.8
              // units wide. Restoring right away leaves the path in place but stops the scale from
              // reaching the straight lines. The stroke uses the transform in force when it is
              // drawn, so this outline keeps the same line width as the rest.
              cairo_save(cr);
              cairo_translate(cr, 12, 12);
              cairo_scale(cr, 0.45, 1);
              Arc(cr, 0, 0, 8.5, 0, 360);
              cairo_restore(cr);
              Line(cr, 3.5, 12, 20.5, 12);
              Line(cr, 5, 7.5, 19, 7.5);
              Line(cr, 5, 16.5, 19, 16.5);
          }}},
        {"folder",
         {false,
          [](cairo_t* cr) {
              Polygon(cr, {{3, 18.5}, {3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 18.5}});
              Line(cr, 3, 11.5, 21, 11.5);
          }}},
        {"usb",
         {false,
          [](cairo_t* cr) {
              Line(cr, 12, 3, 12, 19);
              Arc(cr, 12, 20, 1.6, 0, 360);
              Polyline(cr, {{9.5, 6}, {12, 3}, {14.5, 6}});
              Polyline(cr, {{12, 15}, {7, 11.5}, {7, 9}});
              Polyline(cr, {{12, 13}, {17, 10}, {17, 8}});
              Rect(cr, 15.8, 6, 2.4, 2.2, 0.3);
              Arc(cr, 7, 8, 1.3, 0, 360);
          }}},
        {"bolt",
         {true,
          [](cairo_t* cr) {
              Polygon(cr, {{13.5, 2}, {5.5, 13.5}, {11, 13.5}, {9.5, 22}, {18.5, 10}, {13, 10}});
          }}},
    };
    return glyphs;
}

}  // namespace

bool DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, Rgba c) {
    // An unknown name returns before the context is changed at all.
    auto it = Glyphs().find(name);
    if (it == Glyphs().end()) return false;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scaling by size/24 makes the 24-unit grid fill the box. For example, size 48 gives scale 2,
    // so the 1.7 stroke below becomes 3.4 pixels.
    cairo_scale(cr, size / 24.0, size / 24.0);
    // Any path left pending on the context is discarded, so only the glyph gets painted.
    cairo_new_path(cr);
    it->second.second(cr);
    Source(cr, c);
    if (it->second.first) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1.7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Restoring undoes the translation, the scale, the source and the line settings set here, so
    // the caller's context is left as it was.
    cairo_restore(cr);
    return true;
}

}  // namespace skinpaint
