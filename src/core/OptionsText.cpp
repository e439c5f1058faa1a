/*
 * Turns the bytes of the shell's own settings files into text and back, and reads and rewrites
 * single INI values in that text. DecodeOwnText picks UTF-16 LE or UTF-8 from the byte order mark,
 * or tries strict UTF-8 when there is none, and EncodeOwnText always writes UTF-16 LE with a mark.
 * IniValue and WithIniValue both split the text with Lines and recognise headers and keys with
 * SectionOf and KeyOf, so reading and writing agree on which line holds a key. ReadOptions reads
 * its values through IniValue.
 */
#include "core/OptionsText.h"

#include "core/AsciiText.h"

#include <algorithm>
#include <vector>

#include "core/Pinyin.h"

namespace core {
namespace {

// Where wchar_t is 16 bits, a code point above U+FFFF becomes a surrogate pair: U+1F600 minus
// 0x10000 gives 0xF600, written as 0xD83D then 0xDE00.
void AppendCodePoint(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(c));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::wstring> FromUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives how many continuation bytes follow, the payload bits it carries, and
        // the smallest code point that needs this many bytes, which is what makes overlong forms
        // detectable.
        std::size_t extra = 0;
        char32_t c = 0, least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the bytes fails the whole decode instead of being
        // dropped.
        if (i + extra >= bytes.size() && extra > 0) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong example: C0 80 decodes to 0, below the two-byte least of 0x80, so it is
        // refused; surrogate code points and anything above U+10FFFF are refused as well.
        if (extra > 0 && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) return std::nullopt;
        AppendCodePoint(out, c);
        i += extra + 1;
    }
    return out;
}

// Never fails: a trailing odd byte is dropped, and a surrogate without its partner becomes U+FFFD,
// so any byte run yields some text.
std::wstring FromUtf16Le(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate joins its low partner into one code point only when that partner
        // directly follows; a lone low or high surrogate falls to the branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendCodePoint(out, c);
    }
    return out;
}

// Lines without their CR LF or LF.
std::vector<std::wstring_view> Lines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    // An empty text gives no lines, and a text ending in LF gives no empty last line, as the loop
    // stops once the rest is empty.
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::wstring_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The section a header line opens, or nothing for any other line.
std::optional<std::wstring_view> SectionOf(std::wstring_view line) {
    line = TrimBlanks(line);
    // A header needs at least "[" and one more character and a "]"; text after the "]" is ignored.
    if (line.size() < 2 || line.front() != L'[') return std::nullopt;
    const std::size_t close = line.find(L']');
    if (close == std::wstring_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
}

// The key of a "key=value" line.
std::optional<std::wstring_view> KeyOf(std::wstring_view line) {
    const std::wstring_view trimmed = TrimBlanks(line);
    // Comment lines starting with ";" and lines without "=" have no key; the key is everything
    // before the first "=", with blanks trimmed.
    if (trimmed.empty() || trimmed.front() == L';') return std::nullopt;
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(0, equals));
}

}  // namespace

// The UTF-16 mark is tested first; the UTF-8 mark is skipped before strict decoding, so a marked
// file that is not valid UTF-8 still gives nothing.
std::optional<std::wstring> DecodeOwnText(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return FromUtf16Le(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromUtf8(bytes.substr(3));
    return FromUtf8(bytes);
}

std::string EncodeOwnText(std::wstring_view text) {
    std::string out("\xFF\xFE", 2);
    out.reserve(2 + text.size() * 2);
    const auto put = [&out](char32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    };
    // Each code point goes out as one or two little-endian 16-bit units; surrogate code points and
    // values above U+10FFFF are written as U+FFFD so the output stays valid UTF-16.
    for (char32_t c : CodePoints(text)) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::optional<std::wstring> IniValue(std::wstring_view text, std::wstring_view section, std::wstring_view key) {
    bool inSection = false;
    // A header changes the current section; keys before any header, or in other sections, are
    // skipped, and the first matching key ends the search.
    for (const std::wstring_view line : Lines(text)) {
        if (const auto name = SectionOf(line)) {
            inSection = SameAsciiName(*name, section);
            continue;
        }
        if (!inSection) continue;
        if (const auto name = KeyOf(line); name && SameAsciiName(*name, key))
            return std::wstring(TrimBlanks(line.substr(line.find(L'=') + 1)));
    }
    return std::nullopt;
}

std::wstring WithIniValue(std::wstring_view text, std::wstring_view section, std::wstring_view key,
                          std::wstring_view value) {
    const std::wstring newLine = std::wstring(key) + L"=" + std::wstring(value);
    std::vector<std::wstring> out;
    bool inSection = false, sectionSeen = false, done = false;
    std::size_t sectionEnd = 0;  // where a missing key goes: after the section's last line
    for (const std::wstring_view line : Lines(text)) {
        if (const auto name = SectionOf(line)) {
            // Only the first header with the section's name opens it, so a key in a repeated
            // section later in the text is neither replaced nor added to.
            inSection = !sectionSeen && SameAsciiName(*name, section);
            sectionSeen = sectionSeen || inSection;
            out.emplace_back(line);
            if (inSection) sectionEnd = out.size();
            continue;
        }
        if (inSection && !done) {
            if (const auto name = KeyOf(line); name && SameAsciiName(*name, key)) {
                out.push_back(newLine);
                done = true;
                continue;
            }
            // sectionEnd moves past each non-blank line, so a new key goes after the section's
            // last entry and before blank lines that separate it from the next section; with
            // "[options]", "a=1", "" it lands after "a=1".
            if (!TrimBlanks(line).empty()) sectionEnd = out.size() + 1;
        }
        out.emplace_back(line);
    }
    // A missing section is appended after one blank line, unless the text already ends with a
    // blank line or is empty.
    if (!sectionSeen) {
        if (!out.empty() && !out.back().empty()) out.emplace_back();
        out.push_back(L"[" + std::wstring(section) + L"]");
        out.push_back(newLine);
    } else if (!done) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(sectionEnd), newLine);
    }
    std::wstring result;
    // Every line, the last included, ends with CR LF, so a text with LF endings comes back with CR
    // LF.
    for (const std::wstring& line : out) result += line + L"\r\n";
    return result;
}

Options ReadOptions(std::wstring_view text) {
    Options options;
    if (const auto hotKey = IniValue(text, kOptionsSection, kHotKeyOption))
        if (const auto parsed = ParseHotKey(*hotKey)) options.hotKey = *parsed;
    if (const auto counts = IniValue(text, kOptionsSection, kLaunchCountsOption)) {
        // Any value other than exactly "1" or "0" leaves launchCounts at its default.
        if (*counts == L"1") options.launchCounts = true;
        if (*counts == L"0") options.launchCounts = false;
    }
    return options;
}

}  // namespace core
