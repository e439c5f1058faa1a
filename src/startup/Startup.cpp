#include "startup/Startup.h"

#include <windows.h>

#include "core/StartArgument.h"
#include "mainmod/mainmod.h"
#include "mainwindow/MainWindow.h"
#include "platform/Com.h"
#include "startup/LoadingWindow.h"
#include "startup/SingleInstance.h"
#include "sysapi/qeshapi.h"

namespace startup {

int RunProgram(const std::wstring& commandArguments) {
    mainmod::CommandArguments = commandArguments;
    // A copy the shell started to restart itself gives the old one time to end.
    const SingleInstance instance(core::HasRestartSwitch(commandArguments) ? 10000 : 0);
    if (instance.AlreadyRunning()) {
        MessageBoxW(nullptr, L"已经有一个程序实例在运行！\r\n请注意查看系统托盘区域“qesh Shell”的图标",
                    mainmod::kProgramTitle, MB_OK);
        return 0;
    }
    // The shell's calls made on this thread (a start as administrator, a file's
    // properties window) load shell extensions, which want a single-threaded apartment.
    const platform::ComApartment com;

    LoadingWindow loading;
    if (!loading.Create()) return 1;
    mainmod::SetProgressSink(
        [&loading](int step, int overall, const std::wstring& text) { loading.SetProgress(step, overall, text); });
    loading.ShowLoading();

    api().iniPath(L".\\ini\\main.ini");
    api().inipro(L"qeshshell");
    mainmod::TrayEnabled = api().loadinia(L"stray") != 0;
    mainmod::ShowLoadProgressRow(1);
    api().Wait(10);
    const auto form = loading.loadlb();
    mainmod::SetProgressSink(nullptr);
    loading.Unload();

    MSG msg{};
    for (;;) {
        // Idle time, one small step at a time: any message that arrives (input, a paint)
        // is handled before the next step.
        while (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!form || !form->IdleStep()) break;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
        HandleUiMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}

void HandleUiMessage(MSG& msg) {
    // The main window's own keys come before the dialog navigation.
    if (mainwindow::MainWindow* form = mainwindow::MainWindow::Existing(); form && form->PreTranslateKey(msg))
        return;
    if (!IsDialogMessageW(GetAncestor(msg.hwnd, GA_ROOT), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace startup
