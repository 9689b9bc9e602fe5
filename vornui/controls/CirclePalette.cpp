// CirclePalette.cpp — the colour wheel.
#include "vornui/controls/CirclePalette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/access/AccessEvents.h"
#include "vornui/access/AccessWords.h"
#include "vornui/native/PixelScale.h"

namespace VornUI {

// Registers the control with kBothFactories; the last argument is the expression that builds a
// CirclePalette from the factory's parent, id, rect, visible and enabled.
VORNUI_REGISTER_CONTROL(CirclePalette, kBothFactories,
                        new CirclePalette(parent, id, rect, visible, enabled))

CirclePalette::CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_frameCount = 1;
    m_tabStop = 1;
    // ResetThumb reads m_rect, so it runs only after the base constructor has taken `rect`.
    ResetThumb();
}

void CirclePalette::ResetThumb() {
    // A 10 by 10 box whose centre lies 105 pixels right of and 35 pixels below the control's
    // corner, in the same parent coordinates as m_rect.
    m_thumb = CRect(m_rect.left + 100, m_rect.top + 30, m_rect.left + 110, m_rect.top + 40);
    // (-1, -1) keeps ThumbPolar from taking the cached keyboard angle, so the angle is worked out
    // from the thumb's pixel.
    m_keyedAt = CPoint(-1, -1);
    m_thumbColour = kNoColour;
}

void CirclePalette::SetControlRect(CRect rect) {
    MControlFont::SetControlRect(rect);
    // The thumb stays on the colour it stood for; with none it goes back to its start.
    const DWORD shown = m_thumbColour;
    // ResetThumb must run before ShowColour: it clears m_thumbColour, and without that ShowColour
    // would see the same colour and return with the thumb still placed for the old rect.
    ResetThumb();
    if (shown != kNoColour) ShowColour(shown);
    if (m_visible) UpdateControl(Look::Changed);
}

int CirclePalette::SetImage(const wchar_t* file, int frames) {
    return LoadFrames(file, frames) ? 1 : 0;
}

int CirclePalette::GetDistanse(CPoint point) const {
    int cx = m_rect.left + m_rect.Width() / 2, cy = m_rect.top + m_rect.Height() / 2;
    double dx = point.x - cx, dy = point.y - cy;
    // Euclidean distance from the centre, truncated toward zero. A point 30 right of and 40 below
    // the centre gives 50. With an odd width such as 131, the centre is left + 65.
    return int(std::sqrt(dx * dx + dy * dy));
}

DWORD CirclePalette::ReadShownColour(CPoint point) const {
    // What the user sees is the window's own painted image: read the pixel there.
    cairo_surface_t* canvas = m_manager ? m_manager->GetCanvas() : nullptr;
    // Without a manager or a canvas, the last reported colour is returned unchanged.
    if (!canvas) return m_colour;
    CRect paint = GetPaintRect();
    // The canvas holds device pixels.
    int x = native::ToDevice(point.x + paint.left - m_rect.left),
        y = native::ToDevice(point.y + paint.top - m_rect.top);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(canvas) ||
        y >= cairo_image_surface_get_height(canvas))
        return m_colour;
    // Cairo needs a flush before the surface's memory is read directly, so pending drawing lands
    // in the data.
    cairo_surface_flush(canvas);
    std::uint32_t argb = 0;
    std::memcpy(
        &argb,
        cairo_image_surface_get_data(canvas) + y * cairo_image_surface_get_stride(canvas) + x * 4,
        4);
    // A window painted into its framebuffer is opaque xRGB: its top byte means nothing.
    if (cairo_image_surface_get_format(canvas) == CAIRO_FORMAT_RGB24) argb |= 0xFF000000u;
    // Cairo image data is premultiplied ARGB, so partly transparent pixels are divided back by
    // alpha. With a = 128 and a stored r of 64, r becomes 64 * 255 / 128 = 127.
    unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (a != 0 && a != 255) {
        r = r * 255 / a;
        g = g * 255 / a;
        b = b * 255 / a;
    }
    // Red goes in the low byte, the same 0x00BBGGRR order that SendMessageW and ShowColour use.
    return DWORD(r | (g << 8) | (b << 16));
}

int CirclePalette::MoveThumbPos(CPoint point) {
    CRect candidate(point.x - 5, point.y - 5, point.x + 5, point.y + 5);
    // A point outside the disc changes nothing, m_lastDrag included, so the drag threshold keeps
    // counting from the last accepted point.
    if (GetDistanse(point) > kRadius) return 0;
    m_lastDrag = point;
    // m_lastDrag is already updated, but a thumb that did not move sends no repaint and no
    // notification.
    if (candidate == m_thumb) return 0;
    m_thumb = candidate;
    // The colour is read from what the window shows under the pointer once the thumb sits
    // there: its rings leave the pixel under the pointer free, whereas the old thumb's rings can
    // lie under a pointer that moved only a few pixels.
    if (m_visible) {
        UpdateControl(Look::Changed);
        // The window is painted at once, so ReadShownColour reads a canvas that already has the
        // thumb in its new place.
        if (m_manager) m_manager->OnPaint();
    }
    m_colour = ReadShownColour(point);
    m_thumbColour = m_colour;
    // The picked colour travels in lParam.
    SendMessageW(VN_COLORCHANGE, 0, LPARAM(m_colour));
    access::ValueChanged(*this);
    access::DescriptionChanged(*this);
    return 0;
}

