/*
 * Fills each unset hook of an Effects with the real system action and keeps any hook already set,
 * so callers can replace any of them one by one.
 */
#include "controls/Effects.h"

#include "controls/InputBox.h"
#include "platform/CommandRunner.h"

namespace controls {

Effects SystemEffects(Effects effects) {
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
            // An empty title makes InputBox use the owner window's caption instead.
            return InputBox(owner, prompt, L"", answer);
        };
    if (!effects.now)
        effects.now = [] {
            SYSTEMTIME t;
            GetLocalTime(&t);
            return core::ClockTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
        };
    if (!effects.endProgram)
        effects.endProgram = [] { ExitProcess(0); };
    return effects;
}

}  // namespace controls
