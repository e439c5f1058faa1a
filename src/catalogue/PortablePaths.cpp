/*
 * Ties the stored-path rules to the program folder. The form that is stored depends on whether
 * that folder's drive is removable. Resolving expands environment names first, then roots a path
 * beginning with a single "\" on that drive.
 */
#include "PortablePaths.h"

#include "core/PortablePath.h"
#include "platform/System.h"

namespace catalogue {

std::wstring StoredPath(const std::wstring& path, const std::filesystem::path& programFolder) {
    const std::wstring folder = programFolder.wstring();
    return core::PortableStoredPath(path, folder, platform::IsOnRemovableDrive(folder));
}

std::wstring ResolvedPath(const std::wstring& stored, const std::filesystem::path& programFolder) {
    return core::OnProgramRoot(platform::ExpandEnvironment(stored), programFolder.wstring());
}

std::wstring PathColumnText(const std::wstring& stored, const std::filesystem::path& programFolder) {
    const std::wstring resolved = ResolvedPath(stored, programFolder);
    // A path that resolves to itself is shown once.
    return resolved == stored ? stored : stored + L" → " + resolved;
}

}  // namespace catalogue