CPoint CirclePalette::Centre() const {
    return CPoint(m_rect.left + m_rect.Width() / 2, m_rect.top + m_rect.Height() / 2);
}

CirclePalette::Polar CirclePalette::ThumbPolar() const {
    const CPoint at((m_thumb.left + m_thumb.right) / 2, (m_thumb.top + m_thumb.bottom) / 2);
    // While the thumb sits where the keyboard put it, the exact angle and radius are returned
    // instead of values rounded to pixels.
    if (at == m_keyedAt) return m_keyed;
    const CPoint c = Centre();
    const double dx = at.x - c.x, dy = at.y - c.y;
    Polar polar;
    polar.radius = std::sqrt(dx * dx + dy * dy);
    // Screen rows grow downwards; the angle is counted the other way, as on a hue wheel.
    polar.degrees = polar.radius < 0.5 ? m_keyed.degrees : std::atan2(-dy, dx) * 180 / M_PI;
    if (polar.degrees < 0) polar.degrees += 360;
    return polar;
}

void CirclePalette::MoveThumbTo(Polar to) {
    to.degrees = std::fmod(to.degrees, 360.0);
    // fmod keeps the sign, so -10 becomes 350 and 370 becomes 10.
    if (to.degrees < 0) to.degrees += 360;
    // The radius is held between 0 and kRim (63).
    to.radius = std::clamp(to.radius, 0.0, kRim);
    const double angle = to.degrees * M_PI / 180;
    const CPoint c = Centre();
    const CPoint at(c.x + int(std::lround(to.radius * std::cos(angle))),
                    c.y - int(std::lround(to.radius * std::sin(angle))));
    // The old angle is read before m_keyed changes, because ThumbPolar could otherwise return the
    // new keyed value.
    const double before = ThumbPolar().degrees;
    const CRect thumb = m_thumb;
    m_keyed = to;
    // Both values are set before MoveThumbPos, so the next ThumbPolar call finds the thumb at
    // m_keyedAt and returns the unrounded `to`.
    m_keyedAt = at;
    MoveThumbPos(at);
    // Near the centre a turn may leave the thumb on its pixel: the angle still changed.
    if (m_thumb == thumb && before != to.degrees) access::ValueChanged(*this);
}

int CirclePalette::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
    // Only unmodified keys act, and only with focus on an enabled control. Unhandled keys return
    // 0.
    if (!m_focused || !m_enabled || modifiers != 0) return 0;
    Polar to = ThumbPolar();
    // Each Up or Down step is 6.3 pixels. The exact sum is kept in m_keyed, so ten steps reach
    // kRim without drift from rounding.
    const double radiusStep = kRim / kRadiusSteps;
    switch (key) {
        case VK_RIGHT:
            to.degrees += kHueStep;
            break;
        case VK_LEFT:
            to.degrees -= kHueStep;
            break;
        case VK_PRIOR:
            to.degrees += kHueBigStep;
            break;
        case VK_NEXT:
            to.degrees -= kHueBigStep;
            break;
        case VK_UP:
            to.radius += radiusStep;
            break;
        case VK_DOWN:
            to.radius -= radiusStep;
            break;
        case VK_HOME:
            to.radius = 0;
            break;
        case VK_END:
            to.radius = kRim;
            break;
        default:
            return 0;
    }
    MoveThumbTo(to);
    return 1;
}

bool CirclePalette::AccessValue(access::ValueRange& range) const {
    range = {ThumbPolar().degrees, 0, 360, kHueStep};
    return true;
}

bool CirclePalette::SetAccessValue(double degrees) {
    if (!m_enabled) return false;
    Polar to = ThumbPolar();
    to.degrees = degrees;
    // Turning a thumb that sits in the centre would change nothing on screen, so it is first moved
    // out to the rim.
    if (to.radius < 0.5) to.radius = kRim;
    MoveThumbTo(to);
    return true;
}

WideString CirclePalette::AccessValueText() const {
    return access::ColourName(m_colour);
}

WideString CirclePalette::AccessDescription() const {
    WideString own = MControlFont::AccessDescription();
    return own.empty() ? AccessValueText() : own;
}

