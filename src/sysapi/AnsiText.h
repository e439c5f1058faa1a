// Conversion between the program's UTF-16 text and the system's ANSI code page, used
// only at the edges where a file format or an ANSI system call demands it.
#pragma once

#include <string>
#include <string_view>

namespace sysapi {

// Bytes in the ANSI code page to UTF-16; invalid sequences become the system's default
// character rather than being dropped.
std::wstring FromAnsi(std::string_view bytes);
// UTF-16 to the ANSI code page; characters the code page lacks become "?".
std::string ToAnsi(std::wstring_view text);

}  // namespace sysapi
