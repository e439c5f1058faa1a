// The save journal's text and the rule of which file holds a list while a journal lies
// in the ini folder.
#include <gtest/gtest.h>

#include <set>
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
