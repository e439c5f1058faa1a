/*
 * Two-pass conversions between UTF-16 and the ANSI code page; empty, oversized or unconvertible
 * input gives empty output.
 */
#include "sysapi/AnsiText.h"

#include <windows.h>

#include <climits>

namespace sysapi {

std::wstring FromAnsi(std::string_view bytes) {
    // The system calls count in int, so longer input is refused rather than cut.
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    // The first pass only measures; the second fills a buffer of exactly that size.
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}

std::string ToAnsi(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX / 2) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace sysapi
