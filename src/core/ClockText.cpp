/*
 * Builds the bottom bar's clock strings from a ClockTime by appending fixed labels and zero-padded
 * numbers.
 */
#include "core/ClockText.h"

namespace core {
namespace {

// Two digits at least; wider values (a year) print in full.
void AppendPadded(std::wstring& out, int value, int width) {
    // Widened first: negating the smallest int overflows.
    const long long wide = value;
    std::wstring digits = std::to_wstring(wide < 0 ? -wide : wide);
    if (wide < 0) out += L'-';
    // Padding counts digits only, after the sign: -5 at width 2 gives "-05", and 2024 at width 2
    // stays "2024".
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), L'0');
    out += digits;
}

}  // namespace

std::wstring TextModeLine(std::wstring_view userText, const ClockTime& t) {
    std::wstring out(userText);
    AppendPadded(out, t.year, 4);
    out += L"年";
    AppendPadded(out, t.month, 2);
    out += L"月";
    AppendPadded(out, t.day, 2);
    out += L"日 ";
    out += t.hour < 12 ? L"AM " : L"PM ";
    // Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 01 PM.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    AppendPadded(out, hour12, 2);
    out += L"时";
    AppendPadded(out, t.minute, 2);
    out += L"分";
    AppendPadded(out, t.second, 2);
    out += L"秒";
    return out;
}

std::wstring SearchModeClock(const ClockTime& t) {
    std::wstring out;
    AppendPadded(out, t.hour, 2);
    out += L':';
    AppendPadded(out, t.minute, 2);
    out += L':';
    AppendPadded(out, t.second, 2);
    return out;
}

}  // namespace core
