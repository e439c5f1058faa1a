#include "EditorRequests.h"

#include <cstdint>
#include <cstring>

#include "core/HandOver.h"
#include "core/ListText.h"

namespace catalogue {
namespace {

struct Packed {
    std::int32_t category;
    std::int32_t entry;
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
    return core::PackImportRequestBytes({request.folder, request.category, request.save});
}

std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data) {
    if (data.dwData != kImportRequestTag || !data.lpData) return std::nullopt;
    auto unpacked = core::UnpackImportRequestBytes({static_cast<const char*>(data.lpData), data.cbData});
    if (!unpacked) return std::nullopt;
    ImportRequest request;
    request.category = unpacked->category;
    request.save = unpacked->save;
    request.folder = std::move(unpacked->path);
    return request;
}

}  // namespace catalogue
