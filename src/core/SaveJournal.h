// The journal of a save: which list files it replaces or removes, under which names the
// new files wait and where the old ones were copied. It is on disk from before the first
// new file is written until the save is over, so the next start can tell a save that was
// cut short from one that never began, and finish or undo it; and so that a reader that
// never writes (the shell) can tell which file holds the lists in force meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class JournalState {
    kPrepare,   // new files and the history copy are being written; the old lists are in force
    kCommit,    // everything is on disk: the new lists are in force, replacing may be under way
    kRollback,  // replacing failed: the old lists are being put back from the history copy
    kUndone,    // the old lists are back whole; what the save added is being taken away
};

struct SaveJournal {
    struct Write {
        std::wstring name;  // a list file in the ini folder
        bool existed = false;
    };
    JournalState state = JournalState::kPrepare;
    std::wstring history;  // the history folder under ini\backup holding the old files
    std::vector<Write> writes;
    std::vector<std::wstring> removals;
    // Files the save adds outside the ini folder, relative to the program folder
    // (pictures of added entries): removed when the save is undone. Any file name:
    // stored percent-encoded as UTF-8, so the journal stays ASCII.
    std::vector<std::wstring> created;
};

inline constexpr wchar_t kJournalName[] = L"listedit.journal";
inline constexpr wchar_t kJournalTempName[] = L"listedit.journal.tmp";
inline constexpr wchar_t kBackupFolderName[] = L"backup";
inline constexpr wchar_t kNewFileSuffix[] = L".new";

std::string FormatJournal(const SaveJournal& journal);
// Nothing for anything but a whole journal naming only list files and a history folder.
std::optional<SaveJournal> ParseJournal(std::string_view bytes);

// "ItemList.ini" or "run<k>.ini" (k from 1, no leading zeros): the only names a save touches.
bool IsListFileName(std::wstring_view name);
// A history folder's name. Made now: "v<sequence>-YYYYMMDD-HHMMSS-mmmZ", the sequence one
// past the highest in the backup folder and the UTC time of the save, so the order of the
// versions never follows a clock that went back or another time zone. Still read: the
// old rule's "YYYYMMDD-HHMMSS-mmm", the local time alone, older than every sequenced name.
inline constexpr std::size_t kHistoryStampChars = 19;
inline constexpr std::size_t kHistorySequenceDigits = 9;
struct HistoryName {
    bool utc = false;            // named by sequence; the stamp is UTC
    std::uint64_t sequence = 0;  // 0 for the old rule
    std::wstring stamp;          // "YYYYMMDD-HHMMSS-mmm"
};
std::optional<HistoryName> ParseHistoryName(std::wstring_view name);
bool IsHistoryName(std::wstring_view name);
// Whether version `a` was made before version `b` (names that are no version come first).
bool HistoryOlder(std::wstring_view a, std::wstring_view b);
struct HistoryClock {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
// The name of a new version, given every name in the backup folder and the time in UTC.
std::wstring NextHistoryName(const std::vector<std::wstring>& existing, const HistoryClock& utcNow);
// A picture a save created: "icon\<name>" with a plain file name.
bool IsCreatedPictureName(std::wstring_view name);

// Which file, relative to the ini folder, holds the list `name` as it is in force while
// `journal` lies there (nothing: no journal, or one that cannot be read): the file
// itself; its ".new" file where a committed save has not renamed it yet; the history
// copy where an undo is under way. Empty when the list does not exist in the lists in
// force. `exists` says whether a file relative to the ini folder is there. Readers
// that never write use it, so a save cut short shows them wholly old or wholly new lists.
std::wstring ListFileInForce(const std::optional<SaveJournal>& journal, const std::wstring& name,
                             const std::function<bool(const std::wstring&)>& exists);

}  // namespace core
