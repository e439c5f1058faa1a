// Whether a launcher's program is there, and whether its path lies on the network: the
// editor's status column takes the state, the shell (to enable a button) the network
// test. A path on the network is never probed before a click: a probe would reach
// whatever host the list names, and could hang on it.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace platform {

// What the system says of each drive letter, asked once a letter. Asking is a trip to the
// system's volume manager (about a millisecond under Wine), and a grid or list of 24
// launchers mostly names one drive. A drive can be mapped or unmapped at any time, so one
// of these lives only as long as one fill of a grid or list.
class DriveKinds {
public:
    // Whether the drive of letter `letter` ('A' to 'Z', either case) is a remote drive.
    bool IsRemote(wchar_t letter);

private:
    enum class Kind : unsigned char { Unknown, Remote, Local };
    std::array<Kind, 26> kinds_{};
};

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
// The same, with the drives' kinds taken from (and kept in) `drives`.
bool IsNetworkPath(const std::wstring& path, const std::filesystem::path& base, DriveKinds& drives);

// The state of the launcher's path, relative paths taken from `base` (the working
// directory when empty). Network paths are not probed.
LauncherPathState CheckLauncherPath(const std::wstring& path, const std::filesystem::path& base = {});
LauncherPathState CheckLauncherPath(const std::wstring& path, const std::filesystem::path& base, DriveKinds& drives);

}  // namespace platform
