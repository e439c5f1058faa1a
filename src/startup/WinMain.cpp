#include <windows.h>

#include "platform/SystemLibrary.h"
#include "startup/Startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandArguments, int) {
    // Before anything can load a DLL: none from the program folder or working directory.
    platform::RestrictDllSearch();
    return startup::RunProgram(commandArguments ? commandArguments : L"");
}
