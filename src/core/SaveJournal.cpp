/*
 * Writes and reads the save journal as ASCII lines ending in CRLF: a header, the state, the
 * history folder, one line per written, removed or created file, and an end line. ParseJournal
 * turns away a journal that is cut off, repeats state or history, or names a file outside the
 * allowed forms. It uses IsListFileName, IsHistoryName and IsCreatedPictureName to check those
 * names. History folder names are parsed, ordered and made here. ListFileInForce combines a parsed
 * journal with an existence test to pick the file a reader opens.
 */
#include "core/SaveJournal.h"

#include "core/HandOver.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace core {

namespace {

// ParseJournal requires this exact first line and kEnd as the last, so a journal written only in
// part is never taken as whole.
constexpr std::string_view kHeader = "listedit journal 1";
constexpr std::string_view kEnd = "end";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Journal names are ASCII by construction; anything else is not ours.
std::optional<std::wstring> Ascii(std::string_view text) {
    std::wstring wide;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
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

// UTF-8 of each character, every byte outside the printable ASCII (and '%' and the
// blank) as %XX.
std::string PercentEncode(std::wstring_view text) {
    // é (U+00E9) becomes the bytes C3 A9 and so "%C3%A9", and "a b" gives "a%20b"; a valid
    // surrogate pair is first joined into one code point.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate names no file we wrote
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::string out;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte >= 0x7f || byte == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// Only upper-case hex digits count, as PercentEncode writes them, so "%c3" is refused.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The inverse of PercentEncode; nothing for anything PercentEncode does not write
// (a lone '%', a bare non-ASCII byte, UTF-8 that is not the shortest form).
std::optional<std::wstring> PercentDecode(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A raw blank, control or non-ASCII byte is refused, since the encoder escapes every one
        // of them.
        if (byte <= 0x20 || byte >= 0x7f) return std::nullopt;
        if (byte != '%') {
            bytes += text[i];
            continue;
        }
        // A '%' needs two characters after it, so "ab%4" at the end of the text fails here.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return DecodeUtf8(bytes);
}

const char* StateName(JournalState state) {
    switch (state) {
        case JournalState::kPrepare:
            return "prepare";
        case JournalState::kCommit:
            return "commit";
        case JournalState::kRollback:
            return "rollback";
        case JournalState::kUndone:
            return "undone";
    }
    // Reached only for a value outside the four enumerators; the empty state it gives is refused
    // by ParseJournal.
    return "";
}

}  // namespace

bool IsListFileName(std::wstring_view name) {
    if (name == L"ItemList.ini") return true;
    constexpr std::wstring_view kPrefix = L"run";
    constexpr std::wstring_view kSuffix = L".ini";
    // "run12.ini" passes, while "run.ini", "run0.ini", "run012.ini" and ten-digit numbers fail.
    // The size test also makes sure the number is not empty before front() is read.
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return false;
    }
    const std::wstring_view number = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return number.size() <= 9 && number.front() != L'0' && std::all_of(number.begin(), number.end(), IsDigit);
}

namespace {

// "YYYYMMDD-HHMMSS-mmm" at `at` of `name`.
bool IsStampAt(std::wstring_view name, std::size_t at) {
    if (name.size() < at + kHistoryStampChars) return false;
    for (std::size_t i = 0; i < kHistoryStampChars; ++i) {
        // Dashes at positions 8 and 15 split YYYYMMDD, HHMMSS and mmm; every other position must
        // be a digit.
        const bool dash = i == 8 || i == 15;
        if (dash ? name[at + i] != L'-' : !IsDigit(name[at + i])) return false;
    }
    return true;
}

}  // namespace

std::optional<HistoryName> ParseHistoryName(std::wstring_view name) {
    HistoryName parsed;
    if (name.size() == kHistoryStampChars && IsStampAt(name, 0)) {
        // The old rule: the local time alone.
        parsed.stamp = std::wstring(name);
        return parsed;
    }
    // v<sequence>-<UTC stamp>Z
    constexpr std::size_t kDigits = kHistorySequenceDigits;
    // The new form is 31 characters: 'v' at 0, nine sequence digits at 1..9, '-' at 10, the stamp
    // at 11..29 and 'Z' at 30.
    if (name.size() != 1 + kDigits + 1 + kHistoryStampChars + 1 || name.front() != L'v' ||
        name[1 + kDigits] != L'-' || name.back() != L'Z' || !IsStampAt(name, 2 + kDigits))
        return std::nullopt;
    for (std::size_t i = 1; i <= kDigits; ++i) {
        if (!IsDigit(name[i])) return std::nullopt;
        parsed.sequence = parsed.sequence * 10 + static_cast<std::uint64_t>(name[i] - L'0');
    }
    parsed.utc = true;
    parsed.stamp = std::wstring(name.substr(2 + kDigits, kHistoryStampChars));
    return parsed;
}

bool IsHistoryName(std::wstring_view name) { return ParseHistoryName(name).has_value(); }

bool HistoryOlder(std::wstring_view a, std::wstring_view b) {
    const auto pa = ParseHistoryName(a);
    const auto pb = ParseHistoryName(b);
    // Names that are none come first, so a caller that sorts anything still gets an order.
    if (!pa || !pb) return !pa && pb ? true : !pa && !pb ? a < b : false;
    // Every version named by the old rule was made before the first one named by sequence.
    if (pa->utc != pb->utc) return !pa->utc;
    // Sequenced names order by sequence alone, so their clock stamps never decide. Old names order
    // by their local stamp, whose fixed width makes text order match time order.
    if (pa->utc) return pa->sequence < pb->sequence;
    return pa->stamp < pb->stamp;
}

std::wstring NextHistoryName(const std::vector<std::wstring>& existing, const HistoryClock& utcNow) {
    std::uint64_t last = 0;
    for (const std::wstring& name : existing) {
        // Old-rule names have no UTC flag and are skipped, so with no sequenced name the new name
        // gets sequence 1.
        if (const auto parsed = ParseHistoryName(name); parsed && parsed->utc) last = std::max(last, parsed->sequence);
    }
    wchar_t text[64];
    // The sequence is zero-padded to nine digits: a highest of 4 gives "v000000005-" followed by
    // the stamp and "Z".
    std::swprintf(text, std::size(text), L"v%0*llu-%04u%02u%02u-%02u%02u%02u-%03uZ",
                  static_cast<int>(kHistorySequenceDigits), static_cast<unsigned long long>(last + 1), utcNow.year,
                  utcNow.month, utcNow.day, utcNow.hour, utcNow.minute, utcNow.second, utcNow.milliseconds);
    return text;
}

bool IsCreatedPictureName(std::wstring_view name) {
    constexpr std::wstring_view kFolder = L"icon\\";
    if (name.size() <= kFolder.size() || name.substr(0, kFolder.size()) != kFolder) return false;
    const std::wstring_view file = name.substr(kFolder.size());
    if (file == L"." || file == L"..") return false;
    // Controls, separators, the drive colon and the wildcard and quoting characters Windows
    // refuses in file names are all rejected, so the file lies directly in icon.
    return std::none_of(file.begin(), file.end(), [](wchar_t c) {
        return c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
               c == L'<' || c == L'>' || c == L'|';
    });
}

std::string FormatJournal(const SaveJournal& journal) {
    std::string text(kHeader);
    text += "\r\nstate ";
    text += StateName(journal.state);
    text += "\r\nhistory " + Narrow(journal.history) + "\r\n";
    for (const auto& write : journal.writes)
        text += "write " + Narrow(write.name) + (write.existed ? " old" : " new") + "\r\n";
    for (const auto& name : journal.removals) text += "remove " + Narrow(name) + "\r\n";
    // Created names may hold any character, so only they are percent-encoded; list and history
    // names must match plain ASCII forms when parsed.
    for (const auto& name : journal.created) text += "create " + PercentEncode(name) + "\r\n";
    text += kEnd;
    text += "\r\n";
    return text;
}

std::optional<SaveJournal> ParseJournal(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        // Every line, the last included, must end with CRLF; bytes after the final CRLF mean the
        // file was cut off.
        if (end == std::string_view::npos) return std::nullopt;  // cut off
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    if (lines.size() < 4 || lines.front() != kHeader || lines.back() != kEnd) return std::nullopt;
    SaveJournal journal;
    bool haveState = false;
    bool haveHistory = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, space);
        // Every value must be printable ASCII; a create value, being percent-encoded, passes this
        // and is decoded from the raw text below.
        const auto value = Ascii(line.substr(space + 1));
        if (!value) return std::nullopt;
        // A second state or history line fails these tests and falls to the final else, so a
        // repeated key makes the whole journal unreadable.
        if (key == "state" && !haveState) {
            haveState = true;
            if (*value == L"prepare") {
                journal.state = JournalState::kPrepare;
            } else if (*value == L"commit") {
                journal.state = JournalState::kCommit;
            } else if (*value == L"rollback") {
                journal.state = JournalState::kRollback;
            } else if (*value == L"undone") {
                journal.state = JournalState::kUndone;
            } else {
                return std::nullopt;
            }
        } else if (key == "history" && !haveHistory) {
            if (!IsHistoryName(*value)) return std::nullopt;
            haveHistory = true;
            journal.history = *value;
        } else if (key == "write") {
            // The last blank splits the name from old or new: "run3.ini old" gives the name
            // "run3.ini" with existed set.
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
            const auto name = PercentDecode(line.substr(space + 1));
            if (!name || !IsCreatedPictureName(*name)) return std::nullopt;
            journal.created.push_back(*name);
        } else {
            return std::nullopt;
        }
    }
    if (!haveState || !haveHistory) return std::nullopt;
    return journal;
}

