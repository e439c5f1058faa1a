/*
 * Looks up a code point's pinyin in the generated tables, each indexed by its offset from
 * kPinyinInitialsFirst. PinyinInitial checks the range and turns the table's '-' entries into 0,
 * and the other lookups call it first, so any code point it turns away gives 0 or an empty result.
 * CodePoints turns wide text into the code points these lookups take.
 */
#include "core/Pinyin.h"

#include <algorithm>

#include "core/PinyinTable.h"

namespace core {

char PinyinInitial(char32_t c) {
    if (c < kPinyinInitialsFirst) return 0;
    const std::size_t index = c - kPinyinInitialsFirst;
    if (index >= kPinyinInitialsCount) return 0;
    const char letter = kPinyinInitials[index];
    return letter >= 'a' && letter <= 'z' ? letter : 0;
}

std::uint32_t PinyinInitialSet(char32_t c) {
    const char letter = PinyinInitial(c);
    if (letter == 0) return 0;
    const auto offset = static_cast<std::uint16_t>(c - kPinyinInitialsFirst);
    const std::uint16_t* end = kPinyinExtraCodes + kPinyinExtraCount;
    const std::uint16_t* at = std::lower_bound(kPinyinExtraCodes, end, offset);
    // Only characters whose readings have several initials are listed, sorted, so a binary search
    // finds them; every other character gets the single bit of its letter, so c gives 1 << 2 = 4.
    if (at != end && *at == offset) return kPinyinExtraMasks[at - kPinyinExtraCodes];
    return std::uint32_t{1} << (letter - 'a');
}

std::span<const std::uint16_t> PinyinReadings(char32_t c) {
    if (PinyinInitial(c) == 0) return {};
    const std::size_t index = c - kPinyinInitialsFirst;
    const std::uint16_t first = kPinyinReadingStart[index], end = kPinyinReadingStart[index + 1];
    return {kPinyinReadings + first, static_cast<std::size_t>(end - first)};
}

std::string_view PinyinSyllable(std::uint16_t id) {
    if (id >= kPinyinSyllableCount) return {};
    return std::string_view(kPinyinSyllables[id]);
}

std::u32string CodePoints(std::wstring_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the
                    // low unit is skipped.
                    out.push_back(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace core
