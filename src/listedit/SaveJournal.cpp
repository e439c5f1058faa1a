/*
 * Writes and reads the save journal, a small text record of one save: its state, its history name,
 * the list files written and whether each existed before, the list files removed and the pictures
 * created. FormatJournal emits a header line, one key-and-value line per record in a fixed order
 * and an "end" line, each closed by CRLF. ParseJournal turns these bytes back into a SaveJournal
 * and returns nothing for input that is cut off, has an unknown key or holds a malformed value.
 * The three name checks bound which names a parsed journal can carry.
 */
#include "SaveJournal.h"

#include <algorithm>
#include <cwctype>

namespace listedit {

namespace {

constexpr std::string_view kHeader = "listedit journal 1";
constexpr std::string_view kEnd = "end";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Journal names are ASCII by construction; anything else is not ours.
std::optional<std::wstring> Ascii(std::string_view text) {
    std::wstring wide;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters are rejected, including a lone CR or LF left inside a line, and so is
        // any byte above the printable ASCII range. Either one refuses the whole line.
        if (byte < 0x20 || byte > 0x7e) return std::nullopt;
        wide += static_cast<wchar_t>(byte);
    }
    return wide;
}

std::string Narrow(std::wstring_view text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += static_cast<char>(c);
    return narrow;
}

const char* StateName(JournalState state) {
    switch (state) {
        case JournalState::kPrepare:
            return "prepare";
        case JournalState::kCommit:
            return "commit";
        case JournalState::kRollback:
            return "rollback";
    }
    return "";
}

}  // namespace

bool IsListFileName(std::wstring_view name) {
    if (name == L"ItemList.ini") return true;
    constexpr std::wstring_view kPrefix = L"run";
    constexpr std::wstring_view kSuffix = L".ini";
    // The size check leaves at least one character between prefix and suffix, so number.front()
    // below always has something to read; "run.ini" fails here.
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return false;
    }
    const std::wstring_view number = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Up to nine digits without a leading zero: "run12.ini" passes, while "run012.ini" and
    // "run0.ini" fail. The comparisons are case-sensitive, so "Run1.ini" fails too.
    return number.size() <= 9 && number.front() != L'0' && std::all_of(number.begin(), number.end(), IsDigit);
}

bool IsHistoryName(std::wstring_view name) {
    // YYYYMMDD-HHMMSS-mmm
    if (name.size() != 19) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool dash = i == 8 || i == 15;
        // Only the shape is checked: positions 8 and 15 must be dashes and every other position a
        // digit, whatever the digits' values.
        if (dash ? name[i] != L'-' : !IsDigit(name[i])) return false;
    }
    return true;
}

bool IsCreatedPictureName(std::wstring_view name) {
    constexpr std::wstring_view kFolder = L"icon\\";
    if (name.size() <= kFolder.size() || name.substr(0, kFolder.size()) != kFolder) return false;
    const std::wstring_view file = name.substr(kFolder.size());
    // The part after "icon\" must be a single file name, not a self or parent reference. It may
    // hold no separator, drive colon, wildcard or control character, so it names an entry directly
    // inside that folder.
    if (file == L"." || file == L"..") return false;
    return std::none_of(file.begin(), file.end(), [](wchar_t c) {
        return c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
               c == L'<' || c == L'>' || c == L'|';
    });
}

std::string FormatJournal(const SaveJournal& journal) {
    // Lines are written in a fixed order: header, state, history, writes, removals, created
    // pictures, end. ParseJournal accepts the records between header and end in any order.
    std::string text(kHeader);
    text += "\r\nstate ";
    text += StateName(journal.state);
    text += "\r\nhistory " + Narrow(journal.history) + "\r\n";
    for (const auto& write : journal.writes)
        text += "write " + Narrow(write.name) + (write.existed ? " old" : " new") + "\r\n";
    for (const auto& name : journal.removals) text += "remove " + Narrow(name) + "\r\n";
    for (const auto& name : journal.created) text += "create " + Narrow(name) + "\r\n";
    text += kEnd;
    text += "\r\n";
    return text;
}

std::optional<SaveJournal> ParseJournal(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        // Every line, the last one included, must end in CRLF, so bytes after the last CRLF mean
        // the text stops partway. Empty input gives no lines and fails the size check below.
        if (end == std::string_view::npos) return std::nullopt;  // cut off
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    // Four lines at least: header, state, history and end.
    if (lines.size() < 4 || lines.front() != kHeader || lines.back() != kEnd) return std::nullopt;
    SaveJournal journal;
    bool haveState = false;
    bool haveHistory = false;
    // Header and end lines are skipped here. A second state or history line falls through to the
    // final else and rejects the journal.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, space);
        const auto value = Ascii(line.substr(space + 1));
        if (!value) return std::nullopt;
        if (key == "state" && !haveState) {
            haveState = true;
            if (*value == L"prepare") {
                journal.state = JournalState::kPrepare;
            } else if (*value == L"commit") {
                journal.state = JournalState::kCommit;
            } else if (*value == L"rollback") {
                journal.state = JournalState::kRollback;
            } else {
                return std::nullopt;
            }
        } else if (key == "history" && !haveHistory) {
            if (!IsHistoryName(*value)) return std::nullopt;
            haveHistory = true;
            journal.history = *value;
        } else if (key == "write") {
            // The value is split at its last space: "write run3.ini old" gives the name "run3.ini"
            // with existed set to true.
            const auto blank = value->rfind(L' ');
            if (blank == std::wstring::npos) return std::nullopt;
            SaveJournal::Write write{value->substr(0, blank), false};
            const std::wstring how = value->substr(blank + 1);
            if (!IsListFileName(write.name) || (how != L"old" && how != L"new")) return std::nullopt;
            write.existed = how == L"old";
            journal.writes.push_back(std::move(write));
        } else if (key == "remove") {
            if (!IsListFileName(*value)) return std::nullopt;
            journal.removals.push_back(*value);
        } else if (key == "create") {
            if (!IsCreatedPictureName(*value)) return std::nullopt;
            journal.created.push_back(*value);
        } else {
            return std::nullopt;
        }
    }
    // Write, remove and create lines may be absent; state and history may not.
    if (!haveState || !haveHistory) return std::nullopt;
    return journal;
}

}  // namespace listedit
