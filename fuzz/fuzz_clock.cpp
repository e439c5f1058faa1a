// The clock texts for any field values and any user text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/ClockText.h"

namespace {

// Reads an optional "-" and at least `width` digits at `pos`; the value, or none when the
// text there is no such number.
std::optional<long long> ReadNumber(std::wstring_view text, std::size_t& pos, std::size_t width) {
    const bool negative = pos < text.size() && text[pos] == L'-';
    if (negative)
        ++pos;
    const std::size_t start = pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9' && pos - start < 12)
        value = value * 10 + (text[pos++] - L'0');
    if (pos - start < width)
        return std::nullopt;
    // Padding only ever fills up to the width: a longer number has no leading zero.
    if (pos - start > width && text[start] == L'0')
        return std::nullopt;
    return negative ? -value : value;
}

bool Expect(std::wstring_view text, std::size_t& pos, std::wstring_view literal) {
    if (text.substr(pos, literal.size()) != literal)
        return false;
    pos += literal.size();
    return true;
}

void CheckSearchModeClock(const core::ClockTime& t) {
    const std::wstring clock = core::SearchModeClock(t);
    std::size_t pos = 0;
    FUZZ_CHECK(ReadNumber(clock, pos, 2) == t.hour);
    FUZZ_CHECK(Expect(clock, pos, L":"));
    FUZZ_CHECK(ReadNumber(clock, pos, 2) == t.minute);
    FUZZ_CHECK(Expect(clock, pos, L":"));
    FUZZ_CHECK(ReadNumber(clock, pos, 2) == t.second);
    FUZZ_CHECK(pos == clock.size());
    const auto inRange = [](int v, int hi) { return v >= 0 && v <= hi; };
    if (inRange(t.hour, 23) && inRange(t.minute, 59) && inRange(t.second, 59))
        FUZZ_CHECK(clock.size() == 8);
}

void CheckTextModeLine(std::wstring_view user, const core::ClockTime& t) {
    const std::wstring line = core::TextModeLine(user, t);
    FUZZ_CHECK(line.compare(0, user.size(), user) == 0);
    std::size_t pos = user.size();
    FUZZ_CHECK(ReadNumber(line, pos, 4) == t.year);
    FUZZ_CHECK(Expect(line, pos, L"年"));
    FUZZ_CHECK(ReadNumber(line, pos, 2) == t.month);
    FUZZ_CHECK(Expect(line, pos, L"月"));
    FUZZ_CHECK(ReadNumber(line, pos, 2) == t.day);
    FUZZ_CHECK(Expect(line, pos, L"日 "));
    const bool morning = Expect(line, pos, L"AM ");
    FUZZ_CHECK(morning || Expect(line, pos, L"PM "));
    FUZZ_CHECK(morning == (t.hour < 12));
    // The 12-hour clock: 1..12 and the same hour of the day, for every real hour.
    const std::optional<long long> hour12 = ReadNumber(line, pos, 2);
    FUZZ_CHECK(hour12.has_value());
    FUZZ_CHECK((*hour12 - t.hour) % 12 == 0);
    if (t.hour >= 0)
        FUZZ_CHECK(*hour12 >= 1 && *hour12 <= 12);
    FUZZ_CHECK(Expect(line, pos, L"时"));
    FUZZ_CHECK(ReadNumber(line, pos, 2) == t.minute);
    FUZZ_CHECK(Expect(line, pos, L"分"));
    FUZZ_CHECK(ReadNumber(line, pos, 2) == t.second);
    FUZZ_CHECK(Expect(line, pos, L"秒"));
    FUZZ_CHECK(pos == line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    core::ClockTime t;
    t.year = input.Int32();
    t.month = input.Int32();
    t.day = input.Int32();
    t.hour = input.Int32();
    t.minute = input.Int32();
    t.second = input.Int32();
    const std::wstring user = input.Text();
    CheckSearchModeClock(t);
    CheckTextModeLine(user, t);
    return 0;
}
