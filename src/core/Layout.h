// Geometry of the windows, in twips, and its conversion to pixels.
#pragma once

namespace core {

inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels at a DPI, rounded to the nearest pixel.
int TwipsToPixels(int twips, int dpi);

struct TwipRect {
    int left, top, width, height;
};

// Launcher button i (0..23) in the button area: row i div 4, column i mod 4.
TwipRect LauncherButtonRect(int index);

}  // namespace core
