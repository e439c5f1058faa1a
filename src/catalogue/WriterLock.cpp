/*
 * Takes and releases the catalogue's writer lock file and reads who holds it. Take opens
 * ini\listedit.lock for writing but shares it only for reading, so a second writer's open fails
 * with a sharing violation. Take turns that failure into a held outcome that names the holder, and
 * any other failure into a failed one, each with a reason for the user. Release closes the handle
 * and then deletes the file.
 */
#include "WriterLock.h"

#include <iterator>
#include <string>

#include "core/HandOver.h"
#include "CatalogueStore.h"
#include "core/EditorModel.h"
#include "platform/CodePage.h"
#include "platform/NoFollow.h"
#include "platform/System.h"

namespace catalogue {

namespace {

// Appended to every read-only reason that Take builds.
constexpr wchar_t kReadOnlyTail[] = L"列表以只读方式打开，不会被改写。";
constexpr DWORD kMaxUserNameChars = 256;  // UNLEN

std::wstring ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    // GetComputerNameW leaves the copied length, without the terminator, in size.
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

std::wstring UserName() {
    wchar_t name[kMaxUserNameChars + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    // On success GetUserNameW's size counts the terminating null, so the string is built from the
    // null-terminated buffer instead.
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

}  // namespace

void WriterLock::Release() noexcept {
    if (!file_) return;
    // Closed first: the file was opened without FILE_SHARE_DELETE, so it cannot be deleted while
    // this handle stays open.
    file_.reset();
    // Fails harmlessly when another editor opened it in between: it is then theirs.
    platform::DeleteConfined(path_.parent_path().parent_path(), path_);
}

WriterLock::Outcome WriterLock::Take(const std::filesystem::path& iniFolder) {
    // A second Take gives up the lock it held before, so one WriterLock never keeps two handles
    // open.
    Release();
    reason_.clear();
    const auto path = iniFolder / kLockName;
    const auto programFolder = iniFolder.parent_path();
    platform::EnsureFolderConfined(programFolder, iniFolder);
    // Others may read who holds it; nobody else may open it for writing or delete it
    // while this handle is open. Never through a link: that would empty its target.
    file_ = platform::CreateConfined(programFolder, path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                     platform::CreateMode::kOpenAlways);
    if (!file_) {
        const DWORD error = GetLastError();
        if (error == platform::kLinkRefusedError) {
            reason_ = core::LinkRefusedText(LinkOnTheWay(path)) + kReadOnlyTail;
            return Outcome::kFailed;
        }
        // The open fails this way while another writer holds the file, because that writer shares
        // it only for reading.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            const std::wstring holder = HolderOf(iniFolder);
            reason_ = (holder.empty() ? std::wstring(L"另一个列表编辑器正在编辑这些列表。")
                                      : L"另一个列表编辑器正在编辑这些列表（" + holder + L"）。") +
                      kReadOnlyTail;
            return Outcome::kHeld;
        }
        reason_ = L"无法创建 ini\\" + std::wstring(kLockName) + L"：" + platform::SystemErrorText(error) + kReadOnlyTail;
        return Outcome::kFailed;
    }
    // Set only on success, so Release deletes only a file this writer holds open.
    path_ = path;
    const std::string text = platform::ToUtf8(ComputerName() + L"\\" + UserName());
    DWORD written = 0;
    // A file left by a killed writer is reopened as it stands; writing from the start and then
    // cutting at the end drops any longer old text. A failed write still counts as taken, only
    // with no holder recorded.
    SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
    if (WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        SetEndOfFile(file_.get());
        FlushFileBuffers(file_.get());
    }
    return Outcome::kTaken;
}

std::wstring WriterLock::HolderOf(const std::filesystem::path& iniFolder) {
    // Every kind of sharing is allowed because the holder already has the file open for writing;
    // asking to share less would make this open fail.
    const platform::UniqueFile file(CreateFileW((iniFolder / kLockName).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    // One byte more than a holder text may have: a longer file is none.
    std::string bytes(core::kMaxHolderBytes + 1, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
    bytes.resize(read);
    return core::LockHolderText(bytes);
}

}  // namespace catalogue
