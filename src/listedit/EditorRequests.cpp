/*
 * Turns the editor's choose and import requests into byte strings and reads them back from a
 * COPYDATASTRUCT. Each request starts with a fixed pair of 32-bit numbers. An import request then
 * carries the folder's characters with no closing null. Unpacking takes a request only when its
 * tag, its size and every number match what packing produces.
 */
#include "EditorRequests.h"

#include <cstdint>
#include <cstring>

#include "core/ListText.h"

namespace listedit {
namespace {

// The wire form of a choose request is eight bytes, and a received request must be exactly this
// size.
struct Packed {
    std::int32_t category;
    std::int32_t entry;
};

// The header comes before the folder's characters, so the folder's length follows from cbData
// alone.
struct ImportHeader {
    std::int32_t category;
    std::int32_t save;
};

// Longer than any path Windows opens.
constexpr std::size_t kMaxFolderChars = 32767;

}  // namespace

std::string PackChooseRequest(const ChooseRequest& request) {
    const Packed packed{request.category, request.entry};
    std::string bytes(sizeof(packed), '\0');
    std::memcpy(bytes.data(), &packed, sizeof(packed));
    return bytes;
}

std::optional<ChooseRequest> UnpackChooseRequest(const COPYDATASTRUCT& data) {
    // Any process may send it: only the exact size and numbers in range are taken.
    if (data.dwData != kChooseRequestTag || !data.lpData || data.cbData != sizeof(Packed)) return std::nullopt;
    Packed packed{};
    std::memcpy(&packed, data.lpData, sizeof(packed));
    if (packed.category < 1 || packed.category > core::kMaxCategories || packed.entry < 0 ||
        packed.entry > core::kButtonCount)
        return std::nullopt;
    return ChooseRequest{packed.category, packed.entry};
}

std::string PackImportRequest(const ImportRequest& request) {
    // The flag travels as 0 or 1, and unpacking refuses any other value.
    const ImportHeader header{request.category, request.save ? 1 : 0};
    // A 10-character folder with 2-byte wchar_t gives 8 + 20 = 28 bytes.
    std::string bytes(sizeof(header) + request.folder.size() * sizeof(wchar_t), '\0');
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), request.folder.data(), request.folder.size() * sizeof(wchar_t));
    return bytes;
}

std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data) {
    if (data.dwData != kImportRequestTag || !data.lpData || data.cbData < sizeof(ImportHeader)) return std::nullopt;
    const std::size_t bytes = data.cbData - sizeof(ImportHeader);
    // The folder must be non-empty, made of whole characters and at most kMaxFolderChars long.
    if (bytes == 0 || bytes % sizeof(wchar_t) != 0 || bytes / sizeof(wchar_t) > kMaxFolderChars) return std::nullopt;
    ImportHeader header{};
    std::memcpy(&header, data.lpData, sizeof(header));
    // Category 0 passes here, while a choose request needs at least 1.
    if (header.category < 0 || header.category > core::kMaxCategories || (header.save != 0 && header.save != 1))
        return std::nullopt;
    ImportRequest request;
    request.category = header.category;
    request.save = header.save == 1;
    request.folder.resize(bytes / sizeof(wchar_t));
    std::memcpy(request.folder.data(), static_cast<const char*>(data.lpData) + sizeof(header), bytes);
    // An embedded null would cut the path short wherever it is read as a C string, so it is
    // refused.
    if (request.folder.find(L'\0') != std::wstring::npos) return std::nullopt;
    return request;
}

}  // namespace listedit
