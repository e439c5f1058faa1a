#include "startup/CatalogFiles.h"

#include <windows.h>

#include <string>

#include "controls/Handles.h"
#include "startup/mainmod.h"
#include "sysapi/AnsiText.h"

namespace startup {

std::wstring ReadAnsiTextFile(const std::filesystem::path& file) {
    controls::UniqueKernelHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        handle.release();
        return {};
    }
    LARGE_INTEGER size;
    // A list file is text: anything near the 32-bit limit is not one of ours.
    if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x3FFFFFFF) return {};
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
    bytes.resize(read);
    return sysapi::FromAnsi(bytes);
}

std::filesystem::path ItemListPath() { return mainmod::ProgramFolder() / L"ini" / L"ItemList.ini"; }

std::filesystem::path RunFilePath(int category) {
    return mainmod::ProgramFolder() / L"ini" / (L"run" + std::to_wstring(category) + L".ini");
}

std::filesystem::path IconPath(const std::wstring& fileName) { return mainmod::ProgramFolder() / L"icon" / fileName; }

}  // namespace startup
