// The bytes of a WM_COPYDATA request that carries a fixed header followed by a path
// (UTF-16, no terminator): the editor's /add and /import hand-overs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace catalogue {

// Longer than any path Windows opens.
inline constexpr std::size_t kMaxRequestPathChars = 32767;

template <typename Header>
std::string PackWithPath(const Header& header, const std::wstring& path) {
    std::string bytes(sizeof(header) + path.size() * sizeof(wchar_t), '\0');
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), path.data(), path.size() * sizeof(wchar_t));
    return bytes;
}

// The header and path of a request tagged `tag`; nothing for another tag, a size that is
// not a header and whole characters, an empty or over-long path, or one holding a null.
// Any process may send it: the caller still checks the header's values.
template <typename Header>
std::optional<std::pair<Header, std::wstring>> UnpackWithPath(const COPYDATASTRUCT& data, ULONG_PTR tag) {
    if (data.dwData != tag || !data.lpData || data.cbData < sizeof(Header)) return std::nullopt;
    const std::size_t pathBytes = data.cbData - sizeof(Header);
    if (pathBytes == 0 || pathBytes % sizeof(wchar_t) != 0 || pathBytes / sizeof(wchar_t) > kMaxRequestPathChars)
        return std::nullopt;
    std::pair<Header, std::wstring> request{};
    std::memcpy(&request.first, data.lpData, sizeof(Header));
    request.second.resize(pathBytes / sizeof(wchar_t));
    std::memcpy(request.second.data(), static_cast<const char*>(data.lpData) + sizeof(Header), pathBytes);
    if (request.second.find(L'\0') != std::wstring::npos) return std::nullopt;
    return request;
}

}  // namespace catalogue
