#include "platform/CodePage.h"

#include <windows.h>

#include <climits>

namespace platform {

namespace {

// Bytes of a code page to UTF-16; empty when the bytes are empty, too long for the
// system call or (with MB_ERR_INVALID_CHARS) not valid in the code page.
std::wstring Widen(UINT codePage, DWORD flags, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length);
    return text;
}

// UTF-16 to a code page, characters it lacks replaced the system's way. A UTF-16 unit
// takes at most 3 bytes in UTF-8 and 2 in the ANSI code pages.
std::string Narrow(UINT codePage, std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX / 4) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::wstring FromAnsi(std::string_view bytes) {
    return Widen(CP_ACP, 0, bytes);
}

std::string ToAnsi(std::wstring_view text) {
    return Narrow(CP_ACP, text);
}

std::optional<std::wstring> DecodeExact(std::string_view bytes) {
    if (bytes.empty()) return std::wstring();
    const std::wstring text = Widen(CP_ACP, MB_ERR_INVALID_CHARS, bytes);
    if (text.empty()) return std::nullopt;
    const auto back = EncodeExact(text);
    if (!back || *back != bytes) return std::nullopt;
    return text;
}

std::optional<std::string> EncodeExact(std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX / 4) return std::nullopt;
    const int size = static_cast<int>(text.size());
    // UTF-8 as the ANSI code page takes no best-fit flag and no default character.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int length =
        WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, text.data(), size, bytes.data(), length, nullptr,
                            usedDefaultOut) != length ||
        usedDefault) {
        return std::nullopt;
    }
    // The sure test that nothing was replaced: the bytes read back as the text.
    if (FromAnsi(bytes) != text) return std::nullopt;
    return bytes;
}

std::string ToUtf8(std::wstring_view text) {
    return Narrow(CP_UTF8, text);
}

}  // namespace platform
