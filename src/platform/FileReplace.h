// Writing a small file of the program's own whole: to a temporary name beside it, then
// renamed over the old one, so a crash or a full disk leaves the old file or the new one,
// never half of either.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` as the whole of `path` (its folder is made when missing). False with
// the reason in GetLastError when nothing changed; the temporary file is removed then.
bool ReplaceFileWhole(const std::wstring& path, std::string_view bytes) noexcept;

}  // namespace platform
