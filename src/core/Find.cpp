#include "core/Find.h"

#include <algorithm>
#include <iterator>

#include "core/Pinyin.h"

namespace core {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsAsciiUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool IsAsciiLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters and digits that make up words of Latin script (before folding).
bool IsWordChar(char32_t c) {
    const char32_t f = FoldForFind(c);
    return IsAsciiLower(f) || IsDigit(f) || (f >= 0xC0 && f <= 0x24F && f != 0xD7 && f != 0xF7);
}

bool IsUpperCase(char32_t c) {
    return IsAsciiUpper(c) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

std::u32string Folded(std::wstring_view text) {
    std::u32string out = CodePoints(text);
    for (char32_t& c : out) c = FoldForFind(c);
    return out;
}

}  // namespace

std::vector<CatalogueEntry> CatalogueEntries(std::wstring_view itemListText,
                                             std::span<const std::wstring> runText) {
    std::vector<CatalogueEntry> out;
    const std::vector<std::wstring_view> categoryLines = SplitLines(itemListText);
    for (std::size_t k = 1; k < runText.size(); ++k) {
        // Line k of ItemList.ini describes category k; line 0 holds the count.
        const std::wstring caption(k < categoryLines.size() ? Field(categoryLines[k], 0) : std::wstring_view());
        const auto entries = LaunchEntries(runText[k]);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i]) continue;
            out.push_back({static_cast<int>(k), static_cast<int>(i), caption, *entries[i]});
        }
    }
    return out;
}

