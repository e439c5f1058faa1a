// Finding launcher entries by typing: over every category's entries already in memory,
// best matches first. Reads no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListText.h"

namespace core {

// One shown entry of the catalogue and where it lives.
struct CatalogueEntry {
    int category = 0;             // 1-based, as in run<k>.ini
    int button = 0;               // 0..23 within its category
    std::wstring categoryCaption;  // from ItemList.ini
    LaunchEntry entry;
};

// Every entry of every category in catalogue order: category 1 first, buttons in order.
// runText element k is the text of run<k>.ini; element 0 is not read.
std::vector<CatalogueEntry> CatalogueEntries(std::wstring_view itemListText,
                                             std::span<const std::wstring> runText);

// The file name part of a path: after the last "\" or "/".
std::wstring_view FileNamePart(std::wstring_view path);

// Text as the find box compares it: Latin letters in lower case (ASCII, Latin-1 and the
// full-width forms an input method types), full-width ASCII as ASCII, the ideographic
// blank as a blank.
char32_t FoldForFind(char32_t c);

// How an entry matched; lower is better.
enum class FindRank {
    CaptionPrefix = 0,     // the caption starts with the query
    LeadingInitials = 1,   // the query spells the caption from its first word: each Chinese
                           // character by its pinyin or initial (or as itself), each Latin
                           // word whole or by its first letter, the last one possibly cut
    InnerInitials = 2,     // ... or from a later word or character
    Substring = 3,         // the caption, tooltip or file name holds the query
};

struct FindHit {
    std::size_t entry;  // index into the entries the index was built from
    FindRank rank;
};

inline constexpr std::size_t kMaxFindResults = 24;

class FindIndex {
public:
    explicit FindIndex(std::vector<CatalogueEntry> entries);

    // At most kMaxFindResults hits, best rank first. Ties go by `preference` (one value
    // per entry, higher first: how much the user starts it), then catalogue order; an
    // empty `preference` leaves them in catalogue order. A query of blanks only finds
    // nothing.
    std::vector<FindHit> Find(std::wstring_view query, std::span<const double> preference = {}) const;

    const std::vector<CatalogueEntry>& Entries() const { return entries_; }

private:
    // Where a spelling may start and what it may consume there: a word of Latin letters or
    // digits (whole, by its first letter, or cut short at the end of the query), or one
    // Chinese character (the syllable of any reading, its initial, or the character
    // itself, so mixed queries such as "记sb" and "qq音乐" match).
    struct Unit {
        std::uint32_t letters;           // initials, bit 0 = a; 0 for a word of digits
        char32_t character;              // the character, or the folded first letter of the word
        const std::uint16_t* readings;   // a character's syllables (PinyinReadings), else null
        std::uint16_t readingCount;
        std::uint16_t wordLength;        // a word's length in the folded caption
        std::uint32_t wordStart;         // ... and where it starts in the shared text
    };
    // An entry's keys, in storage shared by all entries (one pass over 24,000 entries
    // reads memory in order): its folded caption, tooltip and file name one after another
    // (apart by a null), its units, and masks of what it could match: bit c % 64 for
    // every code point of its texts, and for those and every letter its units can spell.
    // A query with a code point outside a mask cannot match that way.
    struct Keys {
        std::uint64_t textMask, mask;
        std::uint32_t textStart, captionLength, tooltipLength, textLength;
        std::uint32_t unitStart, unitCount;
    };
    void AddKeys(const LaunchEntry& e);
    std::u32string_view Caption(const Keys& k) const { return std::u32string_view(text_).substr(k.textStart, k.captionLength); }
    std::u32string_view Texts(const Keys& k) const { return std::u32string_view(text_).substr(k.textStart, k.textLength); }
    // Whether the caption, the tooltip or the file name holds the query.
    bool HoldsText(const Keys& k, std::u32string_view query) const;
    // Whether the query spells the caption from unit `start` on.
    bool SpellsFrom(const Keys& keys, std::size_t start, std::u32string_view query) const;

    std::vector<CatalogueEntry> entries_;
    std::vector<Keys> keys_;
    std::u32string text_;
    std::vector<Unit> units_;
};

}  // namespace core
