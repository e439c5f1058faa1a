#include "mainwindow/CatalogueWatch.h"

#include <array>
#include <string_view>

#include "core/CatalogueFollow.h"
#include "core/SaveJournal.h"
#include "platform/FailureReport.h"

namespace mainwindow {

namespace {

// The one place the shell reads the lists in force after its start.
catalogue::CatalogueTexts ReadListsInForce(const std::filesystem::path& iniFolder) {
    return catalogue::ReadCatalogue(iniFolder);
}

// Whether any of the change records names a list file; an overflow (no records) may have
// lost one, so it counts.
bool NamesAList(const std::array<DWORD, 2048>& buffer, DWORD bytes) {
    if (bytes == 0) return true;
    const auto* at = reinterpret_cast<const BYTE*>(buffer.data());
    for (;;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(wchar_t));
        if (core::IsCatalogueListName(name)) return true;
        if (record->NextEntryOffset == 0) return false;
        at += record->NextEntryOffset;
    }
}

// Files written longer ago than this are not looked at for a writer: a tool writing a file
// in pieces writes it again and again, and a thousand lists need not be opened each time.
constexpr ULONGLONG kRecentWrite100ns = 60ULL * 10'000'000ULL;

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A list file written lately that some program has open for writing: still being written.
bool AnyListOpenForWriting(const std::filesystem::path& iniFolder) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    WIN32_FIND_DATAW found{};
    const platform::UniqueFind search(FindFirstFileW((iniFolder / L"*").c_str(), &found));
    if (!search) return false;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !core::IsCatalogueListName(found.cFileName))
            continue;
        if (Ticks(found.ftLastWriteTime) + kRecentWrite100ns < Ticks(now)) continue;
        // Shared for reading only: refused while a writer has it open.
        const platform::UniqueFile probe(CreateFileW((iniFolder / found.cFileName).c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) return true;
    } while (FindNextFileW(search.get(), &found));
    return false;
}

bool Exists(const std::filesystem::path& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool CatalogueWatch::Start(const std::filesystem::path& folder, HWND window, UINT notice) {
    Stop();
    folder_.reset(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    arrived_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!folder_ || !stop_ || !arrived_) {
        platform::ReportLastError(window, L"watch the catalogue folder", folder.wstring());
        return false;
    }
    worker_ = std::thread([this, window, notice] {
        // DWORD-aligned, as the records must be.
        std::array<DWORD, 2048> buffer{};
        for (;;) {
            OVERLAPPED pending{};
            pending.hEvent = arrived_.get();
            ResetEvent(arrived_.get());
            if (!ReadDirectoryChangesW(folder_.get(), buffer.data(), static_cast<DWORD>(sizeof(buffer)), FALSE,
                                       FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                           FILE_NOTIFY_CHANGE_SIZE,
                                       nullptr, &pending, nullptr)) {
                platform::ReportLastError(window, L"watch the catalogue folder");
                return;
            }
            const HANDLE waits[] = {stop_.get(), arrived_.get()};
            const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            if (woke != WAIT_OBJECT_0 + 1) {
                CancelIoEx(folder_.get(), &pending);
                DWORD ignored = 0;
                GetOverlappedResult(folder_.get(), &pending, &ignored, TRUE);
                return;
            }
            DWORD bytes = 0;
            if (!GetOverlappedResult(folder_.get(), &pending, &bytes, FALSE)) bytes = 0;
            if (NamesAList(buffer, bytes)) PostMessageW(window, notice, 0, 0);
        }
    });
    return true;
}

void CatalogueWatch::Stop() {
    if (worker_.joinable()) {
        SetEvent(stop_.get());
        worker_.join();
    }
    folder_.reset();
    stop_.reset();
    arrived_.reset();
}

ListsRead ReadSettledLists(const std::filesystem::path& iniFolder) noexcept {
    ListsRead read;
    try {
        if (Exists(iniFolder / core::kJournalName) || AnyListOpenForWriting(iniFolder)) {
            read.kind = ListsRead::Kind::kNotSettled;
            return read;
        }
        // A catalogue that went away is kept on screen: a sync tool may put it back.
        if (!Exists(iniFolder / L"ItemList.ini")) return read;
        read.texts = ReadListsInForce(iniFolder);
        read.kind = read.texts.unreadable ? ListsRead::Kind::kUnreadable : ListsRead::Kind::kRead;
    } catch (...) {
        read.kind = ListsRead::Kind::kUnreadable;
    }
    return read;
}

}  // namespace mainwindow