std::wstring_view FileNamePart(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

char32_t FoldForFind(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFF01 - 0x21;  // full-width ASCII
    if (c == 0x3000) return U' ';
    if (IsAsciiUpper(c)) return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

FindIndex::FindIndex(std::vector<CatalogueEntry> entries) : entries_(std::move(entries)) {
    keys_.reserve(entries_.size());
    for (const CatalogueEntry& e : entries_) AddKeys(e.entry);
}

namespace {

std::uint64_t MaskBit(char32_t c) { return std::uint64_t{1} << (c & 63); }

}  // namespace

void FindIndex::AddKeys(const LaunchEntry& e) {
    Keys keys{};
    keys.textStart = static_cast<std::uint32_t>(text_.size());
    text_ += Folded(e.caption);
    keys.captionLength = static_cast<std::uint32_t>(text_.size() - keys.textStart);
    text_ += U'\0';
    text_ += Folded(e.tooltip);
    keys.tooltipLength = static_cast<std::uint32_t>(text_.size() - keys.textStart - keys.captionLength - 1);
    text_ += U'\0';
    text_ += Folded(FileNamePart(e.path));
    keys.textLength = static_cast<std::uint32_t>(text_.size() - keys.textStart);
    for (std::size_t i = keys.textStart; i < text_.size(); ++i) keys.textMask |= MaskBit(text_[i]);
    keys.mask = keys.textMask;
    keys.unitStart = static_cast<std::uint32_t>(units_.size());

    const std::u32string points = CodePoints(e.caption);
    bool inWord = false;
    char32_t previous = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (IsCjk(c)) {
            const auto readings = PinyinReadings(c);
            units_.push_back({PinyinInitialSet(c), c, readings.data(), static_cast<std::uint16_t>(readings.size()), 0, 0});
            for (const std::uint16_t r : readings)
                for (const char letter : PinyinSyllable(r)) keys.mask |= MaskBit(static_cast<char32_t>(letter));
            for (char32_t letter = U'a'; letter <= U'z'; ++letter)
                if (units_.back().letters & (std::uint32_t{1} << (letter - U'a'))) keys.mask |= MaskBit(letter);
            inWord = false;
        } else if (IsWordChar(c)) {
            // A capital after a small letter starts a word too: "PowerPoint" is "pp".
            const bool camel = inWord && IsUpperCase(c) && !IsUpperCase(previous) && !IsDigit(FoldForFind(previous));
            if (!inWord || camel) {
                const char32_t f = FoldForFind(c);
                units_.push_back({IsAsciiLower(f) ? std::uint32_t{1} << (f - U'a') : 0, f, nullptr, 0, 0,
                                  static_cast<std::uint32_t>(keys.textStart + i)});
            }
            Unit& word = units_.back();
            if (word.wordLength < 0xFFFF) ++word.wordLength;
            inWord = true;
        } else {
            inWord = false;
        }
        previous = c;
    }
    keys.unitCount = static_cast<std::uint32_t>(units_.size() - keys.unitStart);
    keys_.push_back(keys);
}

namespace {

// How many code points of `text` and `query` agree from their starts.
std::size_t CommonLength(std::string_view text, std::u32string_view query) {
    std::size_t n = 0;
    while (n < text.size() && n < query.size() && static_cast<char32_t>(text[n]) == query[n]) ++n;
    return n;
}

std::size_t CommonLength(std::u32string_view text, std::u32string_view query) {
    std::size_t n = 0;
    while (n < text.size() && n < query.size() && text[n] == query[n]) ++n;
    return n;
}

// Queries longer than this are matched as text only: the spelling keeps the query
// positions it can reach as bits of one word.
constexpr std::size_t kMaxSpelledQuery = 63;

bool IsTwoLetterInitial(std::string_view syllable) {
    return syllable.size() > 2 && syllable[1] == 'h' && (syllable[0] == 'z' || syllable[0] == 'c' || syllable[0] == 's');
}

}  // namespace

bool FindIndex::SpellsFrom(const Keys& keys, std::size_t start, std::u32string_view query) const {
    if (query.empty() || query.size() > kMaxSpelledQuery) return false;
    const std::size_t length = query.size();
    // Bit p: the units so far can consume exactly the first p code points of the query.
    // Every way of consuming is kept at once, so no case needs to be tried twice.
    std::uint64_t reach = 1;
    for (std::size_t u = start; u < keys.unitCount && reach != 0; ++u) {
        const Unit& unit = units_[keys.unitStart + u];
        std::uint64_t next = 0;
        for (std::size_t pos = 0; pos < length; ++pos) {
            if ((reach & (std::uint64_t{1} << pos)) == 0) continue;
            const std::u32string_view rest = query.substr(pos);
            bool ends = false;
            const auto consume = [&](std::size_t n) {
                if (pos + n == length) ends = true;
                else next |= std::uint64_t{1} << (pos + n);
            };
            const char32_t head = rest.front();
            if (head == unit.character ||
                (IsAsciiLower(head) && (unit.letters & (std::uint32_t{1} << (head - U'a'))) != 0))
                consume(1);
            if (unit.readings) {
                for (std::uint16_t r = 0; r < unit.readingCount; ++r) {
                    const std::string_view syllable = PinyinSyllable(unit.readings[r]);
                    const std::size_t common = CommonLength(syllable, rest);
                    // The query may end inside the last syllable it spells.
                    if (common == rest.size()) ends = true;
                    else if (common == syllable.size()) consume(common);
                    if (common >= 2 && IsTwoLetterInitial(syllable)) consume(2);
                }
            } else if (unit.wordLength > 0) {
                const std::u32string_view word = std::u32string_view(text_).substr(unit.wordStart, unit.wordLength);
                const std::size_t common = CommonLength(word, rest);
                if (common == rest.size()) ends = true;
                else if (common == word.size()) consume(common);
            }
            if (ends) return true;
        }
        reach = next;
    }
    return false;
}

bool FindIndex::HoldsText(const Keys& k, std::u32string_view query) const {
    const std::u32string_view texts = Texts(k);
    // The three texts are apart by nulls: one search serves unless the query holds one.
    if (query.find(U'\0') == std::u32string_view::npos) return texts.find(query) != std::u32string_view::npos;
    const std::size_t tooltipStart = k.captionLength + 1, fileStart = tooltipStart + k.tooltipLength + 1;
    return texts.substr(0, k.captionLength).find(query) != std::u32string_view::npos ||
           texts.substr(tooltipStart, k.tooltipLength).find(query) != std::u32string_view::npos ||
           texts.substr(fileStart).find(query) != std::u32string_view::npos;
}

std::vector<FindHit> FindIndex::Find(std::wstring_view query, std::span<const double> preference) const {
    std::u32string q = Folded(query);
    const auto notBlank = [](char32_t c) { return c != U' ' && c != U'\t'; };
    const auto first = std::find_if(q.begin(), q.end(), notBlank);
    if (first == q.end()) return {};
    q.erase(q.begin(), first);
    q.erase(std::find_if(q.rbegin(), q.rend(), notBlank).base(), q.end());
    // Initials are typed without blanks between them; "j s b" means "jsb".
    std::u32string packed;
    std::copy_if(q.begin(), q.end(), std::back_inserter(packed), notBlank);

    // A query of Chinese characters only is text, not a spelling: "编辑" inside a caption
    // is a substring match.
    const bool initialsQuery = std::any_of(packed.begin(), packed.end(), [](char32_t c) { return !IsCjk(c); });

    std::uint64_t queryMask = 0;
    for (const char32_t c : packed) queryMask |= MaskBit(c);
    const char32_t head = packed.front();
    const std::uint32_t headLetter = IsAsciiLower(head) ? std::uint32_t{1} << (head - U'a') : 0;

    std::vector<FindHit> hits;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Keys& k = keys_[i];
        if ((queryMask & ~k.mask) != 0) continue;
        const std::u32string_view caption = Caption(k);
        if (caption.starts_with(q)) {
            hits.push_back({i, FindRank::CaptionPrefix});
            continue;
        }
        if (initialsQuery && k.unitCount > 0) {
            // Most units cannot even start the query: a cheap look at the first letter.
            std::size_t start = 0;
            for (; start < k.unitCount; ++start) {
                const Unit& unit = units_[k.unitStart + start];
                if ((head == unit.character || (unit.letters & headLetter) != 0) && SpellsFrom(k, start, packed)) break;
            }
            if (start < k.unitCount) {
                hits.push_back({i, start == 0 ? FindRank::LeadingInitials : FindRank::InnerInitials});
                continue;
            }
        }
        if ((queryMask & ~k.textMask) == 0 && HoldsText(k, q)) hits.push_back({i, FindRank::Substring});
    }
    // Only the first few are shown: they are picked, not the whole list sorted. The entry
    // breaks the last ties, so the order is the catalogue's.
    const bool preferring = preference.size() == keys_.size();
    const auto better = [&](const FindHit& a, const FindHit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (preferring && preference[a.entry] != preference[b.entry]) return preference[a.entry] > preference[b.entry];
        return a.entry < b.entry;
    };
    const std::size_t shown = std::min(hits.size(), kMaxFindResults);
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown), hits.end(), better);
    hits.resize(shown);
    return hits;
}

}  // namespace core
