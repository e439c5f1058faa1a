// The start-up sequence: refuse a second copy, show the loading window, bind the
// settings, read the catalogue and bring up the main window.
#pragma once

#include <string>

namespace startup {

// Runs the start-up and then the message loop; returns the exit code.
int RunProgram(const std::wstring& commandArguments);

}  // namespace startup
