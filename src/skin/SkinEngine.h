// The skin engine: which skin is selected, which is applied, and the brushes and fonts
// every skinned control draws with. The program makes one at its start and hands it to
// its windows (skin/SkinHost.h); controls borrow from it.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

#include "platform/Handles.h"
#include "core/Tables.h"

namespace controls {

inline COLORREF ToColorRef(core::Rgb rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

enum class SkinBrush { Window, Face, Hover, Pressed, Border, Text, Accent, AccentText, Panel, Count };

class SkinEngine {
public:
    SkinEngine() = default;
    SkinEngine(const SkinEngine&) = delete;
    SkinEngine& operator=(const SkinEngine&) = delete;

    // Selecting only chooses; Apply makes the choice current.
    void SelectDefaultSkin();
    // Skins 0..23; other numbers are refused (false) and change nothing.
    bool SelectSkin(int number);
    // The last choice made in the skin list: the skin number, or 21 for the default skin.
    // Kept for the session; it selects nothing by itself.
    void SetNumberedSetting(int value) { numberedSetting_ = value; }
    int NumberedSetting() const { return numberedSetting_; }
    // Makes the selected skin current: rebuilds the brushes, calls the host's handler
    // (which takes the new window colour) and repaints every window of this thread.
    void Apply();

    // The menu style index the engine is designed with. Recorded as the design value; no
    // menu of ours is drawn by the engine, so nothing looks different for it.
    static constexpr int kDesignMenuStyle = 23;
    int MenuStyle() const { return kDesignMenuStyle; }

    int SelectedSkin() const { return selected_; }   // -1 default, 0..23
    int AppliedSkin() const { return applied_; }
    const core::SkinColors& Colors() const { return core::SkinColorsFor(applied_); }
    COLORREF Color(SkinBrush which) const;
    // Borrowed: valid until the next Apply.
    HBRUSH Brush(SkinBrush which);

    // Called by Apply after the colours changed and before the repaint.
    void SetOnApplied(std::function<void()> handler) { onApplied_ = std::move(handler); }

private:
    int selected_ = core::kDefaultSkin;
    int applied_ = core::kDefaultSkin;
    int numberedSetting_ = 0;
    std::array<platform::UniqueBrush, static_cast<std::size_t>(SkinBrush::Count)> brushes_;
    std::function<void()> onApplied_;
};

// The controls' font, "宋体" 9 pt in the GB2312 character set, at a DPI. Borrowed from
// a cache that lives for the program.
HFONT SongTiFont(int dpi);

}  // namespace controls
