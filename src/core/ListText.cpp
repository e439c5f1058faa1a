/*
 * Splits list text into lines and "|" fields and reads the ItemList.ini count, its category lines
 * and run-file launcher lines from them, returning views into the caller's text. SplitAt is the
 * one splitter; the line functions, Field and RunLineValue build on it, and CategoryAt and
 * LaunchEntries combine them. Picture names are checked element by element before IconFolderFile
 * joins them to the icon folder.
 */
#include "core/ListText.h"

#include <algorithm>
#include <limits>

namespace core {

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
    // size_t(-1) is the largest count, so every line is kept.
    return SplitLines(text, static_cast<std::size_t>(-1));
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text, std::size_t maxLines) {
    return SplitAt(text, L"\r\n", maxLines);
}

std::vector<std::wstring_view> SplitAt(std::wstring_view text, std::wstring_view separator, std::size_t maxPieces) {
    std::vector<std::wstring_view> pieces;
    std::size_t start = 0;
    // Stops once maxPieces pieces exist, dropping the rest: "a\r\nb" with a limit of 1 gives
    // {"a"}; a limit of 0 gives none.
    while (pieces.size() < maxPieces) {
        // An empty separator counts as never found, so the whole text is one piece instead of a
        // zero-length match looping forever.
        const std::size_t end = separator.empty() ? std::wstring_view::npos : text.find(separator, start);
        if (end == std::wstring_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

std::wstring_view Field(std::wstring_view text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        // Example: Field("a|b|c", 1) skips one bar, starts at 2 and gives "b"; index 3 runs out of
        // bars and gives an empty view.
        const std::size_t bar = text.find(L'|', start);
        if (bar == std::wstring_view::npos) return {};
        start = bar + 1;
    }
    const std::size_t end = text.find(L'|', start);
    return text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
}

std::optional<std::wstring_view> RunLineValue(std::wstring_view line) {
    const std::size_t first = line.find(L'=');
    if (first == std::wstring_view::npos) return std::nullopt;
    const std::size_t second = line.find(L'=', first + 1);
    // Example: "3=Notes|n.ico=x" gives "Notes|n.ico"; the key before the first "=" is ignored.
    return line.substr(first + 1, second == std::wstring_view::npos ? std::wstring_view::npos
                                                                     : second - first - 1);
}

int CategoryCount(std::wstring_view firstLine) {
    std::size_t i = 0;
    bool negative = false;
    if (i < firstLine.size() && (firstLine[i] == L'+' || firstLine[i] == L'-')) {
        negative = firstLine[i] == L'-';
        ++i;
    }
    // A sign alone or an empty line gives 0.
    if (i == firstLine.size()) return 0;
    long long value = 0;
    for (; i < firstLine.size(); ++i) {
        const wchar_t c = firstLine[i];
        if (c < L'0' || c > L'9') return 0;
        // The value is clamped at kMaxCategories + 1 on each digit, so a run of any length cannot
        // overflow: "99999999999999999999" gives 1000.
        value = std::min<long long>(value * 10 + (c - L'0'), kMaxCategories + 1LL);
    }
    // Checked after the digits, so "-5" and "-x" both give 0.
    if (negative) return 0;
    return static_cast<int>(std::min<long long>(value, kMaxCategories));
}

CategoryLine ParseCategoryLine(std::wstring_view line) {
    return {std::wstring(Field(line, 0)), std::wstring(Field(line, 1))};
}

CategoryLine CategoryAt(std::wstring_view itemListText, int k) {
    // Line 0 holds the count, not a category.
    if (k < 1) return {};
    // Only k + 1 lines are split off, so a long file is not split in full for one category.
    const auto lines = SplitLines(itemListText, static_cast<std::size_t>(k) + 1);
    if (lines.size() <= static_cast<std::size_t>(k)) return {};
    return ParseCategoryLine(lines[static_cast<std::size_t>(k)]);
}

std::wstring LaunchEntry::CommandLine() const { return path + L"  " + arguments; }

// The program's own name is read up to the next quote, with no escapes (unlike the
// arguments after it): the path goes between quotes as it is.
std::wstring LaunchEntry::QuotedCommandLine() const { return L"\"" + path + L"\"  " + arguments; }

std::optional<LaunchEntry> ParseLaunchEntry(std::wstring_view line) {
    const auto value = RunLineValue(line);
    if (!value) return std::nullopt;
    const std::wstring_view caption = Field(*value, 0);
    if (caption.empty()) return std::nullopt;
    // Field 2 is never read; fields 0, 1, 3, 4 and 5 fill the entry.
    return LaunchEntry{std::wstring(caption), std::wstring(Field(*value, 1)), std::wstring(Field(*value, 3)),
                       std::wstring(Field(*value, 4)), std::wstring(Field(*value, 5))};
}

std::vector<std::optional<LaunchEntry>> LaunchEntries(std::wstring_view runText) {
    // Always kButtonCount entries; buttons past the run text's last line stay empty (hidden).
    std::vector<std::optional<LaunchEntry>> entries(kButtonCount);
    const auto lines = SplitLines(runText, kButtonCount);
    for (std::size_t i = 0; i < lines.size(); ++i) entries[i] = ParseLaunchEntry(lines[i]);
    return entries;
}

namespace {

wchar_t Upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Windows trims trailing dots and blanks from a path element, so ". ." and "..." reach
// what ".." does.
bool OnlyDotsAndBlanks(std::wstring_view element) {
    return element.find_first_not_of(L". ") == std::wstring_view::npos;
}

}  // namespace

bool IsDeviceName(std::wstring_view element) {
    // The stem ends at the first dot: "nul .txt" gives "nul ", trimmed to "nul".
    std::wstring_view stem = element.substr(0, element.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.remove_suffix(1);
    std::wstring upper;
    // Only ASCII letters are raised to upper case.
    for (wchar_t c : stem)
        upper += Upper(c);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (upper == device)
            return true;
    // Example: "com¹" and "LPT0" are devices; "COM10" is not, having five characters.
    if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
        const wchar_t last = upper[3];
        return (last >= L'0' && last <= L'9') || last == L'\u00B9' || last == L'\u00B2' || last == L'\u00B3';
    }
    return false;
}

bool IsIconFolderName(std::wstring_view name) {
    // A leading backslash covers a root and the "\\" and "\\?\" prefixes; ":" covers drives and
    // streams.
    if (name.empty() || name.front() == L'\\' || name.find_first_of(L"/:") != std::wstring_view::npos)
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find(L'\\', start);
        const std::wstring_view element = name.substr(start, end == std::wstring_view::npos ? name.npos : end - start);
        // An empty element (from a doubled or trailing backslash) passes; one of only dots and
        // blanks, such as "..", does not.
        if ((!element.empty() && OnlyDotsAndBlanks(element)) || IsDeviceName(element))
            return false;
        if (end == std::wstring_view::npos)
            return true;
        start = end + 1;
    }
}

std::optional<std::wstring> IconFolderFile(std::wstring_view iconFolder, std::wstring_view name) {
    if (!IsIconFolderName(name))
        return std::nullopt;
    std::wstring file(iconFolder);
    // A separator is added only when the folder lacks one; an empty folder gives the name alone.
    if (!file.empty() && file.back() != L'\\')
        file += L'\\';
    return file.append(name);
}

}  // namespace core
