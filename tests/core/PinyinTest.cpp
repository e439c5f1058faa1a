/*
 * Checks the Chinese-character tables. PinyinInitial gives the letter of the common reading, or 0
 * for a code point outside them. PinyinInitialSet gives a bit per letter, bit (letter - 'a'), for
 * all readings. PinyinReadings gives syllable ids, common one first, which PinyinSyllable turns
 * into toneless text. Sweeps over U+3400 to U+9FFF require these to agree for every code point.
 * CodePoints joins UTF-16 surrogate pairs.
 */
#include "core/Pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using core::PinyinInitial;

struct InitialCase {
    char32_t c;
    char initial;
};

// Shows the code point in decimal after "U+", so U+3400 prints as U+13312.
std::string Show(char32_t c) { return "U+" + std::to_string(static_cast<unsigned long>(c)); }

TEST(Pinyin, CommonCharactersOfLaunchers) {
    const InitialCase cases[] = {
        {U'记', 'j'}, {U'事', 's'}, {U'本', 'b'}, {U'注', 'z'}, {U'册', 'c'}, {U'表', 'b'},
        {U'命', 'm'}, {U'令', 'l'}, {U'行', 'x'}, {U'中', 'z'}, {U'成', 'c'}, {U'是', 's'},
        {U'长', 'c'}, {U'重', 'z'}, {U'乐', 'l'}, {U'银', 'y'}, {U'音', 'y'}, {U'画', 'h'},
        {U'图', 't'}, {U'计', 'j'}, {U'算', 's'}, {U'器', 'q'}, {U'管', 'g'}, {U'理', 'l'},
    };
    for (const InitialCase& c : cases) EXPECT_EQ(PinyinInitial(c.c), c.initial) << Show(c.c);
}

// Each initial's first and last character in the pinyin-ordered first level of GB2312:
// a wrong boundary moves one of them into its neighbour's letter.
TEST(Pinyin, EveryBoundaryOfTheCommonCharacters) {
    const InitialCase cases[] = {
        {U'啊', 'a'}, {U'澳', 'a'}, {U'芭', 'b'}, {U'怖', 'b'}, {U'擦', 'c'}, {U'错', 'c'}, {U'搭', 'd'},
        {U'堕', 'd'}, {U'蛾', 'e'}, {U'贰', 'e'}, {U'发', 'f'}, {U'咐', 'f'}, {U'噶', 'g'}, {U'过', 'g'},
        {U'哈', 'h'}, {U'祸', 'h'}, {U'击', 'j'}, {U'骏', 'j'}, {U'喀', 'k'}, {U'阔', 'k'}, {U'垃', 'l'},
        {U'络', 'l'}, {U'妈', 'm'}, {U'穆', 'm'}, {U'拿', 'n'}, {U'诺', 'n'}, {U'哦', 'o'}, {U'沤', 'o'},
        {U'啪', 'p'}, {U'瀑', 'p'}, {U'期', 'q'}, {U'群', 'q'}, {U'然', 'r'}, {U'弱', 'r'}, {U'撒', 's'},
        {U'所', 's'}, {U'塌', 't'}, {U'唾', 't'}, {U'挖', 'w'}, {U'误', 'w'}, {U'昔', 'x'}, {U'迅', 'x'},
        {U'压', 'y'}, {U'孕', 'y'}, {U'匝', 'z'}, {U'座', 'z'},
    };
    for (const InitialCase& c : cases) EXPECT_EQ(PinyinInitial(c.c), c.initial) << Show(c.c);
}

TEST(Pinyin, CharactersBeyondTheCommonOnesComeFromTheDictionary) {
    const InitialCase cases[] = {
        {U'鑫', 'x'}, {U'琪', 'q'}, {U'淼', 'm'},    // second level of GB2312
        {U'玥', 'y'}, {U'喆', 'z'}, {U'\u3400', 'q'},  // outside GB2312; U+3400 is extension A
    };
    for (const InitialCase& c : cases) EXPECT_EQ(PinyinInitial(c.c), c.initial) << Show(c.c);
}

TEST(Pinyin, NoInitialForWhatIsNotAChineseCharacter) {
    // 0x33FF is just before extension A, 0xA000 is just after the unified block's end at 0x9FFF,
    // and 0x20000 is the first code point of extension B. All of them must have no initial.
    const char32_t none[] = {U'a', U'Z', U'1', U' ', U'。', U'，', U'あ', U'ア', U'한',
                             0x33FF, 0xA000, 0xFFFF, 0x20000, 0x10FFFF, 0};
    for (const char32_t c : none) EXPECT_EQ(PinyinInitial(c), 0) << Show(c);
}

