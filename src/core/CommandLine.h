// The one way our command lines quote an argument, read back by the started program's
// runtime (CommandLineToArgvW and the C runtime's rules) exactly as it was.
#pragma once

#include <string>
#include <string_view>

namespace core {

// `"argument"`: backslashes before a quote or before the closing quote doubled, a quote
// escaped with a backslash. A drive root C:\ stays C:\ for the program that reads it.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace core
