// A failed system call that reaches the caller: the system's error code and a message that
// names what failed.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace sysapi {

class SystemError : public std::runtime_error {
public:
    SystemError(DWORD code, const std::string& what) : std::runtime_error(what), code_(code) {}
    DWORD code() const noexcept { return code_; }

private:
    DWORD code_;
};

// Throws SystemError for GetLastError(): "<action> "<subject>": <system text> (error <n>)",
// in UTF-8.
[[noreturn]] void ThrowLastError(std::string_view action, std::wstring_view subject);
[[noreturn]] void ThrowSystemError(DWORD code, std::string_view action, std::wstring_view subject);

}  // namespace sysapi
