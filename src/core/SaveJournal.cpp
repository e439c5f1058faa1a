#include "core/SaveJournal.h"

#include <algorithm>

namespace core {

namespace {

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

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendCodePoint(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

// The inverse of PercentEncode; nothing for anything PercentEncode does not write
// (a lone '%', a bare non-ASCII byte, UTF-8 that is not the shortest form).
std::optional<std::wstring> PercentDecode(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7f) return std::nullopt;
        if (byte != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        AppendCodePoint(out, c);
        i += static_cast<std::size_t>(length);
    }
    return out;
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
    return "";
}

}  // namespace

bool IsListFileName(std::wstring_view name) {
    if (name == L"ItemList.ini") return true;
    constexpr std::wstring_view kPrefix = L"run";
    constexpr std::wstring_view kSuffix = L".ini";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return false;
    }
    const std::wstring_view number = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return number.size() <= 9 && number.front() != L'0' && std::all_of(number.begin(), number.end(), IsDigit);
}

bool IsHistoryName(std::wstring_view name) {
    // YYYYMMDD-HHMMSS-mmm
    if (name.size() != 19) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? name[i] != L'-' : !IsDigit(name[i])) return false;
    }
    return true;
}

bool IsCreatedPictureName(std::wstring_view name) {
    constexpr std::wstring_view kFolder = L"icon\\";
    if (name.size() <= kFolder.size() || name.substr(0, kFolder.size()) != kFolder) return false;
    const std::wstring_view file = name.substr(kFolder.size());
    if (file == L"." || file == L"..") return false;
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
    for (const auto& name : journal.created) text += "create " + PercentEncode(name) + "\r\n";
    text += kEnd;
    text += "\r\n";
    return text;
}

std::optional<SaveJournal> ParseJournal(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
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
        if (written && exists(fresh)) return fresh;
    } else if (journal && journal->state == JournalState::kRollback && written) {
        // A file being copied back may be half written: the copy it comes from is whole.
        if (!write->existed) return {};
        const std::wstring copy = std::wstring(kBackupFolderName) + L"\\" + journal->history + L"\\" + name;
        if (exists(copy)) return copy;
    }
    return exists(name) ? name : std::wstring();
}

}  // namespace core
