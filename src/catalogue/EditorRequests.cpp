#include "EditorRequests.h"

#include <cstdint>
#include <cstring>

#include "RequestBytes.h"
#include "core/ListText.h"

namespace catalogue {
namespace {

struct Packed {
    std::int32_t category;
    std::int32_t entry;
};

struct ImportHeader {
    std::int32_t category;
    std::int32_t save;
};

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
    return PackWithPath(ImportHeader{request.category, request.save ? 1 : 0}, request.folder);
}

std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data) {
    const auto unpacked = UnpackWithPath<ImportHeader>(data, kImportRequestTag);
    if (!unpacked) return std::nullopt;
    const ImportHeader& header = unpacked->first;
    if (header.category < 0 || header.category > core::kMaxCategories || (header.save != 0 && header.save != 1))
        return std::nullopt;
    ImportRequest request;
    request.category = header.category;
    request.save = header.save == 1;
    request.folder = unpacked->second;
    return request;
}

}  // namespace catalogue
