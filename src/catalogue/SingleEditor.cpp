/*
 * Keeps one editor per catalogue. A named mutex derived from the `ini` folder's path marks the
 * holder, and a small shared memory section named after it publishes the holder's window, so a
 * later instance can find that window and pass it an add request packed for WM_COPYDATA.
 * `RunningShellOf` finds a shell window started from a given program folder.
 */
#include "SingleEditor.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/HandOver.h"
#include "core/StartArgument.h"

namespace catalogue {

namespace {

// The published record, with the window handle widened to 64 bits so the layout does not depend on
// the handle's size.
struct PublishedWindow {
    std::uint32_t process;
    std::uint64_t window;
};


}  // namespace

// Uses the core byte format. `UnpackAddRequest` reverses it.
std::string PackAddRequest(const AddRequest& request) {
    return core::PackAddRequestBytes({request.path, request.category, request.save});
}

std::optional<AddRequest> UnpackAddRequest(const COPYDATASTRUCT& data) {
    // Messages with another tag, no data or bytes the core cannot unpack all give nothing.
    if (data.dwData != kAddRequestTag || !data.lpData) return std::nullopt;
    auto unpacked = core::UnpackAddRequestBytes({static_cast<const char*>(data.lpData), data.cbData});
    if (!unpacked) return std::nullopt;
    return AddRequest{std::move(unpacked->path), unpacked->category, unpacked->save};
}

EditorLock::~EditorLock() {
    // The window is withdrawn before the lock is given up.
    published_.reset();
    if (mutex_) ReleaseMutex(mutex_.get());
}

// Makes different spellings of one folder give the same name: a full path, backslashes only,
// trailing backslashes trimmed but a root such as "C:\" kept, then upper case. So "c:/Prog/ini/"
// and "C:\PROG\INI" name the same mutex.
std::wstring EditorLock::NameFor(const std::filesystem::path& iniFolder) {
    std::wstring path = iniFolder.wstring();
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length > 0) {
        std::wstring full(length, L'\0');
        const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
        // If the second call needs more room than the first reported, it returns a size of at
        // least `length`, and the unexpanded path is kept.
        if (written > 0 && written < length) path = full.substr(0, written);
    }
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    // A kernel object name cannot hold the path's backslashes: a hash of it stands in.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : path) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t text[40];
    swprintf(text, 40, L"%016llx", static_cast<unsigned long long>(hash));
    return L"Local\\qesh-listedit-" + std::wstring(text);
}

bool EditorLock::Acquire(const std::filesystem::path& iniFolder) {
    name_ = NameFor(iniFolder);
    mutex_.reset(CreateMutexW(nullptr, FALSE, name_.c_str()));
    if (!mutex_) return false;
    // A zero timeout means the lock is never waited for. An abandoned mutex, left by a holder that
    // died, counts as acquired.
    const DWORD wait = WaitForSingleObject(mutex_.get(), 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;
    // The handle is dropped so the destructor never releases a mutex this instance does not own.
    mutex_.reset();
    return false;
}

void EditorLock::Publish(HWND window) {
    if (!mutex_ || !window) return;
    // The section is created once. Later calls only overwrite the record, for example with a new
    // window.
    if (!published_) {
        published_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(PublishedWindow), (name_ + L"-window").c_str()));
    }
    if (!published_) return;
    void* view = MapViewOfFile(published_.get(), FILE_MAP_WRITE, 0, 0, sizeof(PublishedWindow));
    if (!view) return;
    const PublishedWindow data{GetCurrentProcessId(), reinterpret_cast<std::uintptr_t>(window)};
    std::memcpy(view, &data, sizeof(data));
    UnmapViewOfFile(view);
}

HWND EditorLock::FindHolder(DWORD waitMs) const {
    // Polls every 50 ms until the deadline. A `waitMs` of 0 gives exactly one try.
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        if (const platform::UniqueKernelHandle mapping(
                OpenFileMappingW(FILE_MAP_READ, FALSE, (name_ + L"-window").c_str()));
            mapping) {
            // Zeroed so that a view that fails to map yields a null window and counts as not
            // found.
            PublishedWindow data{};
            if (const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(data))) {
                std::memcpy(&data, view, sizeof(data));
                UnmapViewOfFile(view);
            }
            const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(data.window));
            DWORD owner = 0;
            // Only a window that is still the publisher's own counts.
            if (window && IsWindow(window) && GetWindowThreadProcessId(window, &owner) && owner == data.process)
                return window;
        }
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(50);
    }
}

HWND RunningShellOf(const std::filesystem::path& programFolder) {
    for (HWND window = FindWindowExW(nullptr, nullptr, core::kShellWindowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, core::kShellWindowClass, nullptr)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        const platform::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
        // Windows whose process cannot be opened or queried are skipped.
        if (!process) continue;
        wchar_t image[MAX_PATH * 4];
        DWORD length = static_cast<DWORD>(std::size(image));
        if (!QueryFullProcessImageNameW(process.get(), 0, image, &length)) continue;
        const std::wstring folder = std::filesystem::path(std::wstring(image, length)).parent_path().wstring();
        // The folder is compared case-insensitively, with ordinal comparison.
        if (CompareStringOrdinal(folder.c_str(), -1, programFolder.wstring().c_str(), -1, TRUE) == CSTR_EQUAL)
            return window;
    }
    return nullptr;
}

}  // namespace catalogue
