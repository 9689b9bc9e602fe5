// Types.h — the small value types every toolkit class speaks in: rectangles and points in client
// pixels, colours, and the Windows-style integer names the program's dialogs are written against.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/WideString.h"

namespace VornUI {

namespace native {
class NativeWindow;
}

using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
/// A native window of the toolkit; null means none.
using HWND = native::NativeWindow*;
/// ARGB 0xAARRGGBB (text and drawing colours).
using Color = std::uint32_t;

/// A point in client pixels.
struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const CSize&) const = default;
};

/// A rectangle in client pixels; right and bottom are exclusive.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool operator==(const CRect&) const = default;

    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void DeflateRect(int dx, int dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    constexpr void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    constexpr bool Contains(const CRect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    constexpr bool Intersects(const CRect& r) const {
        return !IsRectEmpty() && !r.IsRectEmpty() && r.left < right && left < r.right &&
               r.top < bottom && top < r.bottom;
    }
    /// Common part of both; empty (all 0) when they do not overlap.
    static constexpr CRect Intersection(const CRect& a, const CRect& b) {
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        return r.IsRectEmpty() ? CRect() : r;
    }
    /// Smallest rectangle holding both; an empty operand does not count.
    static constexpr CRect Union(const CRect& a, const CRect& b) {
        if (a.IsRectEmpty()) return b;
        if (b.IsRectEmpty()) return a;
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
};

constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
    return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}
constexpr LPARAM MakeLParam(int low, int high) {
    return static_cast<LPARAM>(
        static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
/// Signed x and y of a mouse message's lParam.
constexpr CPoint PointFromLParam(LPARAM l) {
    return {static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
}

/// ARGB of a Windows colour 0x00BBGGRR with the given alpha.
constexpr Color ArgbFromColorRef(DWORD bgr, BYTE alpha = 255) {
    return (Color(alpha) << 24) | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

}  // namespace VornUI
