// Starting a program when the user logs on: a value under the current user's Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run) holding the program's quoted path.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The quoted path of a program, the whole of the value we write: a path with blanks
// stays one program and nothing else can follow it.
std::wstring RunCommandFor(const std::wstring& programPath);
// The text of the value `name`, nothing when there is none (or it is no text).
std::optional<std::wstring> RunValue(const std::wstring& name);
// Whether the value `name` starts exactly this program (its quoted path, compared
// without regard to case).
bool StartsAtLogon(const std::wstring& name, const std::wstring& programPath);
// Writes or removes the value; false with the reason in GetLastError. Removing a value
// that is not there succeeds.
bool SetStartAtLogon(const std::wstring& name, const std::wstring& programPath, bool on);

}  // namespace platform
