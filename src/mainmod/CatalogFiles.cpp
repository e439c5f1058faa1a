#include "mainmod/CatalogFiles.h"

#include <new>
#include <string>

#include "core/ListText.h"
#include "core/PortablePath.h"
#include "mainmod/mainmod.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace mainmod {

std::wstring ReadAnsiTextFile(const std::filesystem::path& file) noexcept {
    try {
        const platform::WholeFile read = platform::ReadWholeFile(file.wstring(), core::kMaxListFileBytes);
        return read.read() ? platform::FromAnsi(read.bytes) : std::wstring();
    } catch (const std::bad_alloc&) {
        // No room for the text: the file counts as missing, and start-up goes on.
        return {};
    }
}

std::filesystem::path ItemListPath() {
    return ProgramFolder() / L"ini" / L"ItemList.ini";
}

std::filesystem::path RunFilePath(int category) {
    return ProgramFolder() / L"ini" / (L"run" + std::to_wstring(category) + L".ini");
}

std::optional<std::filesystem::path> IconPath(const std::wstring& fileName) {
    if (!core::IsIconFolderName(fileName))
        return std::nullopt;
    return ProgramFolder() / L"icon" / fileName;
}

std::wstring LaunchPath(const std::wstring& path) {
    return core::OnProgramRoot(platform::ExpandEnvironment(path), ProgramFolder().wstring());
}

core::LaunchEntry ResolvedEntry(const core::LaunchEntry& entry) {
    core::LaunchEntry resolved = entry;
    resolved.path = LaunchPath(entry.path);
    resolved.arguments = platform::ExpandEnvironment(entry.arguments);
    return resolved;
}

}  // namespace mainmod
