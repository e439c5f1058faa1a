// The generated tables behind the pinyin initials and syllables (scripts/pinyin-table.py writes their
// source at build time).
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// One letter a..z, or '-' when no reading is known, per code point from
// kPinyinInitialsFirst on: the initial of the character's common reading.
extern const char32_t kPinyinInitialsFirst;
extern const std::size_t kPinyinInitialsCount;
extern const char kPinyinInitials[];

// The characters whose readings start with different letters, as offsets from
// kPinyinInitialsFirst in ascending order, and the set of all their initials (bit 0 = a).
extern const std::size_t kPinyinExtraCount;
extern const std::uint16_t kPinyinExtraCodes[];
extern const std::uint32_t kPinyinExtraMasks[];

// Every toneless syllable (lower case, ü as v, NUL-padded), sorted; and per code point
// from kPinyinInitialsFirst on, the syllables of all its readings, common first: those of
// code point c are kPinyinReadings[kPinyinReadingStart[i]] up to
// kPinyinReadingStart[i + 1], i = c - kPinyinInitialsFirst.
extern const std::size_t kPinyinSyllableCount;
extern const char kPinyinSyllables[][8];
extern const std::uint16_t kPinyinReadingStart[];
extern const std::uint16_t kPinyinReadings[];

}  // namespace core
