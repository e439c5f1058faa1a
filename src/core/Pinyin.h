// Pinyin of Chinese characters, so captions can be found by typing it (记事本 by "jsb"
// or "jishiben"). Covers the unified ideographs and extension A (U+3400..U+9FFF).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

// The initial letter (a..z, lower case) of the character's common reading; 0 for
// anything that is not a covered Chinese character. zh, ch and sh give z, c and s.
char PinyinInitial(char32_t c);

// The initials of all the character's readings as a set: bit 0 for a, bit 25 for z. 行
// (xing, hang) gives x and h, so 命令行 is found by "mlh" and by "mlx". 0 where
// PinyinInitial gives 0.
std::uint32_t PinyinInitialSet(char32_t c);

// The syllables of all the character's readings, without tones, ü written v as it is
// typed, the common reading first: 乐 gives "le", "yue"; 女 gives "nv". Empty where
// PinyinInitial gives 0. Each is an identifier for PinyinSyllable.
std::span<const std::uint16_t> PinyinReadings(char32_t c);
std::string_view PinyinSyllable(std::uint16_t id);

// The code points of a wide text: UTF-16 where wchar_t is 16 bits (a lone surrogate
// stays as it is), UTF-32 elsewhere.
std::u32string CodePoints(std::wstring_view text);

}  // namespace core
