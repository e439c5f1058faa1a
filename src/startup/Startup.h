// The start-up sequence: refuse a second copy, show the loading window, bind the
// settings, read the catalogue and bring up the main window.
#pragma once

#include <windows.h>

#include <string>

namespace mainwindow {
class MainWindow;
}

namespace startup {

// Runs the start-up and then the message loop; returns the exit code.
int RunProgram(const std::wstring& commandArguments);

// One message of the program's message loop: the keys of the main window (null when
// none is open), then the dialog navigation (Tab between the controls), then the usual
// translate and dispatch.
void HandleUiMessage(MSG& msg, mainwindow::MainWindow* form);

}  // namespace startup
