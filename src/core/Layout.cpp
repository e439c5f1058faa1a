/*
 * Converts twips to pixels at a DPI and places the launcher buttons on a four-column twip grid.
 */
#include "core/Layout.h"

namespace core {

int TwipsToPixels(int twips, int dpi) {
    // The 64-bit product cannot overflow for any int inputs.
    const long long scaled = static_cast<long long>(twips) * dpi;
    // Round half away from zero, as MulDiv does.
    return static_cast<int>(scaled >= 0 ? (scaled + kTwipsPerInch / 2) / kTwipsPerInch
                                        : -((-scaled + kTwipsPerInch / 2) / kTwipsPerInch));
}

TwipRect LauncherButtonRect(int index) {
    // Example: button 5 is column 1, row 1: left 1680, top 1200.
    constexpr int kFirst = 240, kColumnStep = 1440, kRowStep = 960, kWidth = 1215, kHeight = 855;
    return {kFirst + (index % 4) * kColumnStep, kFirst + (index / 4) * kRowStep, kWidth, kHeight};
}

}  // namespace core
