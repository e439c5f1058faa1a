// What the user starts, how often and when last: so the find box can put the most used
// launchers first. Kept per launcher by what it starts (core::LaunchKey of its target and
// arguments as expanded), so a launcher moved to another category or place keeps its
// count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

struct LaunchRecord {
    std::uint32_t count = 0;
    std::int64_t lastStart = 0;  // seconds since 1970 (UTC)
};

// How much a launcher's starts weigh at `now`: its count times a weight for the age of
// its last start (1 within a week, 1/2 within 30 days, 1/4 within 90 days, 1/10 after).
// 0 for one never started.
double LaunchScore(const LaunchRecord& record, std::int64_t now);

class LaunchCounts {
public:
    static constexpr std::size_t kMaxEntries = 2000;

    // One more start of `key` (a LaunchKey: target, line feed, arguments) at `now`. When that makes more than kMaxEntries, the least
    // used (lowest score at `now`, then the longest unused) go.
    void Add(std::wstring_view key, std::int64_t now);
    const LaunchRecord* Find(std::wstring_view key) const;
    double Score(std::wstring_view key, std::int64_t now) const;
    std::size_t Size() const { return records_.size(); }
    void Clear() { records_.clear(); }

    // usage.ini's text: section [usage], one line per launcher,
    // "n=count|last start|target|arguments", the most used first. Lines that do not read so are skipped; the first of a repeated
    // key counts; at most kMaxEntries are kept.
    std::wstring Text() const;
    static LaunchCounts FromText(std::wstring_view text);

private:
    std::unordered_map<std::wstring, LaunchRecord> records_;
    void Trim(std::int64_t now);
};

// Entries' places (indexes into `scores`), best first, for a list with no query: every
// entry whose score is above 0, by score, then by the given order; at most `limit`.
std::vector<std::size_t> MostUsed(std::span<const double> scores, std::size_t limit);

}  // namespace core
