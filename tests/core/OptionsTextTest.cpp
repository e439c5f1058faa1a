/*
 * Checks the options file layer: decoding file bytes to text, writing UTF-16 back, reading and
 * setting one value of a named section, and building Options from the hotkey and launchcounts
 * values.
 */
#include "core/OptionsText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Casts each integer to char so that cases can hold zero bytes and bytes above 0x7F.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// A UTF-16 mark selects UTF-16, where a lone surrogate becomes U+FFFD. Otherwise the bytes, with
// an optional UTF-8 mark, must be valid UTF-8, or the result is nullopt.
TEST(OptionsText, DecodesTheFormsAFileComesIn) {
    struct Case {
        std::string bytes;
        std::optional<std::wstring> text;
    };
    const Case cases[] = {
        // Plain ASCII with CR LF, as written by hand.
        {"[options]\r\nhotkey=Ctrl+Alt+Q\r\n", L"[options]\r\nhotkey=Ctrl+Alt+Q\r\n"},
        // UTF-16 LE with its mark, as the shell writes it: 记 is U+8BB0.
        {Bytes({0xFF, 0xFE, 'a', 0, 0xB0, 0x8B}), L"a记"},
        // A pair of surrogates is one character; a lone one a replacement.
        {Bytes({0xFF, 0xFE, 0x42, 0xD8, 0xB7, 0xDF}), L"\U00020BB7"},
        {Bytes({0xFF, 0xFE, 0x42, 0xD8, 'x', 0}), L"\uFFFDx"},
        // UTF-8, with and without its mark.
        {Bytes({0xEF, 0xBB, 0xBF, 0xE8, 0xAE, 0xB0}), L"记"},
        {Bytes({0xE8, 0xAE, 0xB0, 'x'}), L"记x"},
        {Bytes({0xF0, 0xA0, 0xAE, 0xB7}), L"\U00020BB7"},
        {"", L""},
        // GBK bytes (记 is BC C7) are no UTF-8: left to the ANSI code page.
        {Bytes({0xBC, 0xC7}), std::nullopt},
        // Overlong, surrogate and truncated forms are no UTF-8 either.
        {Bytes({0xC0, 0xAF}), std::nullopt},
        {Bytes({0xED, 0xA0, 0x80}), std::nullopt},
        {Bytes({0xE8, 0xAE}), std::nullopt},
        {Bytes({'a', 0xE8}), std::nullopt},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(core::DecodeOwnText(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// Output starts with the UTF-16 LE mark even for empty text, and a character outside the BMP
// survives as a surrogate pair.
TEST(OptionsText, WritesUtf16WithItsMarkAndReadsItBack) {
    const std::wstring text = L"[usage]\r\n1=3|100|C:\\音乐\\播放器.exe|\U00020BB7\r\n";
    const std::string bytes = core::EncodeOwnText(text);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), Bytes({0xFF, 0xFE, '[', 0}));
    EXPECT_EQ(core::DecodeOwnText(bytes), text);
    EXPECT_EQ(core::EncodeOwnText(L""), Bytes({0xFF, 0xFE}));
}

// Section and key match regardless of case, and blanks around key and value are dropped. A bare
// line feed also ends a line, and the first matching key wins over a later duplicate.
TEST(OptionsText, ReadsValuesOfTheSection) {
    const std::wstring text =
        L"; written by hand\r\n[other]\r\nhotkey=Alt+F1\r\n[Options]\r\n  HotKey =  Ctrl+Alt+Q  \r\n"
        L"hotkey=Win+Z\r\nlaunchcounts=0\nempty=\r\n";
    EXPECT_EQ(core::IniValue(text, L"options", L"hotkey"), L"Ctrl+Alt+Q");
    EXPECT_EQ(core::IniValue(text, L"options", L"launchcounts"), L"0");
    EXPECT_EQ(core::IniValue(text, L"options", L"empty"), L"");
    EXPECT_EQ(core::IniValue(text, L"other", L"hotkey"), L"Alt+F1");
    EXPECT_EQ(core::IniValue(text, L"options", L"missing"), std::nullopt);
    EXPECT_EQ(core::IniValue(text, L"nowhere", L"hotkey"), std::nullopt);
    EXPECT_EQ(core::IniValue(L"hotkey=Alt+F1", L"options", L"hotkey"), std::nullopt);
}

// An existing key is replaced in place. A missing one goes at the end of its section, before a
// blank line, or in a new section. Output always uses CR LF with a final one.
TEST(OptionsText, SettingAValueKeepsEveryOtherLine) {
    struct Case {
        std::wstring_view before;
        std::wstring_view after;
    };
    const Case cases[] = {
        {L"", L"[options]\r\nhotkey=none\r\n"},
        {L"[options]\r\nhotkey=Ctrl+Shift+X\r\nlaunchcounts=1\r\n", L"[options]\r\nhotkey=none\r\nlaunchcounts=1\r\n"},
        {L"[options]\r\nlaunchcounts=1\r\n\r\n[x]\r\na=1\r\n", L"[options]\r\nlaunchcounts=1\r\nhotkey=none\r\n\r\n[x]\r\na=1\r\n"},
        {L"[x]\r\nhotkey=Alt+F1", L"[x]\r\nhotkey=Alt+F1\r\n\r\n[options]\r\nhotkey=none\r\n"},
        {L"; mine\n[OPTIONS]\nHOTKEY=Alt+F1\n", L"; mine\r\n[OPTIONS]\r\nhotkey=none\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::WithIniValue(c.before, L"options", L"hotkey", L"none"), c.after)
            << testing::PrintToString(std::wstring(c.before));
}

// Each option falls back to its default on its own. An unknown hotkey part, an empty hotkey, or
// launchcounts of 2 or "yes" keep the default, while "none" yields an empty hotkey.
TEST(OptionsText, OptionsKeepTheirDefaultsWhereTheFileSaysNothingUsable) {
    using core::Options;
    const Options defaults;
    EXPECT_EQ(defaults.hotKey, core::kDefaultHotKey);
    EXPECT_TRUE(defaults.launchCounts);
    struct Case {
        std::wstring_view text;
        Options options;
    };
    const Case cases[] = {
        {L"", defaults},
        {L"[options]\r\nhotkey=Ctrl+Alt+Q\r\n", {{core::kHotKeyCtrl | core::kHotKeyAlt, 'Q'}, true}},
        {L"[options]\r\nhotkey=none\r\nlaunchcounts=0\r\n", {{}, false}},
        {L"[options]\r\nhotkey=Ctrl+Banana\r\nlaunchcounts=2\r\n", defaults},
        {L"[options]\r\nhotkey=\r\nlaunchcounts=yes\r\n", defaults},
        {L"[elsewhere]\r\nhotkey=none\r\nlaunchcounts=0\r\n", defaults},
    };
    for (const Case& c : cases) EXPECT_EQ(core::ReadOptions(c.text), c.options) << testing::PrintToString(std::wstring(c.text));
}

}  // namespace
