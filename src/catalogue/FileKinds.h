// What a dropped or added file stands for: a program to start with its arguments, or a
// shortcut, an internet shortcut, a folder or a document opened through explorer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace catalogue {

struct LaunchTarget {
    std::wstring path;       // the program the button starts
    std::wstring arguments;  // its arguments
    std::wstring caption;    // the entry's caption
    std::wstring tooltip;    // the full path (or address) it stands for
    std::wstring iconFile;   // where its picture comes from
    int iconIndex = 0;       // icon index in `iconFile` (negative: a resource id)
    // The target or the shortcut's own icon location names another host or a remote
    // drive: neither is asked about (the system's handlers would reach the host), and the
    // shortcut file is not handed to the system for its icon.
    bool onNetwork = false;
};

// `full` is an existing absolute path. Programs (.exe, .com) start themselves, a shortcut
// (.lnk) its target with its arguments, an internet shortcut (.url) its http, https or ftp
// address and anything else (folders, documents) opens with the program Windows gives it;
// the last two through explorer.exe in the Windows folder, with the address or path quoted.
// Nothing when a shortcut cannot be read or names nothing usable. A path on the network
// (and a shortcut's target there) is taken as it is written, never asked about.
std::optional<LaunchTarget> TargetOf(const std::filesystem::path& full);

// The program's own description from its version information, or empty.
std::wstring VersionDescription(const std::filesystem::path& program);

}  // namespace catalogue
