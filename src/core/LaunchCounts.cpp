/*
 * Keeps a start count and last-start time per launch key in a hash map, ranks keys by that count
 * weighted down by the age of the last start, and writes or reads the table as usage.ini text. Add
 * raises one record and, when the table grows past kMaxEntries, trims it back by rank. Text ranks
 * against the newest start it holds rather than a clock, so the same records always give the same
 * text. FromText rebuilds the map line by line and skips what does not parse. MostUsed orders
 * scores the caller has already computed.
 */
#include "core/LaunchCounts.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/ListText.h"

namespace core {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr wchar_t kUsageSection[] = L"[usage]";

// Digits only, no sign: a number of ours or nothing.
template <typename T>
std::optional<T> Number(std::wstring_view text) {
    // More than 19 digits is refused before copying; 19 digits can still exceed int64_t or
    // uint32_t, which from_chars reports below.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::string ascii;
    for (const wchar_t c : text) {
        // Any sign, blank or other character makes the whole text no number, so the narrowing cast
        // only ever sees '0' to '9'.
        if (c < L'0' || c > L'9') return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    T value{};
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Overflow ("4294967296" as uint32_t) gives result_out_of_range and so nullopt, never a
    // wrapped value.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

// A key the file can hold: the target and the arguments apart at the one line feed, no
// "|" in the target (no file name has one), no other line break.
bool Storable(std::wstring_view key) {
    // A feed at 0 means an empty target and npos means no feed at all; both are refused.
    // "a.exe\n-x" passes, "\n-x" does not.
    const std::size_t feed = key.find(L'\n');
    if (feed == 0 || feed == std::wstring_view::npos) return false;
    // A second feed or any CR would split the entry's line when Text writes it.
    if (key.find_first_of(L"\r\n", feed + 1) != std::wstring_view::npos || key.find(L'\r') != std::wstring_view::npos)
        return false;
    // FromText takes the first "|" after the last start as the target's end, so a bar may appear
    // only in the arguments.
    return key.substr(0, feed).find(L'|') == std::wstring_view::npos;
}

// key points at the map's own key string and stays valid only while records_ is unchanged.
struct Ranked {
    const std::wstring* key;
    LaunchRecord record;
    double score;
};

// Higher score first, then the later start, then the key; keys are unique, so the order is total
// and the sort result never depends on the map's order.
bool Better(const Ranked& a, const Ranked& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.record.lastStart != b.record.lastStart) return a.record.lastStart > b.record.lastStart;
    return *a.key < *b.key;
}

}  // namespace

double LaunchScore(const LaunchRecord& record, std::int64_t now) {
    if (record.count == 0) return 0;
    const std::int64_t age = now - record.lastStart;
    // Example: count 6, last start 10 days before now: 6 × 0.5 = 3. A start after now gives a
    // negative age and counts as within a week.
    const double weight = age <= 7 * kDay ? 1.0 : age <= 30 * kDay ? 0.5 : age <= 90 * kDay ? 0.25 : 0.1;
    return record.count * weight;
}

void LaunchCounts::Add(std::wstring_view key, std::int64_t now) {
    if (!Storable(key)) return;
    // operator[] makes a zero record for a new key, so its first Add gives count 1.
    LaunchRecord& record = records_[std::wstring(key)];
    // Saturates rather than wrapping to 0, which FromText would refuse as no count.
    if (record.count < UINT32_MAX) ++record.count;
    // max keeps the last start from moving back when the clock does.
    record.lastStart = std::max(record.lastStart, now);
    // The map holds at most kMaxEntries + 1 here, so Trim removes one entry.
    if (records_.size() > kMaxEntries) Trim(now);
}

const LaunchRecord* LaunchCounts::Find(std::wstring_view key) const {
    const auto it = records_.find(std::wstring(key));
    return it == records_.end() ? nullptr : &it->second;
}

double LaunchCounts::Score(std::wstring_view key, std::int64_t now) const {
    const LaunchRecord* record = Find(key);
    return record ? LaunchScore(*record, now) : 0;
}

void LaunchCounts::Trim(std::int64_t now) {
    std::vector<Ranked> ranked;
    ranked.reserve(records_.size());
    for (const auto& [key, record] : records_) ranked.push_back({&key, record, LaunchScore(record, now)});
    std::sort(ranked.begin(), ranked.end(), Better);
    std::vector<std::wstring> gone;
    // Names are copied out first, so no erase is given a key that points into the map it changes.
    for (std::size_t i = kMaxEntries; i < ranked.size(); ++i) gone.push_back(*ranked[i].key);
    for (const std::wstring& key : gone) records_.erase(key);
}

std::wstring LaunchCounts::Text() const {
    std::vector<Ranked> ranked;
    ranked.reserve(records_.size());
    // Scores at the newest start held, so Text needs no clock.
    std::int64_t latest = 0;
    for (const auto& [key, record] : records_) latest = std::max(latest, record.lastStart);
    for (const auto& [key, record] : records_) ranked.push_back({&key, record, LaunchScore(record, latest)});
    std::sort(ranked.begin(), ranked.end(), Better);
    std::wstring text = std::wstring(kUsageSection) + L"\r\n";
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        std::wstring key = *ranked[i].key;
        // Storable made sure of a feed, so find never gives npos here. Example: "a.exe\n-x", count
        // 3, last start 100, ranked first, gives "1=3|100|a.exe|-x".
        key[key.find(L'\n')] = L'|';
        text += std::to_wstring(i + 1) + L"=" + std::to_wstring(ranked[i].record.count) + L"|" +
                std::to_wstring(ranked[i].record.lastStart) + L"|" + key + L"\r\n";
    }
    return text;
}

LaunchCounts LaunchCounts::FromText(std::wstring_view text) {
    LaunchCounts counts;
    for (const std::wstring_view raw : SplitLines(text)) {
        std::wstring_view line = raw;
        // Drops a lone CR left at the end of the last line.
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos) continue;
        const std::wstring_view value = line.substr(equals + 1);
        const std::size_t bar1 = value.find(L'|');
        const std::size_t bar2 = bar1 == std::wstring_view::npos ? bar1 : value.find(L'|', bar1 + 1);
        if (bar2 == std::wstring_view::npos) continue;
        const auto count = Number<std::uint32_t>(value.substr(0, bar1));
        const auto last = Number<std::int64_t>(value.substr(bar1 + 1, bar2 - bar1 - 1));
        std::wstring key(value.substr(bar2 + 1));
        // The first bar after the last start ends the target; any later bars stay in the
        // arguments.
        const std::size_t bar3 = key.find(L'|');
        if (bar3 == std::wstring::npos) continue;
        key[bar3] = L'\n';
        // Duplicates are skipped, so the first of a repeated key wins; the line number before "="
        // is never read.
        if (!count || *count == 0 || !last || !Storable(key) || counts.records_.count(key)) continue;
        if (counts.records_.size() >= kMaxEntries) break;
        counts.records_.emplace(std::move(key), LaunchRecord{*count, *last});
    }
    return counts;
}

// Stable sort keeps equal scores in index order; scores of 0 are left out. Example: {0, 2, 5, 2},
// limit 2 gives {2, 1}.
std::vector<std::size_t> MostUsed(std::span<const double> scores, std::size_t limit) {
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] > 0) used.push_back(i);
    std::stable_sort(used.begin(), used.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    if (used.size() > limit) used.resize(limit);
    return used;
}

}  // namespace core
