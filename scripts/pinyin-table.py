#!/usr/bin/env python3
"""Generates the pinyin tables that the find box uses for Chinese captions.

Output: a C++ source with these tables for the code points U+3400..U+9FFF:
- kPinyinInitials: one letter (a..z) per code point, the initial of its common reading,
  or '-' when none is known;
- kPinyinExtraCodes / kPinyinExtraMasks: for the characters whose readings start with
  different letters (行 xing/hang, 长 chang/zhang), sorted by code point, the set of all
  their initials as a bit mask (bit 0 = a). A caption such as 命令行 ("mlh") needs them.
- kPinyinSyllables: every toneless syllable that occurs (ü written v, as typed: "lv");
  kPinyinReadingStart / kPinyinReadings: per code point, the syllables of all its readings
  (common first), so "jishiben" finds 记事本 and "yinyue" 音乐 (乐 is le and yue).

Sources:
- The first level of GB2312 (3,755 common characters, codes B0A1..D7F9) is ordered by
  pinyin, so 23 boundary codes give the initial of each of them. For a character with
  several readings this is the reading the character is filed under, the common one.
- Every other character takes the first (most common) reading in the pinyin dictionary of
  Debian's golang-github-mozillazg-go-pinyin-dev (MIT licence; data from the pinyin-data
  project), given as the second argument; so do the other readings of every character.

Run: pinyin-table.py OUTPUT.cpp pinyin_dict.go
"""
import re
import sys
import unicodedata

FIRST, LAST = 0x3400, 0x9FFF

# The first GB2312 code of each initial's run; the first level ends at D7F9. No syllable
# starts with i, u or v.
BOUNDARIES = [
    (0xB0A1, "a"), (0xB0C5, "b"), (0xB2C1, "c"), (0xB4EE, "d"), (0xB6EA, "e"), (0xB7A2, "f"),
    (0xB8C1, "g"), (0xB9FE, "h"), (0xBBF7, "j"), (0xBFA6, "k"), (0xC0AC, "l"), (0xC2E8, "m"),
    (0xC4C3, "n"), (0xC5B6, "o"), (0xC5BE, "p"), (0xC6DA, "q"), (0xC8BB, "r"), (0xC8F6, "s"),
    (0xCBFA, "t"), (0xCDDA, "w"), (0xCEF4, "x"), (0xD1B9, "y"), (0xD4D1, "z"),
]
LEVEL_ONE_END = 0xD7F9


def level_one_initial(ch):
    try:
        b = ch.encode("gb2312")
    except UnicodeEncodeError:
        return None
    if len(b) != 2:
        return None
    code = b[0] << 8 | b[1]
    if not BOUNDARIES[0][0] <= code <= LEVEL_ONE_END:
        return None
    initial = None
    for start, letter in BOUNDARIES:
        if code >= start:
            initial = letter
    return initial


def reading_initial(reading):
    # Tone marks come off with the decomposition: "ǎ" -> "a".
    for c in unicodedata.normalize("NFD", reading):
        if "a" <= c <= "z":
            return c
    return None


def toneless(reading):
    # Tone marks come off with the decomposition; u with a diaeresis is typed v.
    out = ""
    for c in unicodedata.normalize("NFD", reading):
        if c == "\u0308" and out.endswith("u"):
            out = out[:-1] + "v"
        elif "a" <= c <= "z":
            out += c
    return out


def syllables_of(cp, readings, initial):
    found = []
    for r in readings.get(cp, []):
        t = toneless(r)
        if t and t not in found:
            found.append(t)
    # The reading the initials table calls common comes first here too.
    for i, t in enumerate(found):
        if initial and t[0] == initial:
            found.insert(0, found.pop(i))
            break
    return found


