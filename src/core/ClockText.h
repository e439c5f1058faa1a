// The bottom bar's clock lines.
#pragma once

#include <string>
#include <string_view>

namespace core {

struct ClockTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
};

// Text mode: the user text followed directly by "yyyy年mm月dd日 AM/PM hh时mm分ss秒",
// the hour on the 12-hour clock (01..12), "AM" before noon and "PM" from noon on.
std::wstring TextModeLine(std::wstring_view userText, const ClockTime& t);

// Search mode: "hh:mm:ss" on the 24-hour clock.
std::wstring SearchModeClock(const ClockTime& t);

}  // namespace core
