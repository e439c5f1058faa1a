// What one editor process hands another through the catalogue folder and the window
// system: the bytes of a second start's /add and /import requests, and the holder text of
// the writer lock file. Both come from any process or any file, so they are read strictly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Longer than any path Windows opens.
inline constexpr std::size_t kMaxRequestPathChars = 32767;

// A request to add a file or import a folder. The bounds are the same for both: a path of
// 1 to kMaxRequestPathChars UTF-16 units without a null, a category of 0 (none given) to
// kMaxCategories.
struct HandOverRequest {
    std::wstring path;  // UTF-16 code units, one per wchar_t
    int category = 0;   // 1-based; 0: not given
    bool save = false;
};

// "/add": a header {u32 version 1, i32 category, u32 save 0 or 1}, then the path.
std::string PackAddRequestBytes(const HandOverRequest& request);
std::optional<HandOverRequest> UnpackAddRequestBytes(std::string_view bytes);
// "/import": a header {i32 category, i32 save 0 or 1}, then the folder's path.
std::string PackImportRequestBytes(const HandOverRequest& request);
std::optional<HandOverRequest> UnpackImportRequestBytes(std::string_view bytes);

// The lock file names its holder as "<computer>\<user>" in UTF-8. Shown to the user as it
// is: empty for anything else an editor does not write (not strict UTF-8, control
// characters, more than kMaxHolderBytes, no "\" between two names).
inline constexpr std::size_t kMaxHolderBytes = 1024;
std::wstring LockHolderText(std::string_view bytes);

// Strict UTF-8 (shortest forms, no surrogates) as wide text; nothing for anything else.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes);

}  // namespace core
