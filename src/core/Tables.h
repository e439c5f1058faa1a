// Fixed data of the program: the skin list and its colour schemes, and the start-up
// progress rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace core {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// A skin's look. Every window and control draws from the current skin.
struct SkinColors {
    Rgb window;        // main window background; the sidebar and button area take it
    Rgb face;          // button face
    Rgb hover;         // button face under the mouse
    Rgb pressed;       // button face while pressed
    Rgb border;        // button and frame outline
    Rgb text;          // text on faces and the window
    Rgb accent;        // caption bars, bars' fill, selected sidebar entry
    Rgb accentText;    // text on the accent colour
    Rgb panel;         // frames and the quick-switch panel
};

struct SkinEntry {
    std::wstring_view name;  // as shown in the skin list
    int stored;              // the value of the setting "skin": -1 default, 0..23 numbered
    SkinColors colors;
};

inline constexpr int kDefaultSkin = -1;
inline constexpr int kNumberedSkinCount = 24;
// The numbered setting recorded when the default skin is chosen from the skin list (a
// numbered skin records its own number).
inline constexpr int kDefaultSkinMenuStyle = 21;

// The 25 entries of the skin list, in list order: the default, then skins 0..23.
std::span<const SkinEntry> SkinList();
// The look of a stored skin value; values outside -1..23 fall back to the default.
const SkinColors& SkinColorsFor(int stored);

struct ProgressRow {
    int step;
    int overall;
    std::wstring_view text;
};

inline constexpr int kProgressRowCount = 8;
// Row 0 is the loading window's initial look; rows 1..8 are the start-up reports.
const ProgressRow& Progress(int row);

}  // namespace core
