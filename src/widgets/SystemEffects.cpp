#include "widgets/SystemEffects.h"

#include <chrono>

#include "widgets/InputBox.h"
#include "picture/PicturePipeline.h"
#include "platform/CommandRunner.h"

namespace controls {
namespace {

// How long the end of the program waits for a picture decode under way.
constexpr std::chrono::milliseconds kExitDecodeBound{500};

}  // namespace

Effects SystemEffects(Effects effects, picture::Pipeline& pictures) {
    if (!effects.runCommand)
        effects.runCommand = [](const std::wstring& line, int style, const std::wstring& application) {
            return platform::RunCommand(line, style, application);
        };
    if (!effects.message)
        effects.message = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
            return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
        };
    if (!effects.inputBox)
        effects.inputBox = [](HWND owner, const std::wstring& prompt, const std::wstring& answer) {
            return InputBox(owner, prompt, L"", answer);
        };
    if (!effects.popupMenu)
        effects.popupMenu = [](HWND owner, HMENU menu, POINT at, UINT align) {
            return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | align,
                                                      at.x, at.y, owner, nullptr));
        };
    if (!effects.now)
        effects.now = [] {
            SYSTEMTIME t;
            GetLocalTime(&t);
            return core::ClockTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
        };
    if (!effects.endProgram)
        effects.endProgram = [&pictures] { EndProgram(0, pictures); };
    return effects;
}

void EndProgram(UINT exitCode, picture::Pipeline& pictures) {
    // The decoding workers are joined first. One still inside a hostile file past the
    // bound is not: the process then ends without the library detach that ExitProcess
    // runs, which could wait for ever on a lock the killed worker held.
    if (!pictures.StopWorkers(kExitDecodeBound))
        TerminateProcess(GetCurrentProcess(), exitCode);
    ExitProcess(exitCode);
}

}  // namespace controls
