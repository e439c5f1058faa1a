#include "startup/Startup.h"

#include <windows.h>

#include "skin/SkinEngine.h"
#include "picture/PicturePipeline.h"
#include "core/StartArgument.h"
#include "mainmod/mainmod.h"
#include "mainwindow/MainWindow.h"
#include "platform/Com.h"
#include "platform/FailureReport.h"
#include "platform/System.h"
#include "startup/LoadingWindow.h"
#include "startup/SingleInstance.h"
#include "sysapi/qeshapi.h"

namespace startup {

int RunProgram(const std::wstring& commandArguments) {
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

    // The program's one skin engine and picture pipeline: made here and handed on. The
    // program ends through the exit routine, which stops the pipeline's workers, before
    // these would go.
    controls::SkinEngine skins;
    picture::Pipeline pictures;

    mainmod::StartValues values;
    values.CommandArguments = commandArguments;
    values.programFolder = platform::ModuleFolder();
    LoadingWindow loading;
    // The program's one settings access is named here and handed on too.
    if (!loading.Create({std::move(values), api(), skins, pictures})) {
        platform::ReportLastError(nullptr, L"create the loading window");
        return 1;
    }
    loading.ShowLoading();

    api().iniPath(L".\\ini\\main.ini");
    api().inipro(L"qeshshell");
    loading.Values().TrayEnabled = api().loadinia(L"stray") != 0;
    mainmod::ShowLoadProgressRow(loading.Values(), 1);
    api().Wait(10);
    const auto form = loading.loadlb();
    loading.Unload();
    // From here on the lists on disk are followed: a change shows without a new start.
    if (form) form->FollowCatalogue();

    MSG msg{};
    for (;;) {
        // Idle time, one small step at a time: any message that arrives (input, a paint)
        // is handled before the next step. With no idle work left the loop goes straight
        // to the wait: a look at the queue is a trip to the window server, and the clock
        // brings two messages a second.
        while (form && form->IdleWorkLeft() && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!form->IdleStep()) break;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
        HandleUiMessage(msg, form.get());
    }
    return static_cast<int>(msg.wParam);
}

void HandleUiMessage(MSG& msg, mainwindow::MainWindow* form) {
    // The main window's own keys come before the dialog navigation.
    if (form && form->PreTranslateKey(msg))
        return;
    if (!IsDialogMessageW(GetAncestor(msg.hwnd, GA_ROOT), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace startup
