// The start argument: its leading number, the rounding, and the first category shown.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/StartArgument.h"

namespace {

// The leading number by the C library: the same grammar picked out by hand, then strtod,
// which rounds correctly too (the "C" locale is in force: the decimal point is ".").
double ExpectedLeadingNumber(std::wstring_view text) {
    std::size_t i = text.find_first_not_of(L" \t");
    if (i == std::wstring_view::npos)
        return 0.0;
    std::string number;
    if (text[i] == L'+' || text[i] == L'-')
        number += static_cast<char>(text[i++]);
    bool point = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'.' && !point) {
            point = true;
        } else if (c < L'0' || c > L'9') {
            break;
        }
        number += static_cast<char>(c);
    }
    // A sign or a point alone is no number; strtod says so by consuming nothing.
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return end == number.c_str() ? 0.0 : value;
}

void CheckLeadingNumber(std::wstring_view text) {
    const double got = core::LeadingNumber(text);
    const double expected = ExpectedLeadingNumber(text);
    FUZZ_CHECK(!std::isnan(got));
    // Below the normal range the core may flush to zero where strtod keeps a subnormal.
    if (std::fabs(expected) < DBL_MIN) {
        FUZZ_CHECK(std::fabs(got) < DBL_MIN);
    } else {
        FUZZ_CHECK(got == expected);
    }
}

// Round half to even is the default floating-point rounding mode, so nearbyint is an
// independent oracle.
void CheckRounding(double value) {
    const std::optional<std::int32_t> got = core::RoundHalfEvenToInt32(value);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(!got);
        return;
    }
    const double expected = std::nearbyint(value);
    const bool fits = expected >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
                      expected <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
    FUZZ_CHECK(got.has_value() == fits);
    if (got)
        FUZZ_CHECK(static_cast<double>(*got) == expected);
}

void CheckFirstCategory(std::wstring_view arguments) {
    const std::optional<std::int32_t> id = core::FirstCategoryId(arguments);
    if (arguments.empty()) {
        FUZZ_CHECK(id == core::kCategoryIdBase + 1);
        return;
    }
    const std::optional<std::int32_t> expected =
        core::RoundHalfEvenToInt32(core::LeadingNumber(arguments) + core::kCategoryIdBase);
    FUZZ_CHECK(id == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    // Eight bytes as a double of any bit pattern: NaNs, infinities, subnormals, halves.
    std::uint64_t bits = input.Uint32();
    bits |= static_cast<std::uint64_t>(input.Uint32()) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    CheckRounding(value);
    CheckRounding(value + 0.5);

    const std::wstring text = input.Text();
    CheckLeadingNumber(text);
    CheckFirstCategory(text);
    CheckRounding(core::LeadingNumber(text));
    return 0;
}
