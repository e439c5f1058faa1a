// What the program does to the world outside its windows: start a process, ask with a
// message box, the input box or a pop-up menu, read the clock, end the program. A window that has any
// of these takes the record when it is created and hands it on to the windows it makes,
// so a test gives one record that watches instead of acting.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "core/ClockText.h"

namespace controls {

struct Effects {
    // Starts a command line with a window style and the program it runs (see
    // platform::RunCommand); false when nothing started.
    std::function<bool(const std::wstring& commandLine, int windowStyle, const std::wstring& application)>
        runCommand;
    // A message box over `owner` with a caption; the button chosen.
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)> message;
    // The input box over `owner`: the typed text, or empty when cancelled.
    std::function<std::wstring(HWND owner, const std::wstring& prompt, const std::wstring& defaultAnswer)>
        inputBox;
    // A pop-up menu at a point of the screen, owned by `owner`, placed by the TPM_*
    // alignment flags `align`: the command chosen, 0 for none.
    std::function<UINT(HWND owner, HMENU menu, POINT at, UINT align)> popupMenu;
    // The local time.
    std::function<core::ClockTime()> now;
    // Ends the program at once.
    std::function<void()> endProgram;
};

}  // namespace controls
