// One writer per catalogue, wherever its folder lives: the file ini\listedit.lock, held
// open for the writer's whole life with no other opening for writing allowed. The file
// system enforces that for every process that reaches the folder, however the path is
// spelled (mapped drive or UNC name, subst, 8.3 names) and from whichever session or
// machine; a writer killed holding it lets it go with its handles.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/Handles.h"

namespace catalogue {

inline constexpr wchar_t kLockName[] = L"listedit.lock";

class WriterLock {
public:
    enum class Outcome {
        kTaken,     // this process is the catalogue's one writer
        kHeld,      // another editor holds the lock
        kFailed,    // the lock file cannot be made (read-only folder, no rights)
    };

    WriterLock() = default;
    // Released with the process: the file is removed when this writer ends normally, and
    // a file left by a killed one takes no lock (only an open handle does).
    ~WriterLock() { Release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock of `iniFolder` (created if need be) and writes this computer's and
    // user's names into it, for whoever finds it taken.
    Outcome Take(const std::filesystem::path& iniFolder);
    bool Taken() const { return static_cast<bool>(file_); }

    // Why the catalogue opens read-only after `outcome`, naming the holder when the lock
    // file says who it is; for the user.
    std::wstring ReadOnlyReason() const { return reason_; }

    // "<computer>\<user>" as the holder of the lock of `iniFolder` wrote it; empty when
    // it cannot be read.
    static std::wstring HolderOf(const std::filesystem::path& iniFolder);

private:
    void Release() noexcept;

    platform::UniqueFile file_;
    std::filesystem::path path_;
    std::wstring reason_;
};

}  // namespace catalogue