bool CirclePalette::FindColour(DWORD colour, CPoint& point) const {
    // The search uses the loaded wheel image, not the painted canvas, so the current thumb does
    // not cover any pixel.
    cairo_surface_t* image = m_imageInfo ? m_imageInfo->image : nullptr;
    if (!image || m_rect.Width() <= 0 || m_rect.Height() <= 0) return false;
    const int width = cairo_image_surface_get_width(image),
              height = cairo_image_surface_get_height(image),
              stride = cairo_image_surface_get_stride(image);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Cairo returns null data for a surface in an error state.
    if (!data || width <= 0 || height <= 0) return false;
    // `colour` is 0x00BBGGRR while the image pixels are ARGB, so the channels are split out
    // separately for comparison.
    const int red = int(colour & 0xFF), green = int((colour >> 8) & 0xFF),
              blue = int((colour >> 16) & 0xFF);
    long best = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Only fully painted pixels: the rim's blended ones are no colour of the wheel.
            if ((row[x] >> 24) != 0xFF) continue;
            // Each pixel's centre is scaled into the control the way Render stretches the image.
            // With an image 260 wide and a control 130 wide, x = 3 maps to left + 7 * 130 / 520 =
            // left + 1.
            CPoint at(m_rect.left + (2 * x + 1) * m_rect.Width() / (2 * width),
                      m_rect.top + (2 * y + 1) * m_rect.Height() / (2 * height));
            if (GetDistanse(at) > kRadius) continue;
            const long dr = long((row[x] >> 16) & 0xFF) - red,
                       dg = long((row[x] >> 8) & 0xFF) - green, db = long(row[x] & 0xFF) - blue;
            const long distance = dr * dr + dg * dg + db * db;
            // The strict < keeps the first pixel in row order when two pixels are equally close.
            if (best < 0 || distance < best) {
                best = distance;
                point = at;
            }
        }
    }
    // False when no opaque pixel maps inside the disc; ShowColour then leaves the thumb where it
    // is.
    return best >= 0;
}

void CirclePalette::ShowColour(DWORD colour) {
    // The top byte is dropped, so a masked colour can never equal kNoColour.
    colour &= 0xFFFFFF;
    if (colour == m_thumbColour) return;
    CPoint point;
    if (!FindColour(colour, point)) return;
    // Unlike MoveThumbPos, no VN_COLORCHANGE is sent; only accessibility listeners are told.
    m_colour = m_thumbColour = colour;
    m_lastDrag = point;
    m_thumb = CRect(point.x - 5, point.y - 5, point.x + 5, point.y + 5);
    if (m_visible) UpdateControl(Look::Changed);
    access::ValueChanged(*this);
    access::DescriptionChanged(*this);
}

void CirclePalette::Render(cairo_t* cr, int) {
    if (m_imageInfo && m_imageInfo->image) {
        cairo_surface_t* image = m_imageInfo->image;
        // The whole image is stretched to the control's size.
        MRender::DrawImage(cr, image, CRect(0, 0, m_rect.Width(), m_rect.Height()),
                           CRect(0, 0, cairo_image_surface_get_width(image),
                                 cairo_image_surface_get_height(image)));
    }
    // The thumb is kept in parent coordinates and drawn relative to the control.
    double x = m_thumb.left - m_rect.left, y = m_thumb.top - m_rect.top;
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    MRender::SetSourceArgb(cr, 0xFEFFFFFF);
    // Two 4-pixel rings, one pixel apart and in two colours, keep the thumb visible on both light
    // and dark parts of the wheel. The second ring is centred in the 10-pixel box.
    cairo_arc(cr, x + 4, y + 4, 4, 0, 2 * M_PI);
    cairo_stroke(cr);
    MRender::SetSourceArgb(cr, 0xFE808080);
    cairo_arc(cr, x + 5, y + 5, 4, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_restore(cr);
}

int CirclePalette::OnControlMouseMove(UINT, CPoint point) {
    if (!m_enabled) return 0;
    if (m_state == Dragging) {
        // Small moves during a drag are swallowed. From a last point of (100, 100), a move to
        // (104, 103) is ignored, while one to (106, 100) moves the thumb.
        if (std::abs(point.x - m_lastDrag.x) <= kDragStep &&
            std::abs(point.y - m_lastDrag.y) <= kDragStep)
            return 1;
        MoveThumbPos(point);
        return 1;
    }
    // Outside a drag the state only tracks hover. 1 is returned only inside the control.
    m_state = m_thumb.PtInRect(point) ? OverThumb : Idle;
    return m_rect.PtInRect(point) ? 1 : 0;
}

int CirclePalette::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.PtInRect(point)) return 0;
    // A press anywhere in the control moves the thumb there, but only a press on the thumb starts
    // a drag. The state is set before the thumb moves away from the point.
    if (m_thumb.PtInRect(point)) m_state = Dragging;
    MoveThumbPos(point);
    return 1;
}

int CirclePalette::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    // A release ends any drag.
    m_state = m_thumb.PtInRect(point) ? OverThumb : Idle;
    return 1;
}

}  // namespace VornUI
