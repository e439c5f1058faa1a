// Launcher entries of run lines and whole run texts, and their command lines.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/ListText.h"

namespace {

constexpr std::size_t kNone = std::wstring::npos;

bool Same(const std::optional<core::LaunchEntry>& a, const std::optional<core::LaunchEntry>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->caption == b->caption && a->image == b->image && a->path == b->path &&
                  a->arguments == b->arguments && a->tooltip == b->tooltip);
}

bool Plain(const std::wstring& s) {
    return s.find(L'|') == kNone && s.find(L'=') == kNone;
}

void CheckEntry(std::wstring_view line) {
    const std::optional<core::LaunchEntry> entry = core::ParseLaunchEntry(line);
    const auto value = core::RunLineValue(line);
    FUZZ_CHECK(entry.has_value() == (value && !core::Field(*value, 0).empty()));
    if (!entry)
        return;
    FUZZ_CHECK(entry->caption == core::Field(*value, 0));
    FUZZ_CHECK(entry->image == core::Field(*value, 1));
    FUZZ_CHECK(entry->path == core::Field(*value, 3));
    FUZZ_CHECK(entry->arguments == core::Field(*value, 4));
    FUZZ_CHECK(entry->tooltip == core::Field(*value, 5));
    FUZZ_CHECK(Plain(entry->caption) && Plain(entry->image) && Plain(entry->path) &&
               Plain(entry->arguments) && Plain(entry->tooltip));

    FUZZ_CHECK(entry->CommandLine() == entry->path + L"  " + entry->arguments);

    // The quoted form: the path as one quoted unit, two blanks, the arguments untouched.
    const std::wstring quoted = entry->QuotedCommandLine();
    FUZZ_CHECK(quoted.size() == entry->path.size() + entry->arguments.size() + 4);
    FUZZ_CHECK(quoted.front() == L'"');
    FUZZ_CHECK(quoted.compare(1, entry->path.size(), entry->path) == 0);
    FUZZ_CHECK(quoted.compare(entry->path.size() + 1, 3, L"\"  ") == 0);
    FUZZ_CHECK(quoted.compare(entry->path.size() + 4, kNone, entry->arguments) == 0);
    // A path without quotes (every real one) is the program name the platform reads:
    // the text up to the first quote after the opening one.
    if (entry->path.find(L'"') == kNone)
        FUZZ_CHECK(quoted.find(L'"', 1) == entry->path.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::wstring text = input.Text();

    const std::vector<std::optional<core::LaunchEntry>> entries = core::LaunchEntries(text);
    FUZZ_CHECK(entries.size() == static_cast<std::size_t>(core::kButtonCount));

    // Button i takes line i; buttons past the text's last line are hidden.
    const std::vector<std::wstring_view> lines = core::SplitLines(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<core::LaunchEntry> expected =
            i < lines.size() ? core::ParseLaunchEntry(lines[i]) : std::nullopt;
        FUZZ_CHECK(Same(entries[i], expected));
    }
    for (std::size_t i = 0; i < lines.size() && i < entries.size(); ++i) CheckEntry(lines[i]);
    CheckEntry(text);
    return 0;
}
