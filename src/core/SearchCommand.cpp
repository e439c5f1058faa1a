/*
 * Builds search addresses and the explorer command line from typed words. Each code point of the
 * words is read from the wide text, written as UTF-8 and percent-encoded unless unreserved, and
 * the result replaces every placeholder in an address template. Fixed tables give each engine
 * number its picture, name and template, with the kCustomEngine slot for every number outside
 * 0..3. SearchCommandLine calls SearchAddress, which calls PercentEncodeUtf8, and no state is kept
 * between calls.
 */
#include "core/SearchCommand.h"

#include "core/PortablePath.h"

#include <array>

namespace core {
namespace {

// Only ASCII letters, digits and these four marks count, so letters outside ASCII are always
// percent-encoded.
bool IsUnreserved(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' ||
           c == U'.' || c == U'_' || c == U'~';
}

// Writes one byte as %XX in upper-case hex, high nibble first, so 0xC3 gives "%C3". The byte must
// be below 256 for both lookups to stay inside the table.
void AppendPercentByte(std::wstring& out, unsigned byte) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out += L'%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Decodes one code point from UTF-16 (or UTF-32 where wchar_t is 32 bits).
char32_t NextCodePoint(std::wstring_view text, std::size_t& i) {
    const auto unit = static_cast<char32_t>(text[i++]);
    if constexpr (sizeof(wchar_t) == 2) {
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size()) {
            const auto low = static_cast<char32_t>(text[i]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++i;
                return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
    }
    // An unpaired surrogate, or a 32-bit unit above U+10FFFF, becomes U+FFFD, which is encoded as
    // %EF%BF%BD.
    if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) return 0xFFFD;
    return unit;
}

// This table has one more slot than the templates, and index kCustomEngine holds the custom
// engine's picture.
constexpr std::array<std::wstring_view, kEngineCount + 1> kPictures = {
    L".\\ini\\baidu.ico", L".\\ini\\gougou.ico", L".\\ini\\google.gif", L".\\ini\\sogou.gif", L".\\ini\\ZD.gif"};

constexpr std::array<std::wstring_view, kEngineCount> kTemplates = {
    L"http://www.baidu.com/s?kw=&word={$url}",
    L"http://www.gougou.com/search?search={$url}",
    L"http://www.google.cn/search?hl=zh-CN&q={$url}",
    L"http://www.sogou.com/web?query={$url}",
};

}  // namespace

std::wstring PercentEncodeUtf8(std::wstring_view words) {
    std::wstring out;
    out.reserve(words.size() * 3);
    for (std::size_t i = 0; i < words.size();) {
        const char32_t c = NextCodePoint(words, i);
        if (IsUnreserved(c)) {
            out += static_cast<wchar_t>(c);
        } else if (c < 0x80) {
            // Reserved ASCII takes one byte, so a space gives %20 and a double quote gives %22.
            AppendPercentByte(out, c);
        } else if (c < 0x800) {
            // Two-byte form: U+00E9 gives 0xC0|0x03 and 0x80|0x29, which is "%C3%A9".
            AppendPercentByte(out, 0xC0 | (c >> 6));
            AppendPercentByte(out, 0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            AppendPercentByte(out, 0xE0 | (c >> 12));
            AppendPercentByte(out, 0x80 | ((c >> 6) & 0x3F));
            AppendPercentByte(out, 0x80 | (c & 0x3F));
        } else {
            AppendPercentByte(out, 0xF0 | (c >> 18));
            AppendPercentByte(out, 0x80 | ((c >> 12) & 0x3F));
            AppendPercentByte(out, 0x80 | ((c >> 6) & 0x3F));
            AppendPercentByte(out, 0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring SearchAddress(std::wstring_view addressTemplate, std::wstring_view words) {
    const std::wstring encoded = PercentEncodeUtf8(words);
    std::wstring out;
    for (std::size_t i = 0; i < addressTemplate.size();) {
        // The placeholder is tested first. Near the end of the template, substr returns fewer
        // characters, so the comparison just fails. Example: "q={$url}" with the words "a b" gives
        // "q=a%20b".
        if (addressTemplate.substr(i, kSearchPlaceholder.size()) == kSearchPlaceholder) {
            out += encoded;
            i += kSearchPlaceholder.size();
        } else if (addressTemplate[i] == L'"') {
            out += L"%22";
            ++i;
        } else {
            out += addressTemplate[i++];
        }
    }
    return out;
}

std::wstring SearchCommandLine(std::wstring_view addressTemplate, std::wstring_view words) {
    // The address holds no double quote (SearchAddress encodes it), so it always quotes.
    return L"explorer " + QuotedArgument(SearchAddress(addressTemplate, words)).value_or(L"\"\"");
}

std::wstring_view EnginePicture(int engine) {
    // Negative and too-large numbers both fall to the custom picture, so 7 and -1 give
    // kPictures[4].
    return engine >= 0 && engine < kEngineCount ? kPictures[engine] : kPictures[kCustomEngine];
}

std::wstring_view EngineName(int engine) {
    static constexpr std::array<std::wstring_view, kEngineCount + 1> kNames = {L"百度", L"狗狗", L"谷歌", L"搜狗",
                                                                              L"自定义搜索"};
    return engine >= 0 && engine < kEngineCount ? kNames[engine] : kNames[kCustomEngine];
}

std::optional<std::wstring_view> EngineTemplate(int engine) {
    if (engine < 0 || engine >= kEngineCount) return std::nullopt;
    return kTemplates[engine];
}

}  // namespace core
