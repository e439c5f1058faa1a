// The holder text of the writer lock file, which anyone who reaches the catalogue folder can
// write: shown to the user only as "<computer>\<user>", with no character that breaks a line
// or turns the text around.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/HandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring shown = core::LockHolderText(bytes);
    if (shown.empty()) return 0;
    FUZZ_CHECK(size <= core::kMaxHolderBytes);
    const std::size_t slash = shown.find(L'\\');
    FUZZ_CHECK(slash != std::wstring::npos && slash > 0 && slash + 1 < shown.size());
    FUZZ_CHECK(shown.find(L'\\', slash + 1) == std::wstring::npos);
    for (const wchar_t c : shown) {
        const std::uint32_t unit = fuzz::Unit(c);
        FUZZ_CHECK(unit >= 0x20 && !(unit >= 0x7F && unit <= 0x9F));
        FUZZ_CHECK(!(unit >= 0x202A && unit <= 0x202E) && !(unit >= 0x2066 && unit <= 0x2069));
        FUZZ_CHECK(unit != 0x200E && unit != 0x200F);
    }
    // It was strict UTF-8: the same bytes decode to the same text.
    FUZZ_CHECK(core::DecodeUtf8(bytes) == shown);
    return 0;
}
