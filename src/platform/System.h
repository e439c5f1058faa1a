// What the system says about this program and its failures: the folder the program runs
// from, the text of an error code, and the environment's names in a text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace platform {

// The folder of the running program's .exe, without a final "\" (but for a drive's root,
// "C:\"); empty when the system cannot tell.
std::wstring ModuleFolder();

// The system's message for an error code in the user's language, without the line break
// it ends with; empty when the system has none.
std::wstring SystemErrorText(DWORD code);

// The same written into `buffer` (at most `capacity` - 1 characters and a null), for
// callers that must not allocate. Returns its length: 0 when the system has no text, or
// none that fits.
std::size_t SystemErrorTextInto(DWORD code, wchar_t* buffer, std::size_t capacity) noexcept;

// The text with every %NAME% of the environment replaced by its value; a name the
// environment does not have stays as typed, and so does the whole text when the system
// cannot expand it.
std::wstring ExpandEnvironment(const std::wstring& text);

// Whether the drive (or share) the path lies on is a removable one (a USB stick, a card).
bool IsOnRemovableDrive(const std::wstring& path);

}  // namespace platform
