// PixelScale.h — how many device pixels one toolkit pixel covers on a HiDPI screen. The skins,
// layouts and every coordinate the toolkit hands out stay in toolkit pixels; windows are made
// that many times larger and painted at full resolution (text and shapes sharp, skin images
// scaled up). Only whole scales: the skins are drawn to the pixel, and a half pixel would blur or
// tear every frame and edge.
#pragma once

namespace VornUI::native {

/// The scale for GDK_SCALE (`gdkScale`, null when unset) and the X resource Xft.dpi (`xftDpi`,
/// 0 when unset): GDK_SCALE when it is a whole number from 1 to 4, else Xft.dpi / 96 rounded
/// with 1.75 and up counting as 2 (so 144 dpi stays 1, 192 dpi is 2), at most 4. Any thread.
int ChoosePixelScale(const char* gdkScale, int xftDpi);

/// Starts reading the X server's resources on a thread of their own, so DecidePixelScale finds
/// them read (nothing when DISPLAY is unset or GDK_SCALE decides). UI thread, in Initialize,
/// before SDL opens the display.
void BeginPixelScaleQuery();

/// Decides the scale of this process from the environment and the X server's resources (1 for
/// drivers without a screen, such as the tests' dummy driver). UI thread, in Initialize, before
/// the first window.
void DecidePixelScale(const char* videoDriver);

/// The scale decided at start (1 before). Any thread.
int PixelScale();
/// Device pixels from toolkit pixels, and toolkit pixels from device pixels (rounded towards
/// minus infinity, so a point keeps its toolkit pixel on either side of the origin). Any thread.
int ToDevice(int toolkitPixels);
int FromDevice(int devicePixels);

}  // namespace VornUI::native
