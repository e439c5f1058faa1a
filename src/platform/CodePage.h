// Conversions between the program's UTF-16 text and the system's ANSI code page, used only
// at the edges where a file format or an ANSI system call demands it, and to UTF-8 for
// messages of exceptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes in the ANSI code page to UTF-16; invalid sequences become the system's default
// character rather than being dropped.
std::wstring FromAnsi(std::string_view bytes);
// UTF-16 to the ANSI code page; characters the code page lacks become "?".
std::string ToAnsi(std::wstring_view text);

// The exact conversions, for files that are written back. ANSI code page bytes to text;
// nothing when the bytes would not convert back to themselves (invalid sequences,
// characters without a way back).
std::optional<std::wstring> DecodeExact(std::string_view bytes);
// Text to ANSI code page bytes; nothing when the code page cannot hold every character.
// Never writes a replacement character.
std::optional<std::string> EncodeExact(std::wstring_view text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view text);

}  // namespace platform
