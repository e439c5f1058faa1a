/*
 * Tests percent-encoding of search words into UTF-8, substitution of the words into address
 * templates, and the quoted explorer command line built from the address. CodePoints and
 * DecodePercentUtf8 are written apart from the encoder, and every hostile text must encode and
 * then decode back to its own code points, with lone surrogates read as U+FFFD. SplitArguments
 * from CommandLineRules.h splits a command line into arguments, and one test checks its rules on a
 * few cases. A cross test then requires every template and hostile word to split into exactly two
 * arguments. Results that depend on the width of wchar_t are split with if constexpr.
 */
#include "core/SearchCommand.h"

#include <gtest/gtest.h>

#include "CommandLineRules.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using core::PercentEncodeUtf8;
using core::SearchAddress;
using core::SearchCommandLine;

// A lone UTF-16 unit; on hosts with 32-bit wchar_t it is just as lone.
std::wstring Unit(unsigned value) {
    // The cast does no check, so this builds one code unit for a surrogate half or, with 32-bit
    // wchar_t, a value above U+10FFFF.
    return std::wstring(1, static_cast<wchar_t>(value));
}

// The code points of a wide text, with lone surrogates taken as U+FFFD: an oracle
// written independently of the encoder.
std::vector<char32_t> CodePoints(std::wstring_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through the unsigned type of wchar_t stops large units from sign-extending where
        // wchar_t is signed, so they compare as large values and reach the replacement branch.
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        // Pairs are joined only when wchar_t is 16 bits; with 32-bit wchar_t each surrogate value
        // stays a lone unit. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate with no low partner, a low surrogate alone and a value above U+10FFFF
        // all become U+FFFD.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        out.push_back(c);
    }
    return out;
}