TEST(Pinyin, EveryReadingsInitialIsInTheSet) {
    // Sets bit (letter - 'a') for each letter. For example, "xh" gives 1 << 23 | 1 << 7 =
    // 0x800080.
    constexpr auto bits = [](const char* letters) {
        std::uint32_t mask = 0;
        for (; *letters; ++letters) mask |= std::uint32_t{1} << (*letters - 'a');
        return mask;
    };
    struct SetCase {
        char32_t c;
        std::uint32_t set;
    };
    const SetCase cases[] = {
        {U'行', bits("xh")}, {U'长', bits("cz")}, {U'乐', bits("ly")}, {U'令', bits("l")},
        {U'记', bits("j")},  {U'银', bits("y")},  {U'鑫', bits("x")},  {U'a', 0},
        {U'。', 0},          {0x20000, 0},
    };
    for (const SetCase& c : cases) EXPECT_EQ(core::PinyinInitialSet(c.c), c.set) << Show(c.c);
    // The common reading is always one of them.
    for (char32_t c = 0x3400; c <= 0x9FFF; ++c) {
        const char letter = PinyinInitial(c);
        if (letter == 0) {
            ASSERT_EQ(core::PinyinInitialSet(c), 0u) << Show(c);
        } else {
            ASSERT_NE(core::PinyinInitialSet(c) & (std::uint32_t{1} << (letter - 'a')), 0u) << Show(c);
            // Below 1 << 26, so no bit lies past z.
            ASSERT_LT(core::PinyinInitialSet(c), std::uint32_t{1} << 26) << Show(c);
        }
    }
}

std::vector<std::string> Syllables(char32_t c) {
    std::vector<std::string> out;
    // Turns each reading id of the character into its syllable text.
    for (const std::uint16_t id : core::PinyinReadings(c)) out.emplace_back(core::PinyinSyllable(id));
    return out;
}

TEST(Pinyin, ReadingsWithoutTonesCommonFirst) {
    // The first reading, and others the character must have besides.
    struct ReadingCase {
        char32_t c;
        std::string first;
        std::vector<std::string> others;
    };
    const ReadingCase cases[] = {
        {U'记', "ji", {}},      {U'本', "ben", {}},      {U'音', "yin", {}},         {U'乐', "le", {"yue"}},
        {U'女', "nv", {}},      {U'绿', "lv", {"lu"}},   {U'行', "xing", {"hang"}},  {U'长', "chang", {"zhang"}},
        {U'重', "zhong", {"chong"}}, {U'事', "shi", {}}, {U'鑫', "xin", {}},          {U'㐀', "qiu", {}},
    };
    for (const ReadingCase& c : cases) {
        const auto readings = Syllables(c.c);
        ASSERT_FALSE(readings.empty()) << Show(c.c);
        EXPECT_EQ(readings.front(), c.first) << Show(c.c);
        for (const std::string& other : c.others)
            EXPECT_NE(std::find(readings.begin(), readings.end(), other), readings.end()) << Show(c.c) << " " << other;
    }
    EXPECT_EQ(Syllables(U'记').size(), 1u);
    for (const char32_t none : {U'a', U'。', U'あ', char32_t{0x20000}}) EXPECT_TRUE(Syllables(none).empty()) << Show(none);
    // Across the table: plain lower-case syllables, the first with the character's initial.
    for (char32_t c = 0x3400; c <= 0x9FFF; ++c) {
        const auto readings = Syllables(c);
        if (PinyinInitial(c) == 0) {
            ASSERT_TRUE(readings.empty()) << Show(c);
            continue;
        }
        ASSERT_FALSE(readings.empty()) << Show(c);
        for (const std::string& r : readings) {
            ASSERT_FALSE(r.empty()) << Show(c);
            ASSERT_EQ(r.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << Show(c) << " " << r;
            ASSERT_NE(core::PinyinInitialSet(c) & (std::uint32_t{1} << (r[0] - 'a')), 0u) << Show(c) << " " << r;
        }
        // The common reading must begin with the initial that PinyinInitial returns.
        ASSERT_EQ(readings.front()[0], PinyinInitial(c)) << Show(c);
    }
    // An id with no syllable gives an empty string.
    EXPECT_TRUE(core::PinyinSyllable(0xFFFF).empty());
}

TEST(Pinyin, CodePointsJoinSurrogatePairs) {
    EXPECT_EQ(core::CodePoints(L"记a"), std::u32string(U"记a"));
    // U+20BB7 is a pair in UTF-16 and one unit in UTF-32: either way one code point.
    EXPECT_EQ(core::CodePoints(L"\U00020BB7x"), std::u32string(U"\U00020BB7x"));
    // Only where wchar_t is 16 bits: unpaired surrogates are kept as their own code points, not
    // dropped or joined across the x.
    if constexpr (sizeof(wchar_t) == 2) {
        const wchar_t lone[] = {0xD842, L'x', 0xDFB7, 0};
        EXPECT_EQ(core::CodePoints(lone), (std::u32string{0xD842, U'x', 0xDFB7}));
    }
    EXPECT_TRUE(core::CodePoints(L"").empty());
}

}  // namespace