def dictionary_readings(path):
    readings = {}
    entry = re.compile(r"^\s*0x([0-9A-Fa-f]+):\s*\"([^\"]*)\"")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = entry.match(line)
            if m:
                readings[int(m.group(1), 16)] = [r.strip() for r in m.group(2).split(",") if r.strip()]
    return readings


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    output = sys.argv[1]
    readings = dictionary_readings(sys.argv[2])
    if len(readings) < 20000:
        raise SystemExit(f"{sys.argv[2]}: only {len(readings)} entries read; not the pinyin dictionary?")

    letters = []
    extras = []
    per_code = []
    disagreements = 0
    for cp in range(FIRST, LAST + 1):
        ch = chr(cp)
        initial = level_one_initial(ch)
        known = [i for i in (reading_initial(r) for r in readings.get(cp, [])) if i]
        if initial is not None:
            if known and initial not in known:
                disagreements += 1
        elif known:
            initial = known[0]
        letters.append(initial or "-")
        per_code.append(syllables_of(cp, readings, initial))
        every = set(known) | ({initial} if initial else set())
        if len(every) > 1:
            extras.append((cp - FIRST, sum(1 << (ord(c) - ord("a")) for c in every)))
    # The two sources must agree on the common characters; many disagreements would mean
    # a wrong boundary or a misread dictionary.
    if disagreements > 20:
        raise SystemExit(f"{disagreements} first-level characters disagree with the dictionary")

    text = "".join(letters)
    lines = [text[i:i + 96] for i in range(0, len(text), 96)]
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("// Generated by scripts/pinyin-table.py; do not edit.\n")
        f.write('#include "core/PinyinTable.h"\n\nnamespace core {\n\n')
        f.write(f"const char32_t kPinyinInitialsFirst = 0x{FIRST:X};\n")
        f.write(f"const std::size_t kPinyinInitialsCount = {len(text)};\n")
        f.write("const char kPinyinInitials[] =\n")
        for line in lines:
            f.write(f'    "{line}"\n')
        f.write(";\n")
        f.write(f"const std::size_t kPinyinExtraCount = {len(extras)};\n")
        f.write("const std::uint16_t kPinyinExtraCodes[] = {\n")
        for i in range(0, len(extras), 12):
            f.write("    " + ", ".join(f"0x{c:04X}" for c, _ in extras[i:i + 12]) + ",\n")
        f.write("};\nconst std::uint32_t kPinyinExtraMasks[] = {\n")
        for i in range(0, len(extras), 8):
            f.write("    " + ", ".join(f"0x{m:07X}" for _, m in extras[i:i + 8]) + ",\n")
        f.write("};\n")
        write_syllables(f, per_code)
        f.write("\n}  // namespace core\n")
    covered = sum(1 for c in text if c != "-")
    print(f"pinyin table: {covered} of {len(text)} code points, {len(extras)} with several initials, "
          f"{disagreements} first-level disagreements")


def write_syllables(f, per_code):
    syllables = sorted({s for found in per_code for s in found})
    if len(syllables) > 1000 or max(len(s) for s in syllables) >= 8:
        raise SystemExit(f"{len(syllables)} syllables: not toneless pinyin?")
    ids = {s: i for i, s in enumerate(syllables)}
    starts, flat = [], []
    for found in per_code:
        starts.append(len(flat))
        flat.extend(ids[s] for s in found)
    starts.append(len(flat))
    if len(flat) > 0xFFFF:
        raise SystemExit(f"{len(flat)} readings do not fit the 16-bit index")
    f.write(f"const std::size_t kPinyinSyllableCount = {len(syllables)};\n")
    f.write("const char kPinyinSyllables[][8] = {\n")
    for i in range(0, len(syllables), 12):
        f.write("    " + ", ".join(f'"{s}"' for s in syllables[i:i + 12]) + ",\n")
    f.write("};\nconst std::uint16_t kPinyinReadingStart[] = {\n")
    for i in range(0, len(starts), 16):
        f.write("    " + ", ".join(str(v) for v in starts[i:i + 16]) + ",\n")
    f.write("};\nconst std::uint16_t kPinyinReadings[] = {\n")
    for i in range(0, len(flat), 16):
        f.write("    " + ", ".join(str(v) for v in flat[i:i + 16]) + ",\n")
    f.write("};\n")
    size = len(syllables) * 8 + len(starts) * 2 + len(flat) * 2
    print(f"pinyin syllables: {len(syllables)} syllables, {len(flat)} readings of {len(per_code)} code points, "
          f"{size} bytes")


if __name__ == "__main__":
    main()
