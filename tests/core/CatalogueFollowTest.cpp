/*
 * Checks the catalogue follower: which file names count as list files, how category lines are cut
 * from a list's text, and the timer that turns bursts of file changes into single reads. The timer
 * is driven in order: Changed at each change, Wait for how long until a read may start (no value
 * when none is due), StartRead, then ReadEnded with the outcome, which schedules another read,
 * waits for the next change, or retries a bounded number of times.
 */
#include "core/CatalogueFollow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using core::CatalogueFollow;
using Outcome = core::CatalogueFollow::Outcome;
using std::chrono::milliseconds;

// A fixed origin; every time below is At(ms), so the traced numbers are milliseconds after it.
const CatalogueFollow::TimePoint kStart{std::chrono::hours(1)};

CatalogueFollow::TimePoint At(int ms) { return kStart + milliseconds(ms); }

TEST(CatalogueFollow, OnlyListFilesAndTheJournalCount) {
    const struct {
        const wchar_t* name;
        bool counts;
    } cases[] = {
        {L"ItemList.ini", true},  {L"itemlist.INI", true},  {L"run1.ini", true},      {L"RUN1000.ini", true},
        {L"listedit.journal", true}, {L"main.ini", false},  {L"run.ini", false},      {L"runx.ini", false},
        {L"run1.ini.tmp", false}, {L"run1.bak", false},     {L"xrun1.ini", false},    {L"", false},
        {L"ItemList.ini~", false},
    };
    // The cases show that matching ignores case, that a run file needs at least one digit after
    // run, and that any text before the name or after the extension is rejected.
    for (const auto& c : cases) EXPECT_EQ(core::IsCatalogueListName(c.name), c.counts) << c.counts;
}

TEST(CatalogueFollow, CategoryLinesComeAfterTheCountLineAndStopShortAsEmpty) {
    // The count line is skipped and exactly the asked number of lines comes back: only two follow
    // it here, the last without a line break, so the third is empty.
    const auto lines = core::CategoryLinesOf(L"3\r\n工具|a.ico\r\n游戏|", 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"工具|a.ico");
    EXPECT_EQ(lines[1], L"游戏|");
    EXPECT_EQ(lines[2], L"");
    EXPECT_TRUE(core::CategoryLinesOf(L"2\r\na|\r\nb|", 0).empty());
    EXPECT_EQ(core::CategoryLinesOf(L"2\r\na|\r\nb|\r\nc|", 2).size(), 2u);
}

TEST(CatalogueFollow, AReadWaitsUntilTheFilesHaveBeenQuietForTheQuietTime) {
    CatalogueFollow follow(milliseconds(150));
    EXPECT_FALSE(follow.Wait(At(0))) << "no timer while nothing changed";
    follow.Changed(At(0));
    EXPECT_EQ(follow.Wait(At(0)), milliseconds(150));
    // A second piece of the file 100 ms later: the quiet time starts again.
    follow.Changed(At(100));
    // At 200 only 100 ms have passed since the change at 100, so the read is refused and 50 ms
    // remain; at 250 the quiet time is met.
    EXPECT_FALSE(follow.StartRead(At(200)));
    EXPECT_EQ(follow.Wait(At(200)), milliseconds(50));
    EXPECT_TRUE(follow.StartRead(At(250)));
    EXPECT_TRUE(follow.Reading());
    EXPECT_FALSE(follow.Wait(At(300))) << "no timer while the read is under way";
    follow.ReadEnded(Outcome::kShown, At(300));
    EXPECT_TRUE(follow.Idle());
    EXPECT_FALSE(follow.Wait(At(10000)));
}

TEST(CatalogueFollow, ChangesDuringAReadFoldIntoOneMore) {
    CatalogueFollow follow(milliseconds(150));
    follow.Changed(At(0));
    ASSERT_TRUE(follow.StartRead(At(150)));
    // Four changes at 160 to 190 arrive while the read runs; the refused StartRead at 400 shows
    // that time alone does not end a read.
    for (int t = 160; t < 200; t += 10) follow.Changed(At(t));
    EXPECT_FALSE(follow.StartRead(At(400))) << "one read at a time";
    follow.ReadEnded(Outcome::kShown, At(220));
    // One more read, once quiet after the last change (190 + 150).
    EXPECT_EQ(follow.Wait(At(220)), milliseconds(120));
    EXPECT_TRUE(follow.StartRead(At(340)));
    follow.ReadEnded(Outcome::kShown, At(360));
    EXPECT_TRUE(follow.Idle());
}

TEST(CatalogueFollow, WhatCannotBeReadWaitsForTheNextChange) {
    CatalogueFollow follow(milliseconds(150));
    follow.Changed(At(0));
    ASSERT_TRUE(follow.StartRead(At(150)));
    // An unreadable list leaves nothing scheduled until Changed, and then the usual quiet time
    // applies (200000 + 150).
    follow.ReadEnded(Outcome::kUnreadable, At(160));
    EXPECT_TRUE(follow.Idle());
    EXPECT_FALSE(follow.Wait(At(100000))) << "no retry by the clock";
    follow.Changed(At(200000));
    EXPECT_TRUE(follow.StartRead(At(200150)));
}

TEST(CatalogueFollow, AListStillBeingWrittenIsLookedAtAgainAFewTimesThenAtTheNextChange) {
    CatalogueFollow follow(milliseconds(150));
    follow.Changed(At(0));
    int t = 150;
    // Each of the kCatalogueBusyRetries unsettled reads schedules another one a full quiet time
    // later.
    for (int retry = 0; retry < core::kCatalogueBusyRetries; ++retry) {
        ASSERT_TRUE(follow.StartRead(At(t))) << retry;
        follow.ReadEnded(Outcome::kNotSettled, At(t));
        EXPECT_EQ(follow.Wait(At(t)), milliseconds(150));
        t += 150;
    }
    ASSERT_TRUE(follow.StartRead(At(t)));
    follow.ReadEnded(Outcome::kNotSettled, At(t));
    EXPECT_TRUE(follow.Idle()) << "a writer that keeps the file open costs no wake-ups for ever";
    // The writer's next piece is a change: the count starts again.
    follow.Changed(At(t + 1000));
    ASSERT_TRUE(follow.StartRead(At(t + 1150)));
    follow.ReadEnded(Outcome::kNotSettled, At(t + 1150));
    // After the fresh change the retry count is back at zero, so an unsettled read schedules
    // another instead of idling.
    EXPECT_FALSE(follow.Idle());
}

}  // namespace
