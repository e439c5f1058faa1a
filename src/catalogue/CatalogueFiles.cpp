#include "CatalogueFiles.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "PortablePaths.h"
#include "core/ListText.h"
#include "core/PortablePath.h"
#include "core/SaveJournal.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace catalogue {

namespace {

constexpr int kReadAttempts = 5;
// A journal names a few hundred files at most.
constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 20;

std::optional<std::string> JournalBytes(const std::filesystem::path& ini) {
    platform::WholeFile read = platform::ReadWholeFile((ini / core::kJournalName).wstring(), kMaxJournalBytes);
    if (!read.read()) return std::nullopt;
    return std::move(read.bytes);
}

// What tells one version of a file from the next: a save renames a freshly written file
// over it, which changes its write time (and mostly its size).
struct FileStamp {
    bool exists = false;
    ULONGLONG size = 0;
    FILETIME written{};

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size &&
               written.dwLowDateTime == other.written.dwLowDateTime &&
               written.dwHighDateTime == other.written.dwHighDateTime;
    }
};

FileStamp StampOf(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileStamp stamp;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.exists = true;
    stamp.size = (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    stamp.written = data.ftLastWriteTime;
    return stamp;
}

std::wstring RunName(int category) { return L"run" + std::to_wstring(category) + L".ini"; }

enum class Read { kDone, kMovedMeanwhile };

// One reading of the lists under the journal as it is now.
Read ReadOnce(const std::filesystem::path& ini, ListsRead how, const std::optional<std::string>& journalBytes,
              ListsOnDisk& lists, const std::function<void(const std::wstring&)>& afterRead) {
    const auto journal = how == ListsRead::kInForce && journalBytes ? core::ParseJournal(*journalBytes) : std::nullopt;
    const auto exists = [&](const std::wstring& relative) {
        return GetFileAttributesW((ini / relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    lists = ListsOnDisk{};
    std::vector<std::pair<std::filesystem::path, FileStamp>> looked;
    std::size_t total = 0;
    bool moved = false;
    const auto read = [&](const std::wstring& name) {
        DiskFile file{name, std::nullopt};
        const std::wstring relative = how == ListsRead::kInForce ? core::ListFileInForce(journal, name, exists) : name;
        const std::filesystem::path path = ini / (relative.empty() ? name : relative);
        looked.emplace_back(path, StampOf(path));
        if (relative.empty() || !lists.cutFrom.empty()) {
            lists.files.push_back(std::move(file));
            return;
        }
        platform::WholeFile whole = platform::ReadWholeFile(path.wstring(), core::kMaxListFileBytes);
        if (whole.outcome == platform::ReadOutcome::kMissing) {
            // Renamed or deleted between the look and the read: a save moved on.
            if (how == ListsRead::kInForce && looked.back().second.exists) moved = true;
        } else if (!whole.read()) {
            lists.unreadable.push_back(name);
        } else if (whole.bytes.size() > core::kMaxCatalogueBytes - total) {
            // Read no further: the rest of the catalogue stays unread.
            lists.cutFrom = name;
        } else {
            total += whole.bytes.size();
            file.bytes = std::move(whole.bytes);
            // Kept for the whole session by the editor, one per list file.
            file.bytes->shrink_to_fit();
        }
        lists.files.push_back(std::move(file));
        if (afterRead) afterRead(name);
    };
    read(L"ItemList.ini");
    int stated = 0;
    if (const auto& itemList = lists.files.front().bytes) {
        // The first line holds digits only: any code page reads it alike. The lenient count
        // reads at least the files the editor's stricter one asks for.
        const std::wstring text = platform::FromAnsi(itemList->substr(0, itemList->find_first_of("\r\n")));
        stated = core::CategoryCount(text);
    }
    for (int k = 1; k <= stated; ++k) read(RunName(k));
    for (const auto& [path, stamp] : looked) {
        if (!(StampOf(path) == stamp)) moved = true;
    }
    return moved ? Read::kMovedMeanwhile : Read::kDone;
}

}  // namespace

ListsOnDisk ReadLists(const std::filesystem::path& iniFolder, ListsRead how,
                      const std::function<void(const std::wstring&)>& afterRead) {
    ListsOnDisk lists;
    auto journal = JournalBytes(iniFolder);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const Read outcome = ReadOnce(iniFolder, how, journal, lists, afterRead);
        // A save that moved on while the files were read: read again under its new journal.
        auto after = JournalBytes(iniFolder);
        if (outcome == Read::kDone && after == journal) return lists;
        journal = std::move(after);
    }
    lists.oneVersion = false;
    return lists;
}

CatalogueTexts ReadCatalogue(const std::filesystem::path& iniFolder) noexcept {
    CatalogueTexts texts;
    try {
        ListsOnDisk lists = ReadLists(iniFolder, ListsRead::kInForce);
        // Empty for a file that is missing, unreadable or too large; no room for one
        // file's text counts as missing, the others still load.
        const auto text = [](const DiskFile& file) {
            if (!file.bytes) return std::wstring();
            try {
                return platform::FromAnsi(*file.bytes);
            } catch (const std::bad_alloc&) {
                return std::wstring();
            }
        };
        texts.unreadable = !lists.unreadable.empty();
        texts.itemList = text(lists.files.front());
        texts.runs.assign(1, std::wstring());
        // The shell's count line ends at CR LF alone; the reader's lenient count may have
        // read more run files than that count names, for the editor.
        const auto stated = static_cast<std::size_t>(std::max(core::CategoryCount(core::SplitLines(texts.itemList, 2).front()), 0));
        for (std::size_t k = 1; k < lists.files.size() && k <= stated; ++k) {
            if (lists.files[k].name == lists.cutFrom) {
                texts.cut = true;
                break;
            }
            texts.runs.push_back(text(lists.files[k]));
            lists.files[k].bytes.reset();
        }
        texts.count = static_cast<int>(texts.runs.size()) - 1;
    } catch (const std::bad_alloc&) {
        // No room for the lists: start with none rather than end.
        texts = CatalogueTexts{};
        texts.runs.assign(1, std::wstring());
    }
    return texts;
}

std::filesystem::path IniFolder(const std::filesystem::path& programFolder) { return programFolder / L"ini"; }

std::filesystem::path IconFolder(const std::filesystem::path& programFolder) { return programFolder / L"icon"; }

std::filesystem::path ItemListPath(const std::filesystem::path& programFolder) {
    return IniFolder(programFolder) / L"ItemList.ini";
}

std::optional<std::filesystem::path> IconPath(const std::filesystem::path& programFolder,
                                              const std::wstring& fileName) {
    const auto file = core::IconFolderFile(IconFolder(programFolder).wstring(), fileName);
    if (!file)
        return std::nullopt;
    return std::filesystem::path(*file);
}

core::LaunchEntry ResolvedEntry(const std::filesystem::path& programFolder, const core::LaunchEntry& entry) {
    core::LaunchEntry resolved = entry;
    resolved.path = ResolvedPath(entry.path, programFolder);
    resolved.arguments = platform::ExpandEnvironment(entry.arguments);
    return resolved;
}

std::wstring ListEditorPath(const std::filesystem::path& programFolder) {
    return (programFolder / L"listedit.exe").wstring();
}

}  // namespace catalogue
