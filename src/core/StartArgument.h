// The first category shown, from the program's command-line arguments, and the launch
// window style from the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// The sidebar identifier of category k is kCategoryIdBase + k.
inline constexpr int kCategoryIdBase = 9;

// The category (1 to count) a sidebar identifier stands for in a catalogue of `count`
// categories; none for the fixed entries and for identifiers past the catalogue. Wide, so
// that an identifier from the command line plus or minus one cannot overflow.
std::optional<int> CategoryOfId(std::int64_t id, int count);

// The number at the start of a text: leading blanks skipped, an optional sign, digits
// and an optional decimal fraction; a text without a number gives 0.
double LeadingNumber(std::wstring_view text);

// Rounds to the nearest 32-bit integer with halves going to the even neighbour; no
// value when the result does not fit.
std::optional<std::int32_t> RoundHalfEvenToInt32(double value);

// The sidebar identifier whose category the grid shows first. An empty argument text
// shows category 1; otherwise the leading number plus 9, rounded half to even. No value
// (no category is loaded) when that is out of the 32-bit range.
std::optional<std::int32_t> FirstCategoryId(std::wstring_view arguments);

// Window styles for starting a command line.
enum class ShowStyle : int { Hidden = 0, Normal = 1, Minimized = 2, Maximized = 3, NormalNoActivate = 4,
                             MinimizedNoActivate = 6 };

// The launch window style from the setting "dtool": 1, 2, 3, 4 and 6 stay, everything
// else is 1.
ShowStyle LaunchWindowStyle(int dtool);

// The shell's restart: the running copy is asked by this registered window message to
// start a fresh copy of itself and end; the fresh copy's arguments are the category it
// showed and kRestartSwitch, which makes it wait for the old copy to end instead of
// showing the message of a second copy.
inline constexpr wchar_t kShellWindowClass[] = L"QeshMainWindow";
inline constexpr wchar_t kShellRestartMessage[] = L"qeshshell.restart-with-new-lists";
inline constexpr wchar_t kRestartSwitch[] = L"/restart";

// Whether the arguments hold kRestartSwitch as a word of its own (any case).
bool HasRestartSwitch(std::wstring_view arguments);

}  // namespace core
