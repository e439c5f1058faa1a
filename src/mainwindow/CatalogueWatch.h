// The shell follows its catalogue: one watch of the ini folder that tells the main window
// when a list file or the save's journal changed, and the reading of the lists in force
// off the window's thread.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "catalogue/CatalogueFiles.h"
#include "platform/Handles.h"

namespace mainwindow {

// The main window's notices: the watch saw a list change; a read of the lists ended
// (lParam: its ListsRead, which the window then owns); and the quiet time's timer.
inline constexpr UINT kCatalogueChanged = WM_APP + 2;
inline constexpr UINT kCatalogueRead = WM_APP + 3;
inline constexpr UINT_PTR kCatalogueQuietTimer = 0x4351;  // "CQ"

// Watches one folder on a worker that waits in the system until the folder changes: nothing
// wakes while nothing changes. Only changes of the lists and the journal
// (core::IsCatalogueListName) are told; the shell's own main.ini is not.
class CatalogueWatch {
public:
    CatalogueWatch() = default;
    ~CatalogueWatch() { Stop(); }
    CatalogueWatch(const CatalogueWatch&) = delete;
    CatalogueWatch& operator=(const CatalogueWatch&) = delete;

    // Posts `notice` (no parameters) to `window` after each change of a list file of
    // `folder`; false when the folder cannot be watched.
    bool Start(const std::filesystem::path& folder, HWND window, UINT notice);
    void Stop();
    bool Watching() const { return worker_.joinable(); }

private:
    platform::UniqueFile folder_;
    platform::UniqueKernelHandle stop_;
    platform::UniqueKernelHandle arrived_;
    std::thread worker_;
};

// What a read of the lists found.
struct ListsRead {
    enum class Kind {
        kRead,        // `texts` holds them
        kUnreadable,  // a list that is there could not be read, or ItemList.ini is gone
        kNotSettled,  // a save's journal lies there, or a writer still has a list open
    } kind = Kind::kUnreadable;
    catalogue::CatalogueTexts texts;
};
// Reads the lists in force of `iniFolder` as the start does, when they are settled.
ListsRead ReadSettledLists(const std::filesystem::path& iniFolder) noexcept;

}  // namespace mainwindow
