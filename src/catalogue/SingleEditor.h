// One editor per catalogue: a lock named after the `ini` folder, held for the editor's
// whole life, and the way a second start hands its request to the editor already open.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Handles.h"

namespace catalogue {

// What a second start asks of the open editor.
struct AddRequest {
    std::wstring path;
    int category = 0;  // 1-based; 0: the category the editor shows
    bool save = false;
};

// WM_COPYDATA tag of an AddRequest; the reply is the ExitCode plus one (0: not handled).
inline constexpr ULONG_PTR kAddRequestTag = 0x51414444;  // "QADD"

// The bytes of WM_COPYDATA for a request, and back; nothing for anything malformed.
std::string PackAddRequest(const AddRequest& request);
std::optional<AddRequest> UnpackAddRequest(const COPYDATASTRUCT& data);

// The running shell's main window when that shell is the program in `programFolder`
// (and so reads this editor's catalogue); null otherwise. Only such a shell is asked to
// restart after a save.
HWND RunningShellOf(const std::filesystem::path& programFolder);

class EditorLock {
public:
    EditorLock() = default;
    ~EditorLock();
    EditorLock(const EditorLock&) = delete;
    EditorLock& operator=(const EditorLock&) = delete;

    // The name shared by every editor of this `ini` folder, however the path is spelled.
    static std::wstring NameFor(const std::filesystem::path& iniFolder);

    // True when this process is now the one editor of the folder (also when the last one
    // was killed holding the lock).
    bool Acquire(const std::filesystem::path& iniFolder);
    // Lets a second start find this editor's window.
    void Publish(HWND window);
    // The window of the editor holding the lock, waiting up to `waitMs` for it to appear.
    HWND FindHolder(DWORD waitMs) const;

private:
    std::wstring name_;
    platform::UniqueKernelHandle mutex_;
    platform::UniqueKernelHandle published_;
};

}  // namespace catalogue
