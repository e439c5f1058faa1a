// The list editor: edits the shell's catalogue in the `ini` folder beside this program.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <filesystem>
#include <string>

#include "EditorDialog.h"
#include "resource.h"

namespace {

std::filesystem::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::filesystem::current_path();
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

// The shell starts the editor minimized; whoever starts it decides how it shows.
int StartShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The picture loader and the file dialogs need OLE on this thread.
    if (FAILED(OleInitialize(nullptr))) return 1;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int exitCode = 1;
    {
        listedit::EditorDialog editor(ProgramFolder());
        editor.QuitWhenClosed();
        if (editor.Create(instance)) {
            ShowWindow(editor.hwnd(), StartShowCommand());
            const HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_LISTEDIT_KEYS));
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                const HWND window = editor.hwnd();
                if (window && keys && TranslateAcceleratorW(window, keys, &message)) continue;
                if (window && IsDialogMessageW(window, &message)) continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = static_cast<int>(message.wParam);
        } else {
            MessageBoxW(nullptr, L"无法创建列表编辑器的窗口。", L"列表编辑器", MB_OK | MB_ICONERROR);
        }
    }
    OleUninitialize();
    return exitCode;
}
