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
    LeadingInitials = 1,   // the query spells the initials from the caption's first word
    InnerInitials = 2,     // ... or from a later word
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

    // At most kMaxFindResults hits, best rank first, ties in catalogue order. A query of
    // blanks only finds nothing.
    std::vector<FindHit> Find(std::wstring_view query) const;

    const std::vector<CatalogueEntry>& Entries() const { return entries_; }

private:
    // A word of the caption (its first letter) or one Chinese character (the initials
    // of its readings, and the character itself, so mixed queries such as "记sb" match).
    struct Initial {
        std::uint32_t letters;  // bit 0 = a; 0 for a word that starts with a digit
        char32_t character;     // the character, or the folded first letter of the word
    };
    struct Keys {
        std::u32string caption, tooltip, fileName;
        std::vector<Initial> initials;
    };
    static Keys KeysOf(const LaunchEntry& e);
    static bool InitialsMatchAt(const std::vector<Initial>& initials, std::size_t start,
                                std::u32string_view query);

    std::vector<CatalogueEntry> entries_;
    std::vector<Keys> keys_;
};

}  // namespace core
