// Whether two paths or names are the same text as the file system compares them: ordinal,
// ignoring case, with no locale rules.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

inline bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace platform