// Percent-decoding followed by UTF-8 decoding; nullopt when the text is not a
// well-formed encoding that only leaves unreserved characters bare.
std::optional<std::vector<char32_t>> DecodePercentUtf8(std::wstring_view encoded) {
    // First the escapes and bare characters become bytes, then the bytes are read as strict UTF-8.
    // Any departure from the exact expected form returns nullopt, so the round-trip test fails
    // instead of decoding loosely.
    std::vector<unsigned char> bytes;
    const auto hex = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;  // lower-case hex digits are not what we emit
    };
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const wchar_t c = encoded[i];
        if (c == L'%') {
            // Two characters must follow the percent sign: for "%2" of size 2, i + 2 equals the
            // size and the text is refused.
            if (i + 2 >= encoded.size())
                return std::nullopt;
            const int hi = hex(encoded[i + 1]), lo = hex(encoded[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(hi * 16 + lo);
            const bool unreservedAscii = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                         byte == '_' || byte == '~';
            // The encoder must leave letters, digits and "-._~" bare and escape everything else,
            // so an escape of one of these is refused.
            if (unreservedAscii)
                return std::nullopt;  // should have stayed bare
            bytes.push_back(byte);
            i += 2;
        } else if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
                   c == L'-' || c == L'.' || c == L'_' || c == L'~') {
            bytes.push_back(static_cast<unsigned char>(c));
        } else {
            // Any other bare character, such as a space or a quote, means the encoder let it
            // through unescaped.
            return std::nullopt;
        }
    }
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = bytes[i];
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, c = b & 0x07;
        } else {
            return std::nullopt;
        }
        // Refuses a sequence cut off by the end of the bytes: a three-byte lead at index size - 2
        // makes i + 2 equal the size.
        if (i + static_cast<std::size_t>(extra) >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cont = bytes[i + static_cast<std::size_t>(k)];
            if ((cont & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (cont & 0x3F);
        }
        // Shortest form only, no surrogates, nothing above U+10FFFF.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the continuation count and refuses overlong forms. For example,
        // E0 80 AF builds 0x2F, which is below 0x800.
        if (c < minimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return std::nullopt;
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Texts that a user might type, some of them made to break a command line.
std::vector<std::wstring> HostileWords() {
    return {
        L"",
        L"plain",
        L"two words",
        L"\"",
        L"a\" b",
        L"\" && calc.exe \"",
        L"x\" /select,C:\\Windows\\System32\\calc.exe \"",
        L"\\\"",
        L"ends with backslash\\",
        L"\\\\server\\share",
        L"%22%20",
        L"100% & | < > ^ ( ) ' ` ! ; , = + # ? / : @ [ ] { } $ *",
        L"{$url}",
        L"{$url}{$url}",
        L"你好 世界",
        L"\U0001F600 smile",
        L"\U00010000\U0010FFFF",
        L"\u00E9\u07FF\u0800\uFFFF",
        L"tab\tnew\r\nline",
        std::wstring(1, L'\0') + L"after nul",
        Unit(0xD83D),                 // a high surrogate alone
        Unit(0xDE00),                 // a low surrogate alone
        Unit(0xD83D) + Unit(0xDE00),  // a pair spelt unit by unit
        Unit(0xDE00) + Unit(0xD83D),  // the pair reversed
        L"a" + Unit(0xD83D) + L"b",
        std::wstring(5000, L'"'),
    };
}

TEST(SearchCommand, PercentEncodingOfKnownTexts) {
    struct Case {
        std::wstring words;
        std::wstring_view encoded;
    };
    // Expected values spell the UTF-8 bytes in upper-case hex and cover both ends of each encoded
    // length, from U+007F in one byte to U+10FFFF in four.
    const Case cases[] = {
        {L"", L""},
        {L"abcXYZ019-._~", L"abcXYZ019-._~"},
        {L" ", L"%20"},
        {L"\"", L"%22"},
        {L"+&=?#/%", L"%2B%26%3D%3F%23%2F%25"},
        {L"{$url}", L"%7B%24url%7D"},
        {L"\\", L"%5C"},
        {std::wstring(1, L'\0'), L"%00"},
        {L"\u007F", L"%7F"},
        {L"\u0080", L"%C2%80"},
        {L"\u00E9", L"%C3%A9"},
        {L"\u07FF", L"%DF%BF"},
        {L"\u0800", L"%E0%A0%80"},
        {L"你好", L"%E4%BD%A0%E5%A5%BD"},
        {L"\uFFFF", L"%EF%BF%BF"},
        {L"\U00010000", L"%F0%90%80%80"},
        {L"\U0001F600", L"%F0%9F%98%80"},
        {L"\U0010FFFF", L"%F4%8F%BF%BF"},
        {Unit(0xD83D), L"%EF%BF%BD"},
        {Unit(0xDE00), L"%EF%BF%BD"},
        {Unit(0xD83D) + L"a", L"%EF%BF%BDa"},
        {Unit(0xDE00) + Unit(0xD83D), L"%EF%BF%BD%EF%BF%BD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncodeUtf8(c.words), c.encoded) << "words of " << c.words.size() << " units";
    }
}

TEST(SearchCommand, SurrogatePairsAreOneCharacterOnlyInUtf16) {
    // Two high surrogates and a low one: the first is lone, the last two pair up.
    const std::wstring words = Unit(0xD83D) + Unit(0xD83D) + Unit(0xDE00);
    // With 16-bit wchar_t the first high surrogate has no partner and is replaced, and the next
    // two join into one four-byte character. With 32-bit wchar_t all three units stand alone.
    if constexpr (sizeof(wchar_t) == 2) {
        EXPECT_EQ(PercentEncodeUtf8(words), L"%EF%BF%BD%F0%9F%98%80");
    } else {
        EXPECT_EQ(PercentEncodeUtf8(words), L"%EF%BF%BD%EF%BF%BD%EF%BF%BD");
    }
}

TEST(SearchCommand, CodeUnitsBeyondUnicodeBecomeReplacementCharacter) {
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(PercentEncodeUtf8(Unit(0x110000)), L"%EF%BF%BD");
        EXPECT_EQ(PercentEncodeUtf8(Unit(0xFFFFFFFFu)), L"%EF%BF%BD");
    } else {
        GTEST_SKIP() << "wchar_t holds UTF-16 here";
    }
}

// ASSERT_TRUE stops at the first text that fails to decode, because comparing code points would
// then mean nothing.
TEST(SearchCommand, PercentEncodingDecodesBackToTheTypedText) {
    for (const std::wstring& words : HostileWords()) {
        const std::wstring encoded = PercentEncodeUtf8(words);
        const auto decoded = DecodePercentUtf8(encoded);
        ASSERT_TRUE(decoded.has_value()) << "not a clean encoding: " << encoded;
        EXPECT_EQ(*decoded, CodePoints(words)) << encoded;
    }
}

TEST(SearchCommand, SearchAddressReplacesEveryExactPlaceholder) {
    struct Case {
        std::wstring_view addressTemplate;
        std::wstring words;
        std::wstring_view address;
    };
    // Only the exact lower-case "{$url}" is replaced, in a single left-to-right pass, and the
    // inserted words are never searched again. Empty words just delete the placeholder. A quote in
    // the template itself becomes %22, while other template characters, spaces included, are kept.
    const Case cases[] = {
        {L"http://a/?q={$url}", L"x y", L"http://a/?q=x%20y"},
        {L"{$url}", L"你好", L"%E4%BD%A0%E5%A5%BD"},
        {L"{$url}-{$url}", L"a", L"a-a"},
        {L"{$url}{$url}", L"b", L"bb"},
        {L"q={$url}&x=1", L"", L"q=&x=1"},           // empty words remove the placeholder
        {L"{$URL} {$Url}", L"a", L"{$URL} {$Url}"},  // case-sensitive
        {L"{$url {url} $url}", L"a", L"{$url {url} $url}"},
        {L"{${$url}}", L"a", L"{$a}"},
        {L"q={$url}", L"{$url}", L"q=%7B%24url%7D"},    // words are not expanded again
        {L"http://x/", L"evil\" words", L"http://x/"},  // no placeholder: unchanged
        {L"a\"b{$url}\"", L"c", L"a%22bc%22"},
        {L"\"\"", L"", L"%22%22"},
        {L"", L"words", L""},
        {L"{$url", L"a", L"{$url"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchAddress(c.addressTemplate, c.words), c.address) << std::wstring(c.addressTemplate);
    }
}

TEST(SearchCommand, SearchCommandLineQuotesTheAddressForExplorer) {
    // An empty template gives an empty quoted address, whatever the words are.
    EXPECT_EQ(SearchCommandLine(L"", L""), L"explorer \"\"");
    EXPECT_EQ(SearchCommandLine(L"", L"anything \" here"), L"explorer \"\"");
    EXPECT_EQ(SearchCommandLine(*core::EngineTemplate(0), L"你好"),
              L"explorer \"http://www.baidu.com/s?kw=&word=%E4%BD%A0%E5%A5%BD\"");
    EXPECT_EQ(SearchCommandLine(L"http://x/?a={$url}&b={$url}", L"1 2"),
              L"explorer \"http://x/?a=1%202&b=1%202\"");
    EXPECT_EQ(SearchCommandLine(L"C:\\pages\\", L""), L"explorer \"C:\\pages\\\\\"");
    EXPECT_EQ(SearchCommandLine(L"a\\b\\\\", L""), L"explorer \"a\\b\\\\\\\\\"");
}

// The oracle itself, on the cases its rules name.
TEST(SearchCommand, ArgumentRulesOfTheOracle) {
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"explorer \"x\\\\\"", {L"explorer", L"x\\"}},
        {L"explorer \"x\\\" y\"", {L"explorer", L"x\" y"}},  // the quote escaped: one argument runs on
        {L"a\\\\b  \"c\\\"d\"\te", {L"a\\\\b", L"c\"d", L"e"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"  ", {}},
    };
    // An even run of backslashes before a quote halves, and the quote delimits. An odd run makes
    // the quote literal. Backslashes elsewhere stay as they are, a doubled quote inside quotes
    // gives one quote, and a line of blanks gives no arguments.
    for (const auto& c : cases)
        EXPECT_EQ(testing_support::SplitArguments(c.line), c.arguments) << testing::PrintToString(std::wstring(c.line));
}

TEST(SearchCommand, NoTemplateOrWordsCanEndTheQuotedArgumentEarly) {
    const std::wstring templates[] = {
        L"",
        L"{$url}",
        L"http://www.example.com/s?q={$url}",
        L"\"{$url}\"",
        L"http://x/\" --new-window \"{$url}",
        L"no placeholder at all",
        L"\"",
        L"{$url}\" {$url} \"",
        std::wstring(*core::EngineTemplate(2)),
        L"C:\\pages\\",
        L"http://x/{$url}\\\\\\",
        L"\\",
        L"a\\\"",
    };
    constexpr std::wstring_view kHead = L"explorer \"";
    // Every template is paired with every hostile word. The text inside the outer quotes may hold
    // no quote and no NUL, and the split must return explorer plus the exact address SearchAddress
    // builds.
    for (const std::wstring& addressTemplate : templates) {
        for (const std::wstring& words : HostileWords()) {
            const std::wstring line = SearchCommandLine(addressTemplate, words);
            // Makes sure the head and a closing quote fit before back() and the substrings are
            // taken.
            ASSERT_GE(line.size(), kHead.size() + 1);
            EXPECT_EQ(line.substr(0, kHead.size()), kHead) << line;
            EXPECT_EQ(line.back(), L'"') << line;
            const std::wstring inner = line.substr(kHead.size(), line.size() - kHead.size() - 1);
            EXPECT_EQ(inner.find(L'"'), std::wstring::npos) << line;
            EXPECT_EQ(inner.find(L'\0'), std::wstring::npos) << line;
            // What explorer reads back: its own name and the address, whole.
            const std::vector<std::wstring> expected{L"explorer", SearchAddress(addressTemplate, words)};
            EXPECT_EQ(testing_support::SplitArguments(line), expected) << line;
        }
    }
}

TEST(SearchCommand, EnginesPicturesAndTemplates) {
    struct Case {
        int engine;
        std::wstring_view picture;
        std::optional<std::wstring_view> addressTemplate;
        std::wstring_view name;
    };
    // Engines 0 to 3 have fixed pictures, templates and names. Every other number, negative or at
    // either int limit, falls back to the same picture and name with no template.
    const Case cases[] = {
        {0, L".\\ini\\baidu.ico", L"http://www.baidu.com/s?kw=&word={$url}", L"百度"},
        {1, L".\\ini\\gougou.ico", L"http://www.gougou.com/search?search={$url}", L"狗狗"},
        {2, L".\\ini\\google.gif", L"http://www.google.cn/search?hl=zh-CN&q={$url}", L"谷歌"},
        {3, L".\\ini\\sogou.gif", L"http://www.sogou.com/web?query={$url}", L"搜狗"},
        {4, L".\\ini\\ZD.gif", std::nullopt, L"自定义搜索"},
        {5, L".\\ini\\ZD.gif", std::nullopt, L"自定义搜索"},
        {-1, L".\\ini\\ZD.gif", std::nullopt, L"自定义搜索"},
        {INT_MIN, L".\\ini\\ZD.gif", std::nullopt, L"自定义搜索"},
        {INT_MAX, L".\\ini\\ZD.gif", std::nullopt, L"自定义搜索"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::EnginePicture(c.engine), c.picture) << "engine " << c.engine;
        EXPECT_EQ(core::EngineTemplate(c.engine), c.addressTemplate) << "engine " << c.engine;
        EXPECT_EQ(core::EngineName(c.engine), c.name) << "engine " << c.engine;
    }
}

}  // namespace
