// What the system says about this program and its failures: the folder the program runs
// from, and the text of an error code.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The folder of the running program's .exe, without a final "\" (but for a drive's root,
// "C:\"); empty when the system cannot tell.
std::wstring ModuleFolder();

// The system's message for an error code in the user's language, without the line break
// it ends with; empty when the system has none.
std::wstring SystemErrorText(DWORD code);

}  // namespace platform
