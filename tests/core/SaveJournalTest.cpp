// The save journal's text and the rule of which file holds a list while a journal lies
// in the ini folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "core/SaveJournal.h"

namespace {

using core::JournalState;
using core::ListFileInForce;
using core::ParseJournal;
using core::SaveJournal;

SaveJournal Sample(JournalState state) {
    SaveJournal journal;
    journal.state = state;
    journal.history = L"20261213-054000-123";
    journal.writes = {{L"run1.ini", true}, {L"run5.ini", false}, {L"ItemList.ini", true}};
    journal.removals = {L"run6.ini"};
    return journal;
}

TEST(SaveJournal, CreatedNamesOfAnyScriptReadBackAsWrittenInAnAsciiJournal) {
    SaveJournal journal = Sample(JournalState::kUndone);
    journal.created = {L"icon\\新图标.ico", L"icon\\a b%20c.ico", L"icon\\\U0001F600 smile.ico", L"icon\\plain.ico"};
    const std::string text = core::FormatJournal(journal);
    for (const char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) << text;
    EXPECT_NE(text.find("create icon\\%E6%96%B0%E5%9B%BE%E6%A0%87.ico\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("create icon\\a%20b%2520c.ico\r\n"), std::string::npos) << text;
    const auto back = ParseJournal(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->state, JournalState::kUndone);
    EXPECT_EQ(back->created, journal.created);
}

TEST(SaveJournal, CreatedNamesThatAreNotWhatAJournalHoldsMakeItUnreadable) {
    const std::string head = "listedit journal 1\r\nstate prepare\r\nhistory 20261213-054000-123\r\n";
    const char* const lines[] = {
        "create icon\\%E6%96.ico",        // UTF-8 cut short
        "create icon\\%C0%AF.ico",        // not the shortest form
        "create icon\\%ED%A0%80.ico",     // a surrogate
        "create icon\\%zz.ico",           // not hex
        "create icon\\x.ico%2",           // '%' at the end
        "create icon\\%5C..%5Cini.ico",   // a folder hidden in the encoding
        "create icon%5C..%5C..%5Cx.ico",  // leaves the icon folder
        "create icon\\\xe6\x96\xb0.ico",  // bytes outside ASCII
    };
    for (const char* line : lines) EXPECT_FALSE(ParseJournal(head + line + "\r\nend\r\n")) << line;
    EXPECT_TRUE(ParseJournal(head + "create icon\\%E6%96%B0.ico\r\nend\r\n"));
}

TEST(SaveJournal, TheListInForceComesFromTheFileTheJournalPointsAt) {
    struct Case {
        std::optional<JournalState> state;  // nothing: no journal
        std::wstring name;
        std::set<std::wstring> present;
        std::wstring expected;
    };
    const std::wstring copy = L"backup\\20261213-054000-123\\";
    const Case cases[] = {
        // No journal, or one still preparing or undone: the files themselves.
        {std::nullopt, L"run1.ini", {L"run1.ini", L"run1.ini.new"}, L"run1.ini"},
        {std::nullopt, L"run5.ini", {}, L""},
        {JournalState::kPrepare, L"run1.ini", {L"run1.ini", L"run1.ini.new"}, L"run1.ini"},
        {JournalState::kPrepare, L"run5.ini", {L"run5.ini.new"}, L""},
        {JournalState::kUndone, L"run1.ini", {L"run1.ini", L"run1.ini.new", copy + L"run1.ini"}, L"run1.ini"},
        // Committed: the new file where it is not renamed yet, the renamed one after.
        {JournalState::kCommit, L"run1.ini", {L"run1.ini", L"run1.ini.new"}, L"run1.ini.new"},
        {JournalState::kCommit, L"run1.ini", {L"run1.ini"}, L"run1.ini"},
        {JournalState::kCommit, L"run5.ini", {L"run5.ini.new"}, L"run5.ini.new"},
        {JournalState::kCommit, L"run6.ini", {L"run6.ini"}, L""},  // the save removes it
        {JournalState::kCommit, L"run2.ini", {L"run2.ini", L"run2.ini.new"}, L"run2.ini"},  // not the save's
        // Rolling back: the history copy while it is there, nothing for a file the save added.
        {JournalState::kRollback, L"run1.ini", {L"run1.ini", copy + L"run1.ini"}, copy + L"run1.ini"},
        {JournalState::kRollback, L"run1.ini", {L"run1.ini"}, L"run1.ini"},
        {JournalState::kRollback, L"run5.ini", {L"run5.ini", L"run5.ini.new"}, L""},
        {JournalState::kRollback, L"run6.ini", {L"run6.ini"}, L"run6.ini"},
    };
    for (const Case& c : cases) {
        const auto journal = c.state ? std::optional<SaveJournal>(Sample(*c.state)) : std::nullopt;
        const auto exists = [&](const std::wstring& file) { return c.present.count(file) > 0; };
        EXPECT_EQ(ListFileInForce(journal, c.name, exists), c.expected)
            << (c.state ? static_cast<int>(*c.state) : -1) << " " << std::string(c.name.begin(), c.name.end());
    }
}

}  // namespace

namespace {

TEST(HistoryNames, BothRulesAreVersionsAndNothingElseIs) {
    const struct {
        const wchar_t* name;
        bool version;
    } cases[] = {
        {L"20261213-054000-123", true},               // the old rule: local time
        {L"v000000007-20261213-054000-123Z", true},   // a sequence and the UTC time
        {L"v000000007-20261213-054000-123", false},   // no Z
        {L"v00000007-20261213-054000-123Z", false},   // eight digits
        {L"w000000007-20261213-054000-123Z", false},
        {L"v00000000x-20261213-054000-123Z", false},
        {L"20261213-054000-12", false},
        {L"20261213-054000-123.del", false},
        {L"leftover-20261213-054000-123", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(core::IsHistoryName(c.name), c.version) << testing::PrintToString(std::wstring(c.name));
}

TEST(HistoryNames, TheOrderIsTheSequenceWhateverTheClockSaid) {
    // Made in this order: two by the old rule, then saves whose clock went back an hour,
    // then one from a time zone a day behind.
    const std::vector<std::wstring> made = {
        L"20261213-090000-000",
        L"20261213-100000-000",
        L"v000000001-20261213-020000-000Z",
        L"v000000002-20261213-010000-000Z",
        L"v000000009-20261212-010000-000Z",
        L"v000000010-20261212-005959-999Z",
    };
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (std::size_t j = 0; j < made.size(); ++j)
            EXPECT_EQ(core::HistoryOlder(made[i], made[j]), i < j) << i << " " << j;
    }
    std::vector<std::wstring> shuffled = {made[4], made[1], made[5], made[0], made[3], made[2]};
    std::sort(shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) { return core::HistoryOlder(a, b); });
    EXPECT_EQ(shuffled, made);
}

TEST(HistoryNames, ANewNameComesAfterEveryOneThere) {
    const core::HistoryClock clock{2026, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(core::NextHistoryName({}, clock), L"v000000001-20260102-030405-006Z");
    EXPECT_EQ(core::NextHistoryName({L"20261213-090000-000"}, clock), L"v000000001-20260102-030405-006Z");
    const std::vector<std::wstring> there = {L"v000000041-20991231-235959-999Z", L"20991231-235959-999",
                                             L"v000000003-20261213-010000-000Z", L"junk"};
    const std::wstring next = core::NextHistoryName(there, clock);
    EXPECT_EQ(next, L"v000000042-20260102-030405-006Z");
    for (const std::wstring& name : there) EXPECT_TRUE(core::HistoryOlder(name, next)) << testing::PrintToString(name);
    // A journal names the new folders as it named the old ones.
    SaveJournal journal;
    journal.history = next;
    journal.writes = {{L"ItemList.ini", true}};
    const auto parsed = ParseJournal(core::FormatJournal(journal));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->history, next);
}

}  // namespace
