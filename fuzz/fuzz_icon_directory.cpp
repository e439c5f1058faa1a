// The icon directory on any bytes (the first byte picks the size drawn): every entry's
// data inside the file, no more entries than declared, at most a few tried, all of them
// entries of the directory; steps never outgrow the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "core/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int side = 1 + data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto entries = core::IconDirectory(bytes, core::kSizeOfBytes, true);
    FUZZ_CHECK(entries.size() <= core::IconEntryCount(bytes));
    FUZZ_CHECK(entries.empty() || core::IconDirectoryBytes(entries.size()) <= bytes.size());
    for (const auto& entry : entries) {
        FUZZ_CHECK(entry.size > 0 && entry.offset <= bytes.size() && entry.size <= bytes.size() - entry.offset);
        FUZZ_CHECK(entry.width >= 1 && entry.width <= 256 && entry.height >= 1 && entry.height <= 256);
    }
    const auto tried = core::IconEntriesToTry(entries, side);
    FUZZ_CHECK(tried.size() <= core::kIconEntriesTried && tried.size() <= entries.size());
    for (const auto& entry : tried)
        FUZZ_CHECK(std::any_of(entries.begin(), entries.end(), [&](const core::IconDirectoryEntry& e) {
            return e.offset == entry.offset && e.size == entry.size && e.width == entry.width;
        }));
    return 0;
}
