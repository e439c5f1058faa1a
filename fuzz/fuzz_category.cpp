// The category count of ItemList.ini's first line and the category lines after it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/ListText.h"

namespace {

// Checks the category-list parsing against an independent model: the input yields an index k and a
// text, which is split into lines. CategoryCount is checked twice, on the first line alone and on
// the whole text, and each result must match ExpectedCount for the same string. CategoryAt is then
// queried at k and at boundary indices, and each answer is compared with the fields of that line.
constexpr std::size_t kNone = std::wstring_view::npos;

// The count by another route: check the form, drop leading zeros, and let the number
// of significant digits decide before any arithmetic.
int ExpectedCount(std::wstring_view line) {
    std::size_t i = 0;
    bool negative = false;
    if (!line.empty() && (line[0] == L'+' || line[0] == L'-')) {
        negative = line[0] == L'-';
        i = 1;
    }
    const std::wstring_view digits = line.substr(i);
    if (digits.empty())
        return 0;
    for (const wchar_t c : digits)
        if (c < L'0' || c > L'9')
            return 0;
    const std::size_t first = digits.find_first_not_of(L'0');
    // A minus sign or all zeros give 0: "-5" and "000" both yield 0.
    if (negative || first == kNone)
        return 0;
    const std::wstring_view significant = digits.substr(first);
    // Five or more significant digits, as in "0012345", go straight to the cap, so stoi never sees
    // a number too long for int.
    if (significant.size() > 4)
        return core::kMaxCategories;
    const int value = std::stoi(std::string(significant.begin(), significant.end()));
    return value < core::kMaxCategories ? value : core::kMaxCategories;
}

void CheckCount(std::wstring_view line) {
    const int count = core::CategoryCount(line);
    FUZZ_CHECK(count >= 0 && count <= core::kMaxCategories);
    FUZZ_CHECK(count == ExpectedCount(line));
}

void CheckCategory(std::wstring_view text, const std::vector<std::wstring_view>& lines, int k) {
    const core::CategoryLine category = core::CategoryAt(text, k);
    if (k < 1 || static_cast<std::size_t>(k) >= lines.size()) {
        FUZZ_CHECK(category.caption.empty() && category.picture.empty());
        return;
    }
    const std::wstring_view line = lines[static_cast<std::size_t>(k)];
    FUZZ_CHECK(category.caption == core::Field(line, 0));
    FUZZ_CHECK(category.picture == core::Field(line, 1));
    FUZZ_CHECK(category.caption.find(L'|') == kNone && category.picture.find(L'|') == kNone);
    FUZZ_CHECK(category.caption.find(L"\r\n") == kNone && category.picture.find(L"\r\n") == kNone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int k = input.Int32();
    const std::wstring text = input.Text();

    const std::vector<std::wstring_view> lines = core::SplitLines(text);
    CheckCount(lines.front());
    CheckCount(text);

    // Clamping keeps the cast in range; last is one past the final line, so it must read as empty.
    const int last = static_cast<int>(lines.size() < INT_MAX ? lines.size() : INT_MAX);
    for (const int index : {k, INT_MIN, -1, 0, 1, 2, last - 1, last, INT_MAX})
        CheckCategory(text, lines, index);
    return 0;
}
