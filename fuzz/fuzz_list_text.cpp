// Lines, fields and run-line values of any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/ListText.h"

namespace {

constexpr std::size_t kNone = std::wstring_view::npos;

// The fields of a line, split independently of the code under test.
std::vector<std::wstring_view> Fields(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == L'|') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

void CheckFields(std::wstring_view line) {
    const std::vector<std::wstring_view> fields = Fields(line);
    // Every index up to a bound, then the last, the first missing and the largest.
    const std::size_t checked = fields.size() < 32 ? fields.size() : 32;
    for (std::size_t i = 0; i < checked; ++i) {
        const std::wstring_view f = core::Field(line, i);
        FUZZ_CHECK(f == fields[i]);
        FUZZ_CHECK(f.find(L'|') == kNone);
    }
    FUZZ_CHECK(core::Field(line, fields.size() - 1) == fields.back());
    FUZZ_CHECK(core::Field(line, fields.size()).empty());
    FUZZ_CHECK(core::Field(line, SIZE_MAX).empty());
}

void CheckRunLineValue(std::wstring_view line) {
    const auto value = core::RunLineValue(line);
    const std::size_t first = line.find(L'=');
    FUZZ_CHECK(value.has_value() == (first != kNone));
    if (!value)
        return;
    FUZZ_CHECK(value->find(L'=') == kNone);
    // The value starts right after the first "=" and runs to the next "=" or the end.
    FUZZ_CHECK(value->data() == line.data() + first + 1);
    const std::size_t after = first + 1 + value->size();
    FUZZ_CHECK(after == line.size() || line[after] == L'=');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::wstring text = input.Text();

    const std::vector<std::wstring_view> lines = core::SplitLines(text);
    FUZZ_CHECK(!lines.empty());
    std::wstring joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += L"\r\n";
        joined += lines[i];
        FUZZ_CHECK(lines[i].find(L"\r\n") == kNone);
        CheckFields(lines[i]);
        CheckRunLineValue(lines[i]);
    }
    FUZZ_CHECK(joined == text);

    // The whole text as one line: the rules hold for line breaks inside a field too.
    CheckFields(text);
    CheckRunLineValue(text);
    return 0;
}