std::wstring ListFileInForce(const std::optional<SaveJournal>& journal, const std::wstring& name,
                             const std::function<bool(const std::wstring&)>& exists) {
    // With no journal the iterator is default-constructed and never compared or read, since
    // written and every later use test journal first.
    const auto write = journal ? std::find_if(journal->writes.begin(), journal->writes.end(),
                                              [&](const SaveJournal::Write& w) { return w.name == name; })
                               : std::vector<SaveJournal::Write>::const_iterator();
    const bool written = journal && write != journal->writes.end();
    const bool removed = journal && std::find(journal->removals.begin(), journal->removals.end(), name) !=
                                        journal->removals.end();
    if (journal && journal->state == JournalState::kCommit) {
        // Every new file was whole on disk before this state was written; a rename
        // takes one away, so a ".new" still there is the one not renamed yet.
        if (removed) return {};
        const std::wstring fresh = name + kNewFileSuffix;
        // Without a waiting ".new" file the rename has happened, and the plain file below is the
        // new one.
        if (written && exists(fresh)) return fresh;
    } else if (journal && journal->state == JournalState::kRollback && written) {
        // A file being copied back may be half written: the copy it comes from is whole.
        if (!write->existed) return {};
        // The history copy lies at "backup\<history>\<name>"; if it is not there, the plain file
        // below is used.
        const std::wstring copy = std::wstring(kBackupFolderName) + L"\\" + journal->history + L"\\" + name;
        if (exists(copy)) return copy;
    }
    // No journal, the prepare and undone states, and every list the journal does not mention all
    // end here: the file itself when it exists.
    return exists(name) ? name : std::wstring();
}

}  // namespace core
