// The global hot key as the user reads and writes it ("Ctrl+Shift+X", "none"), and as the
// system takes it: RegisterHotKey's modifier bits and a virtual-key code, or the packed
// value of the system's hot-key control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The modifier bits of RegisterHotKey (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN).
inline constexpr std::uint32_t kHotKeyAlt = 0x1;
inline constexpr std::uint32_t kHotKeyCtrl = 0x2;
inline constexpr std::uint32_t kHotKeyShift = 0x4;
inline constexpr std::uint32_t kHotKeyWin = 0x8;

struct HotKey {
    std::uint32_t modifiers = 0;  // kHotKey* bits
    std::uint32_t key = 0;        // a virtual-key code; 0 for no hot key ("none")
    bool IsNone() const { return key == 0; }
    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// The shell's hot key when nothing else is chosen: Ctrl+Shift+X.
inline constexpr HotKey kDefaultHotKey{kHotKeyCtrl | kHotKeyShift, 'X'};

// Reads "Ctrl+Alt+Q", "win + shift + z", "Alt+F1" or "none": modifiers Ctrl (Control),
// Alt, Shift and Win in any order and case, each once, then one key: a letter, a digit,
// F1..F24, Space or a named key (Enter, Tab, Esc, Backspace, Insert, Delete, Home, End,
// PageUp, PageDown, Up, Down, Left, Right, Pause, PrintScreen, Num0..Num9). Nothing when
// the text is none of these, or names a combination a hot key must not take: a key with
// no modifier (but F1..F24), or Shift alone with a key that types (a letter, a digit,
// Space), which would take a capital letter from every program.
std::optional<HotKey> ParseHotKey(std::wstring_view text);

// The text ParseHotKey reads back: modifiers in the order Ctrl, Alt, Shift, Win, then the
// key's name; "none" for no hot key.
std::wstring HotKeyText(const HotKey& hotKey);

// The hot-key control's packed value (HKM_GETHOTKEY: virtual key in the low byte, the
// HOTKEYF_* flags above it) and back. The control has no Win modifier: a combination
// with Win has no packed form.
HotKey FromHotKeyControl(std::uint16_t packed);
std::optional<std::uint16_t> ToHotKeyControl(const HotKey& hotKey);

// Combinations to offer in place of a taken one, best first: the same key with other
// modifiers, then other keys with the same modifiers; each one ParseHotKey accepts, none
// equal to `taken`.
std::vector<HotKey> HotKeyAlternatives(const HotKey& taken);

}  // namespace core
