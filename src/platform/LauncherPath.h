// Whether a launcher's program is there, and whether its path lies on the network: the
// editor's status column takes the state, the shell (to enable a button) the network
// test. A path on the network is never probed before a click: a probe would reach
// whatever host the list names, and could hang on it.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

enum class LauncherPathState {
    Present,     // a file is there
    Missing,     // no file (or a folder, or no path)
    NotChecked,  // on the network: left to the click
};

// True for a path that names another host: "\\host\share\..." (also "//host/...",
// "\\?\UNC\...", and device paths "\\.\..."), or a drive the system reports as remote.
// Relative paths are judged where they lead from `base` (the working directory when
// empty). Never touches the named file.
bool IsNetworkPath(const std::wstring& path, const std::filesystem::path& base = {});

// The state of the launcher's path, relative paths taken from `base` (the working
// directory when empty). Network paths are not probed.
LauncherPathState CheckLauncherPath(const std::wstring& path, const std::filesystem::path& base = {});

}  // namespace platform
