/*
 * Tests the launch statistics and what ranks by them. LaunchScore weighs a start count by how long
 * ago the last start was. LaunchCounts accumulates starts per key, refuses keys that cannot fit on
 * one line, keeps at most kMaxEntries by dropping the least used, and writes and rereads an
 * INI-like text. MostUsed and FindIndex::Find turn per-entry scores into an order.
 */
#include "core/LaunchCounts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Find.h"
#include "core/ImportPlan.h"

namespace {

using core::LaunchCounts;

// A fixed now keeps every age exact, so the scores can be compared with EXPECT_DOUBLE_EQ.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86400;

// Keys as the shell makes them: target, line feed, arguments.
std::wstring Key(std::wstring_view target, std::wstring_view arguments = L"") {
    return core::LaunchKey(target, arguments);
}

TEST(LaunchCounts, ScoreWeighsCountByHowRecent) {
    struct Case {
        std::uint32_t count;
        std::int64_t age;
        double score;
    };
    // From the cases: up to 7 days the count scores in full. From just past 7 days up to 30 it
    // scores half (4 gives 2). From 31 days up to 90 it scores a quarter (4 gives 1). A last start
    // a day in the future still counts in full.
    const Case cases[] = {
        {0, 0, 0},          {1, 0, 1},           {4, 7 * kDay, 4},     {4, 7 * kDay + 1, 2}, {4, 30 * kDay, 2},
        {4, 31 * kDay, 1},  {4, 90 * kDay, 1},   {10, 91 * kDay, 1},   {3, -kDay, 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(core::LaunchScore({c.count, kNow - c.age}, kNow), c.score) << c.count << " " << c.age;
}

TEST(LaunchCounts, AddCountsAndKeepsTheLatestTime) {
    LaunchCounts counts;
    counts.Add(Key(L"a"), kNow - 10);
    counts.Add(Key(L"a"), kNow);
    counts.Add(Key(L"a"), kNow - 100);  // a clock set back keeps the latest start
    counts.Add(Key(L"b"), kNow);
    ASSERT_NE(counts.Find(Key(L"a")), nullptr);
    EXPECT_EQ(counts.Find(Key(L"a"))->count, 3u);
    EXPECT_EQ(counts.Find(Key(L"a"))->lastStart, kNow);
    EXPECT_EQ(counts.Find(Key(L"c")), nullptr);
    EXPECT_DOUBLE_EQ(counts.Score(Key(L"c"), kNow), 0);
    // A key the file cannot hold as one line is not kept.
    counts.Add(L"x\nevil\r\n1=9|9|c:\\x.exe|", kNow);
    counts.Add(L"c:\\pipe|d.exe\n", kNow);
    counts.Add(L"no arguments part", kNow);
    counts.Add(L"", kNow);
    // Only a and b remain. The refused keys hold a CR or LF in the arguments, a '|' in the target,
    // no line feed at all, or nothing at all.
    EXPECT_EQ(counts.Size(), 2u);
    counts.Clear();
    EXPECT_EQ(counts.Size(), 0u);
}

TEST(LaunchCounts, AtMostTwoThousandTheLeastUsedGo) {
    LaunchCounts counts;
    // Entry i started i % 5 + 1 times; the first one once, long ago.
    counts.Add(Key(L"old"), kNow - 200 * kDay);
    for (int i = 1; i <= 2000; ++i)
        for (int k = 0; k <= i % 5; ++k) counts.Add(Key(L"k" + std::to_wstring(i)), kNow);
    EXPECT_EQ(counts.Size(), LaunchCounts::kMaxEntries);
    EXPECT_EQ(counts.Find(Key(L"old")), nullptr);
    EXPECT_NE(counts.Find(Key(L"k2000")), nullptr);
    // One more: a key started once goes (the newest one too, once at the bottom).
    counts.Add(Key(L"new"), kNow + 1);
    EXPECT_EQ(counts.Size(), LaunchCounts::kMaxEntries);
    // Key k4 has 4 % 5 + 1 = 5 starts, so it is never among the once-started keys that get
    // dropped.
    EXPECT_NE(counts.Find(Key(L"k4")), nullptr);  // five starts
}

TEST(LaunchCounts, TextRoundTripAndBadLines) {
    LaunchCounts counts;
    const std::wstring player = Key(L"C:\\音乐\\Player.exe", L"--x=1|y");
    counts.Add(player, kNow);
    counts.Add(player, kNow);
    counts.Add(Key(L"C:\\a.exe"), kNow - 100);
    const std::wstring text = counts.Text();
    // Each line reads count|lastStart|target|arguments and ends in CRLF. The target is lower-cased
    // (Player becomes player) and the arguments are written unchanged. Arguments come last, so a
    // '|' inside them still reads back.
    EXPECT_EQ(text, L"[usage]\r\n1=2|" + std::to_wstring(kNow) + L"|c:\\音乐\\player.exe|--x=1|y\r\n2=1|" +
                        std::to_wstring(kNow - 100) + L"|c:\\a.exe|\r\n");
    const LaunchCounts back = LaunchCounts::FromText(text);
    EXPECT_EQ(back.Size(), 2u);
    ASSERT_NE(back.Find(player), nullptr);
    EXPECT_EQ(back.Find(player)->count, 2u);
    EXPECT_NE(back.Find(Key(L"c:\\A.EXE")), nullptr);
    EXPECT_EQ(back.Text(), text);

    // Refused lines: a count that is not a number, a negative time, a count of 0, too few fields,
    // a line with no '=', and a count too large for 32 bits. The second line for d neither
    // replaces nor adds to the first, so its count stays 2.
    const LaunchCounts bad = LaunchCounts::FromText(
        L"[usage]\r\n1=x|5|a|\r\n2=3|-5|b|\r\n3=0|5|c|\r\n4=3|5|\r\nnothing\r\n5=3|5\r\n6=2|7|d|\r\n7=9|9|d|\r\n"
        L"8=99999999999|5|e|\r\n");
    EXPECT_EQ(bad.Size(), 1u);
    ASSERT_NE(bad.Find(Key(L"d")), nullptr);
    EXPECT_EQ(bad.Find(Key(L"d"))->count, 2u);
}

TEST(LaunchCounts, MostUsedFirstTiesInOrderNeverStartedLeftOut) {
    // Entries are sorted by score, highest first, with ties kept in index order. Scores of 0 are
    // dropped and the result is cut to the limit: {0,2,5,2,0,1,5} gives 2, 6, 1, 3, 5.
    const double scores[] = {0, 2, 5, 2, 0, 1, 5};
    EXPECT_EQ(core::MostUsed(scores, 24), (std::vector<std::size_t>{2, 6, 1, 3, 5}));
    EXPECT_EQ(core::MostUsed(scores, 2), (std::vector<std::size_t>{2, 6}));
    EXPECT_TRUE(core::MostUsed({}, 24).empty());
}

TEST(LaunchCounts, FindRanksEqualMatchesByPreference) {
    const std::vector<std::wstring> runs{L"", L"a=Alpha|||a.exe||\r\nb=Alps|||b.exe||\r\nc=Beta Alpha|||c.exe||\r\n"
                                              L"d=Alpaca|||d.exe||"};
    const core::FindIndex index(core::CatalogueEntries(L"1", runs));
    const auto order = [&](std::span<const double> preference) {
        std::vector<std::wstring> out;
        for (const core::FindHit& h : index.Find(L"al", preference)) out.push_back(index.Entries()[h.entry].entry.caption);
        return out;
    };
    // Prefix matches (Alpha, Alps, Alpaca) rank above the word-start match in Beta Alpha. Without
    // a preference, equal ranks keep catalogue order.
    EXPECT_EQ(order({}), (std::vector<std::wstring>{L"Alpha", L"Alps", L"Alpaca", L"Beta Alpha"}));
    // The preference is indexed by entry: Alpaca (entry 3) scores 3, Alps 1 and Alpha 0. Beta
    // Alpha has 9 but stays last because its rank is worse.
    const double preference[] = {0, 1, 9, 3};
    // Ties within a rank follow the preference; a better rank still comes first.
    EXPECT_EQ(order(preference), (std::vector<std::wstring>{L"Alpaca", L"Alps", L"Alpha", L"Beta Alpha"}));
    // A preference of the wrong size is ignored.
    const double shorter[] = {0, 9};
    EXPECT_EQ(order(shorter), order({}));
}

}  // namespace
