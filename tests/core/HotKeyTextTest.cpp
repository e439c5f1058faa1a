/*
 * Tests how hot keys are read from text, written back as text, packed for the Windows hot key
 * control, and suggested as alternatives. ParseHotKey turns text into a HotKey of modifier flags
 * and a virtual-key code, and HotKeyText writes it in a fixed modifier order. Each parsed case
 * must read back from its written form to the same value. HotKeyAlternatives is checked against
 * parsing and printing, so every suggestion can be typed back in.
 */
#include "core/HotKeyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using core::HotKey;
using core::kHotKeyAlt;
using core::kHotKeyCtrl;
using core::kHotKeyShift;
using core::kHotKeyWin;

TEST(HotKeyText, ReadsWhatTheUserWrites) {
    struct Case {
        std::wstring_view text;
        HotKey hotKey;
        std::wstring_view written;  // HotKeyText of the result
    };
    // Case and surrounding spaces are ignored, and Control, Escape and PgDn are accepted
    // spellings. "none" parses to the empty HotKey and is written as "none".
    const Case cases[] = {
        {L"Ctrl+Shift+X", {kHotKeyCtrl | kHotKeyShift, 'X'}, L"Ctrl+Shift+X"},
        {L"Ctrl+Alt+Q", {kHotKeyCtrl | kHotKeyAlt, 'Q'}, L"Ctrl+Alt+Q"},
        {L"Win+Shift+Z", {kHotKeyWin | kHotKeyShift, 'Z'}, L"Shift+Win+Z"},
        {L"Alt+F1", {kHotKeyAlt, 0x70}, L"Alt+F1"},
        {L"shift+ctrl+x", {kHotKeyCtrl | kHotKeyShift, 'X'}, L"Ctrl+Shift+X"},
        {L" Control + Alt + 5 ", {kHotKeyCtrl | kHotKeyAlt, '5'}, L"Ctrl+Alt+5"},
        {L"Alt+Space", {kHotKeyAlt, 0x20}, L"Alt+Space"},
        {L"Ctrl+Alt+F24", {kHotKeyCtrl | kHotKeyAlt, 0x87}, L"Ctrl+Alt+F24"},
        {L"F12", {0, 0x7B}, L"F12"},
        {L"Win+Esc", {kHotKeyWin, 0x1B}, L"Win+Esc"},
        {L"Ctrl+Escape", {kHotKeyCtrl, 0x1B}, L"Ctrl+Esc"},
        {L"Ctrl+PgDn", {kHotKeyCtrl, 0x22}, L"Ctrl+PageDown"},
        {L"Ctrl+Alt+Num7", {kHotKeyCtrl | kHotKeyAlt, 0x67}, L"Ctrl+Alt+Num7"},
        {L"Shift+F3", {kHotKeyShift, 0x72}, L"Shift+F3"},
        {L"Shift+Home", {kHotKeyShift, 0x24}, L"Shift+Home"},
        {L"none", {}, L"none"},
        {L" NONE ", {}, L"none"},
    };
    for (const Case& c : cases) {
        const auto parsed = core::ParseHotKey(c.text);
        ASSERT_TRUE(parsed.has_value()) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(*parsed, c.hotKey) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(core::HotKeyText(*parsed), c.written);
        // What is written reads back as the same combination.
        EXPECT_EQ(core::ParseHotKey(core::HotKeyText(*parsed)), parsed);
    }
}

TEST(HotKeyText, RefusesWhatIsNoCombination) {
    // Refused: unknown, repeated or trailing modifiers; two keys; F0, F25 or a leading zero;
    // non-ASCII keys; Shift alone with a letter, digit or Space; bare keys other than function
    // keys; trailing junk; and "none" combined with anything.
    const std::wstring_view refused[] = {
        L"", L"   ", L"X", L"Ctrl", L"Ctrl+", L"+X", L"Ctrl++X", L"Ctrl+Ctrl+X", L"Ctrl+X+Y", L"Ctrl+X+Shift",
        L"Hyper+X", L"Ctrl+F0", L"Ctrl+F25", L"Ctrl+F01", L"Ctrl+XY", L"Ctrl+é", L"Ctrl+？", L"Shift+A",
        L"Shift+1", L"Shift+Space", L"Space", L"Enter", L"5", L"Ctrl+Shift+X;", L"nonex", L"Ctrl+none",
    };
    for (const std::wstring_view text : refused)
        EXPECT_FALSE(core::ParseHotKey(text).has_value()) << testing::PrintToString(std::wstring(text));
}

TEST(HotKeyText, TheSystemsHotKeyControl) {
    // Low byte the key, then HOTKEYF_SHIFT 1, HOTKEYF_CONTROL 2, HOTKEYF_ALT 4.
    struct Case {
        std::uint16_t packed;
        HotKey hotKey;
    };
    const Case cases[] = {
        {0x0358, {kHotKeyCtrl | kHotKeyShift, 'X'}},
        {0x0651, {kHotKeyCtrl | kHotKeyAlt, 'Q'}},
        {0x0470, {kHotKeyAlt, 0x70}},
        {0x0000, {}},
    };
    for (const Case& c : cases) {
        // Worked case: 0x0651 has high byte 6, which is CONTROL 2 plus ALT 4, and low byte 0x51
        // 'Q'. The unnumbered 0x0A21 check below has high byte 8 plus 2, and only Ctrl survives.
        EXPECT_EQ(core::FromHotKeyControl(c.packed), c.hotKey) << c.packed;
        EXPECT_EQ(core::ToHotKeyControl(c.hotKey), c.packed) << c.packed;
    }
    // The control has no Win key.
    EXPECT_FALSE(core::ToHotKeyControl({kHotKeyWin | kHotKeyShift, 'Z'}).has_value());
    // The extended-key flag (8) adds no modifier.
    EXPECT_EQ(core::FromHotKeyControl(0x0A21), (HotKey{kHotKeyCtrl, 0x21}));
}

TEST(HotKeyText, AlternativesAreValidDistinctAndNotTheTakenOne) {
    // The empty HotKey is among the taken values, so alternatives must be offered even when
    // nothing is set.
    for (const HotKey taken : {core::kDefaultHotKey, HotKey{kHotKeyAlt, 0x70}, HotKey{kHotKeyCtrl | kHotKeyAlt, 'Q'},
                               HotKey{}}) {
        const auto offered = core::HotKeyAlternatives(taken);
        ASSERT_GE(offered.size(), 6u);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            EXPECT_NE(offered[i], taken);
            // On failure the message streams the text length, not the text itself.
            EXPECT_EQ(core::ParseHotKey(core::HotKeyText(offered[i])), offered[i]) << core::HotKeyText(offered[i]).size();
            EXPECT_EQ(std::count(offered.begin(), offered.end(), offered[i]), 1);
        }
    }
    // The same key with other modifiers comes first.
    EXPECT_EQ(core::HotKeyAlternatives(core::kDefaultHotKey).front(), (HotKey{kHotKeyCtrl | kHotKeyAlt, 'X'}));
}

}  // namespace
