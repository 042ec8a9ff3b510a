#pragma once

#include <string_view>

// The pixel sizes of the window are those of a standard 96-dpi screen. On a denser screen
// everything is drawn `scale` times as large, a whole number so that each picture pixel
// becomes an exact block and the picture stays sharp.
namespace display_scale {

constexpr double standard_dpi = 96;
constexpr int largest = 4;

// The scale for the desktop's Xft.dpi setting: the nearest whole number to dpi / 96
// (halves round up), from 1 to 4; 1 when there is no setting or it is not a positive number.
int for_dpi(std::string_view xft_dpi);

// The scale for a density given as a ratio to the standard one (a browser's devicePixelRatio):
// the nearest whole number (halves round up), from 1 to 4; 1 when it is not a positive number.
int for_ratio(double ratio);

// The largest scale from `scale` down to 1 at which a `width` x `height` area fits a room of
// `room_width` x `room_height` (a web page's viewport, in device pixels); 1 where none fits.
int fitting(int scale, int width, int height, int room_width, int room_height);

}  // namespace display_scale
