// The generated tables behind the pinyin initials (scripts/pinyin-table.py writes their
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

}  // namespace core
