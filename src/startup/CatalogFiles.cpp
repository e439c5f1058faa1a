#include "startup/CatalogFiles.h"

#include <windows.h>

#include <string>

#include "platform/Handles.h"
#include "startup/mainmod.h"
#include "sysapi/AnsiText.h"

namespace startup {

std::wstring ReadAnsiTextFile(const std::filesystem::path& file) {
    const platform::UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return {};
    // Read in blocks until a short one, without asking for the size first: a list file
    // fits one block, and a thousand of them are read at start-up, each request to the
    // system counting. A list file is text: anything near 1 GiB is not one of ours.
    constexpr std::size_t kBlock = 64 * 1024, kLimit = 0x3FFFFFFF;
    std::string bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        if (have > kLimit)
            return {};
        bytes.resize(have + kBlock);
        DWORD read = 0;
        if (!ReadFile(handle.get(), bytes.data() + have, static_cast<DWORD>(kBlock), &read, nullptr))
            return {};
        bytes.resize(have + read);
        if (read < kBlock)
            break;
    }
    return sysapi::FromAnsi(bytes);
}

std::filesystem::path ItemListPath() {
    return mainmod::ProgramFolder() / L"ini" / L"ItemList.ini";
}

std::filesystem::path RunFilePath(int category) {
    return mainmod::ProgramFolder() / L"ini" / (L"run" + std::to_wstring(category) + L".ini");
}

std::filesystem::path IconPath(const std::wstring& fileName) {
    return mainmod::ProgramFolder() / L"icon" / fileName;
}

}  // namespace startup
