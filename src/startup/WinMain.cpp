#include <windows.h>

#include "startup/Startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandArguments, int) {
    return startup::RunProgram(commandArguments ? commandArguments : L"");
}
