/*
 * Turns the program's argument text into the first category identifier, maps the launch setting to
 * a window style and looks for the restart switch among the arguments. FirstCategoryId reads the
 * leading number, adds kCategoryIdBase and rounds half to even into 32 bits. CategoryOfId maps an
 * identifier back to a category. No state is kept.
 */
#include "core/StartArgument.h"

#include <charconv>
#include <cmath>
#include <string>
#include <limits>

namespace core {

std::optional<int> CategoryOfId(std::int64_t id, int count) {
    // Checked before subtracting: no identifier can overflow.
    if (id <= kCategoryIdBase || id - kCategoryIdBase > count)
        return std::nullopt;
    return static_cast<int>(id - kCategoryIdBase);
}

double LeadingNumber(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    // Collect the number's characters and let from_chars round it exactly once.
    std::string number;
    // A plus sign is dropped and only a minus is kept. No exponent is collected, so "1e5" gives 1.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    const auto digits = [&] {
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) number += static_cast<char>(text[i]);
    };
    digits();
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        ++i;
        digits();
    }
    double value = 0;
    // Text with no digits ("", "-", ".") makes from_chars fail and gives 0. "  -12.5abc" gives
    // -12.5.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large, or so small that it underflows: the integer part tells which.
        const bool huge = number.find_first_not_of("-0") < number.find('.');
        if (!huge) return 0.0;
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return error == std::errc() ? value : 0.0;
}

std::optional<std::int32_t> RoundHalfEvenToInt32(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double rounded = std::floor(value);
    const double diff = value - rounded;
    // Halves go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, which is
    // odd) becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
    // The range is checked after rounding, so 2147483647.5 rounds to 2147483648 and gives none.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

std::optional<std::int32_t> FirstCategoryId(std::wstring_view arguments) {
    if (arguments.empty()) return kCategoryIdBase + 1;
    // "3" gives 12, and "2.5" gives 11.5, which rounds to 12. Text without a number gives 9, one
    // below category 1's identifier.
    return RoundHalfEvenToInt32(LeadingNumber(arguments) + kCategoryIdBase);
}

ShowStyle LaunchWindowStyle(int dtool) {
    switch (dtool) {
        // The enum's values equal the setting's numbers, so the cast keeps them; 0 and 5 become
        // Normal.
        case 1: case 2: case 3: case 4: case 6: return static_cast<ShowStyle>(dtool);
        default: return ShowStyle::Normal;
    }
}

bool HasRestartSwitch(std::wstring_view arguments) {
    const std::wstring_view word = kRestartSwitch;
    for (std::size_t start = 0; start < arguments.size();) {
        while (start < arguments.size() && (arguments[start] == L' ' || arguments[start] == L'\t')) ++start;
        std::size_t end = start;
        while (end < arguments.size() && arguments[end] != L' ' && arguments[end] != L'\t') ++end;
        if (end - start == word.size()) {
            bool same = true;
            for (std::size_t i = 0; i < word.size() && same; ++i) {
                const wchar_t c = arguments[start + i];
                // Only the argument's ASCII capitals are lowered and compared against the switch
                // as written. So "/RESTART" matches, while "/restartx" or a quoted switch does
                // not.
                same = (c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c) == word[i];
            }
            if (same) return true;
        }
        start = end;
    }
    return false;
}

}  // namespace core
