#include "mainmod/CatalogFiles.h"

#include <windows.h>

#include <new>
#include <string>

#include "core/ListText.h"
#include "core/PortablePath.h"
#include "core/SaveJournal.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace mainmod {

namespace {

constexpr int kReadAttempts = 5;
// A journal names a few hundred files at most.
constexpr std::size_t kMaxJournalBytes = std::size_t{1} << 20;

std::optional<std::string> JournalBytes(const std::filesystem::path& ini) {
    platform::WholeFile read = platform::ReadWholeFile((ini / core::kJournalName).wstring(), kMaxJournalBytes);
    if (!read.read()) return std::nullopt;
    return std::move(read.bytes);
}

enum class Read { kDone, kMovedMeanwhile };

// One reading of the catalogue under the journal as it is now.
Read ReadOnce(const std::filesystem::path& ini, const std::optional<std::string>& journalBytes,
              CatalogueTexts& texts) {
    const auto journal = journalBytes ? core::ParseJournal(*journalBytes) : std::nullopt;
    const auto exists = [&](const std::wstring& relative) {
        return GetFileAttributesW((ini / relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    std::size_t total = 0;
    bool moved = false;
    // Empty for a file that is missing, unreadable, too large, or past the budget (false).
    const auto read = [&](const std::wstring& name, std::wstring& text) {
        text.clear();
        const std::wstring relative = core::ListFileInForce(journal, name, exists);
        if (relative.empty()) return true;
        const platform::WholeFile file = platform::ReadWholeFile((ini / relative).wstring(), core::kMaxListFileBytes);
        // Renamed or deleted between the look and the read: the save moved on.
        if (file.outcome == platform::ReadOutcome::kMissing) moved = true;
        if (file.outcome == platform::ReadOutcome::kUnreadable) texts.unreadable = true;
        if (!file.read()) return true;
        if (file.bytes.size() > core::kMaxCatalogueBytes - total) return false;
        total += file.bytes.size();
        try {
            text = platform::FromAnsi(file.bytes);
        } catch (const std::bad_alloc&) {
            // No room for this file's text: it counts as missing, the others still load.
            text.clear();
        }
        return true;
    };
    texts = CatalogueTexts{};
    read(L"ItemList.ini", texts.itemList);
    const auto lines = core::SplitLines(texts.itemList, 2);
    const int stated = core::CategoryCount(lines.front());
    texts.runs.assign(1, std::wstring());
    for (int k = 1; k <= stated; ++k) {
        std::wstring run;
        if (!read(L"run" + std::to_wstring(k) + L".ini", run)) {
            texts.cut = true;
            break;
        }
        texts.runs.push_back(std::move(run));
    }
    texts.count = static_cast<int>(texts.runs.size()) - 1;
    return moved ? Read::kMovedMeanwhile : Read::kDone;
}

}  // namespace

CatalogueTexts ReadCatalogue(const std::filesystem::path& iniFolder) noexcept {
    CatalogueTexts texts;
    try {
        auto journal = JournalBytes(iniFolder);
        for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
            const Read outcome = ReadOnce(iniFolder, journal, texts);
            // A save that moved on while the files were read: read again under its new journal.
            auto after = JournalBytes(iniFolder);
            if (outcome == Read::kDone && after == journal) break;
            journal = std::move(after);
        }
    } catch (const std::bad_alloc&) {
        // No room for the lists: start with none rather than end.
        texts = CatalogueTexts{};
        texts.runs.assign(1, std::wstring());
    }
    return texts;
}

std::filesystem::path ItemListPath(const std::filesystem::path& programFolder) {
    return programFolder / L"ini" / L"ItemList.ini";
}

std::optional<std::filesystem::path> IconPath(const std::filesystem::path& programFolder,
                                              const std::wstring& fileName) {
    const auto file = core::IconFolderFile((programFolder / L"icon").wstring(), fileName);
    if (!file)
        return std::nullopt;
    return std::filesystem::path(*file);
}

std::wstring LaunchPath(const std::filesystem::path& programFolder, const std::wstring& path) {
    return core::OnProgramRoot(platform::ExpandEnvironment(path), programFolder.wstring());
}

core::LaunchEntry ResolvedEntry(const std::filesystem::path& programFolder, const core::LaunchEntry& entry) {
    core::LaunchEntry resolved = entry;
    resolved.path = LaunchPath(programFolder, entry.path);
    resolved.arguments = platform::ExpandEnvironment(entry.arguments);
    return resolved;
}

std::wstring ListEditorPath(const std::filesystem::path& programFolder) {
    return (programFolder / L"listedit.exe").wstring();
}

}  // namespace mainmod
