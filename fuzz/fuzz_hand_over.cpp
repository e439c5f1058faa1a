// The bytes a second start hands the open editor (/add and /import, from any process that
// can send a window message): both unpackers answer without fault, take what they take
// within the same bounds, and what they take packs back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/HandOver.h"
#include "core/ListText.h"

namespace {

void CheckTaken(const std::optional<core::HandOverRequest>& request, std::string_view bytes,
                std::string (*pack)(const core::HandOverRequest&)) {
    if (!request) return;
    FUZZ_CHECK(request->category >= 0 && request->category <= core::kMaxCategories);
    FUZZ_CHECK(!request->path.empty() && request->path.size() <= core::kMaxRequestPathChars);
    FUZZ_CHECK(request->path.find(L'\0') == std::wstring::npos);
    FUZZ_CHECK(pack(*request) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto add = core::UnpackAddRequestBytes(bytes);
    CheckTaken(add, bytes, core::PackAddRequestBytes);
    const auto import = core::UnpackImportRequestBytes(bytes);
    CheckTaken(import, bytes, core::PackImportRequestBytes);
    // The same request in the other form is taken by the other unpacker: the bounds agree.
    if (add) FUZZ_CHECK(core::UnpackImportRequestBytes(core::PackImportRequestBytes(*add)).has_value());
    if (import) FUZZ_CHECK(core::UnpackAddRequestBytes(core::PackAddRequestBytes(*import)).has_value());
    return 0;
}
