// Text in lower case, character by character: how the editor compares file extensions,
// URL schemes, program names and command-line options, which ignore case.
#pragma once

#include <cwctype>
#include <string>

namespace catalogue {

inline std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace catalogue
