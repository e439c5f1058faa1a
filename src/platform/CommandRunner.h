// Starts a command line as a new process with a window style, without waiting.
#pragma once

#include <string>

namespace platform {

// The window style is one of the show styles: 0 hidden, 1 normal, 2 minimized,
// 3 maximized, 4 normal without focus, 6 minimized without focus. When an application
// name is given it is the program run, whatever the command line's first word says.
// Returns false (with GetLastError set) when the process could not be created.
bool RunCommand(const std::wstring& commandLine, int windowStyle, const std::wstring& applicationName = {});

// Starts a program as administrator: the system asks the user's consent (ShellExecuteEx
// with the verb "runas"), then runs `file` with `arguments` and the window style.
// Returns false (with GetLastError set) when nothing started, also when the user said no.
bool RunElevated(const std::wstring& file, const std::wstring& arguments, int windowStyle);

// A program of the Windows folder by full path ("C:\Windows\explorer.exe"). Given as
// the application name, so the search path (the program folder, then the working
// directory) cannot put a planted file of the same name in its place.
std::wstring WindowsProgram(const wchar_t* fileName);

}  // namespace platform
