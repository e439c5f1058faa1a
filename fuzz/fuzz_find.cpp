// Finding entries by typing: over a catalogue of two categories made from the input, any
// query gives at most 24 distinct hits, best rank first, ties in catalogue order, and
// every hit really matches as its rank says.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/Find.h"
#include "core/Pinyin.h"

namespace {

std::u32string Folded(std::wstring_view text) {
    std::u32string out = core::CodePoints(text);
    for (char32_t& c : out) c = core::FoldForFind(c);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::size_t queryLength = input.Byte() % 16;
    const std::wstring text = input.Text();
    const std::wstring query = text.substr(0, queryLength);
    const std::wstring run = text.substr(std::min(queryLength, text.size()));
    // The same text as two categories: every entry is there twice, in catalogue order.
    const std::vector<std::wstring> runs{L"", run, run};
    const core::FindIndex index(core::CatalogueEntries(L"2\r\nA\r\nB", runs));
    const auto hits = index.Find(query);

    FUZZ_CHECK(hits.size() <= core::kMaxFindResults);
    std::set<std::size_t> seen;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        FUZZ_CHECK(hits[i].entry < index.Entries().size());
        FUZZ_CHECK(seen.insert(hits[i].entry).second);
        if (i > 0) {
            FUZZ_CHECK(hits[i - 1].rank <= hits[i].rank);
            if (hits[i - 1].rank == hits[i].rank) FUZZ_CHECK(hits[i - 1].entry < hits[i].entry);
        }
        const core::LaunchEntry& e = index.Entries()[hits[i].entry].entry;
        std::u32string q = Folded(query);
        const auto blank = [](char32_t c) { return c == U' ' || c == U'\t'; };
        while (!q.empty() && blank(q.front())) q.erase(q.begin());
        while (!q.empty() && blank(q.back())) q.pop_back();
        FUZZ_CHECK(!q.empty());
        if (hits[i].rank == core::FindRank::CaptionPrefix) FUZZ_CHECK(Folded(e.caption).starts_with(q));
        if (hits[i].rank == core::FindRank::Substring) {
            FUZZ_CHECK(Folded(e.caption).find(q) != std::u32string::npos ||
                       Folded(e.tooltip).find(q) != std::u32string::npos ||
                       Folded(core::FileNamePart(e.path)).find(q) != std::u32string::npos);
        }
    }
    // An entry whose caption is the query itself is found while there is room.
    if (hits.size() < core::kMaxFindResults) {
        for (std::size_t i = 0; i < index.Entries().size(); ++i) {
            const std::wstring& caption = index.Entries()[i].entry.caption;
            if (caption == query && query.find_first_not_of(L" \t\u3000") != std::wstring::npos &&
                Folded(query).front() != U' ' && Folded(query).back() != U' ')
                FUZZ_CHECK(seen.count(i) == 1);
        }
    }
    return 0;
}
