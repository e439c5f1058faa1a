// The list editor: edits the shell's catalogue in the `ini` folder beside this program.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CatalogueNames.h"
#include "platform/FailureReport.h"
#include "platform/SystemLibrary.h"
#include "EditorDialog.h"
#include "widgets/SystemEffects.h"
#include "platform/System.h"
#include "core/EditorModel.h"
#include "resource.h"

namespace {

std::filesystem::path ProgramFolder() {
    const std::wstring folder = platform::ModuleFolder();
    return folder.empty() ? std::filesystem::current_path() : std::filesystem::path(folder);
}

// The shell starts the editor minimized; whoever starts it decides how it shows.
int StartShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

constexpr wchar_t kTitle[] = L"列表编辑器";

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(list[i]);
    LocalFree(list);
    return arguments;
}

// How long a second start waits for the open editor to take its request (an import is
// taken at once and runs on the editor's worker; its outcome follows when it ends).
constexpr UINT kRequestWaitMs = 60000;

// The exit code an editor replied with (its ExitCode plus one; 0: not handled).
int ExitCodeOf(std::optional<DWORD_PTR> reply) {
    return reply && *reply != 0 ? static_cast<int>(*reply - 1) : listedit::kExitFailed;
}

// Hands the request's bytes to the open editor; its reply, or nothing when it did not answer.
std::optional<DWORD_PTR> SendRequest(HWND other, ULONG_PTR tag, std::string bytes, UINT waitMs,
                                     HWND replyTo = nullptr) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), bytes.data()};
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutW(other, WM_COPYDATA, reinterpret_cast<WPARAM>(replyTo), reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, waitMs, &reply))
        return std::nullopt;
    return reply;
}

// An /add or /import handed to the open editor: its reply, or, when the request waits its
// turn there, the outcome it has once it has run (as long as that editor lives).
int SendWaitingRequest(HWND other, ULONG_PTR tag, std::string bytes, UINT waitMs) {
    listedit::RequestReplyWindow replies;
    const auto reply = SendRequest(other, tag, std::move(bytes), waitMs, replies.hwnd());
    if (!reply || *reply != static_cast<DWORD_PTR>(listedit::kRequestPending)) return ExitCodeOf(reply);
    DWORD processId = 0;
    GetWindowThreadProcessId(other, &processId);
    const platform::UniqueKernelHandle editor(OpenProcess(SYNCHRONIZE, FALSE, processId));
    return replies.Wait(editor.get()).value_or(listedit::kExitFailed);
}


// Another editor has this catalogue: bring it forward and hand it the request.
int HandOver(const listedit::EditorLock& lock, const listedit::StartCommand& command) {
    using namespace listedit;
    // The holder may be starting up still; a few seconds is plenty.
    const HWND other = lock.FindHolder(10000);
    // A holder without a window (another /add ... /save, a /recover) takes no requests.
    if (!other) return command.mode == StartCommand::Mode::kAdd && command.save ? kExitReadOnly : kExitFailed;
    if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(other);
    if (command.mode == StartCommand::Mode::kOpen && command.category > 0) {
        // The open editor shows the entry asked for.
        const auto reply = SendRequest(other, kChooseRequestTag,
                                       PackChooseRequest({command.category, command.entry}), kRequestWaitMs);
        return reply && *reply == 1 ? kExitOk : kExitFailed;
    }
    if (command.mode == StartCommand::Mode::kImport) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::absolute(command.path, error);
        if (error) return kExitBadPath;
        return SendWaitingRequest(other, kImportRequestTag,
                                  PackImportRequest({folder.wstring(), command.category, command.save}),
                                  kRequestWaitMs);
    }
    if (command.mode != StartCommand::Mode::kAdd) return kExitOk;
    AddRequest request{command.path, command.category, command.save};
    // The path means what it meant here, not in the other editor's current folder.
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(request.path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    if (length > 0 && length < std::size(full)) request.path.assign(full, length);
    return SendWaitingRequest(other, kAddRequestTag, PackAddRequest(request), kRequestWaitMs);
}

int Run(HINSTANCE instance, picture::Pipeline& pictures) {
    platform::RestrictDllSearch();
    const std::vector<std::wstring> arguments = Arguments();
    const auto command = listedit::ParseStartCommand(arguments);
    if (!command) {
        // Scripts ask for no window with /save: they get the exit code alone.
        for (const std::wstring& argument : arguments) {
            if (CompareStringOrdinal(argument.c_str(), -1, L"/save", -1, TRUE) == CSTR_EQUAL)
                return listedit::kExitUsage;
        }
        MessageBoxW(nullptr,
                    L"用法：\r\nlistedit.exe\r\nlistedit.exe /category 类别号 [/entry 位置]\r\n"
                    L"listedit.exe /add \"路径\" [/category 类别号] [/save]\r\n"
                    L"listedit.exe /import \"文件夹\" [/category 类别号] [/save]\r\nlistedit.exe /recover",
                    kTitle, MB_OK | MB_ICONWARNING);
        return listedit::kExitUsage;
    }
    const std::filesystem::path programFolder = ProgramFolder();
    // One editor per catalogue: a second start goes to the first one.
    listedit::EditorLock lock;
    if (!lock.Acquire(programFolder / L"ini")) return HandOver(lock, *command);
    // One writer wherever the folder is reached from: held until this process ends.
    listedit::WriterLock writerLock;
    bool writer = writerLock.Take(programFolder / L"ini") == listedit::WriterLock::Outcome::kTaken;
    std::wstring readOnlyReason = writerLock.ReadOnlyReason();
    // A link where a save writes: nothing is written until it is gone.
    if (const std::wstring link = writer ? listedit::LinkInCatalogue(programFolder / L"ini") : L""; !link.empty()) {
        writer = false;
        readOnlyReason = core::LinkRefusedText(link) + L"列表以只读方式打开，不会被改写。";
    }
    if (command->mode == listedit::StartCommand::Mode::kRecover) {
        if (!writer) return listedit::kExitReadOnly;
        return listedit::Recover(programFolder / L"ini", listedit::SystemFileWriter()).ok ? listedit::kExitOk
                                                                                           : listedit::kExitReadOnly;
    }
    if (command->mode == listedit::StartCommand::Mode::kAdd && command->save) {
        if (!writer) return listedit::kExitReadOnly;
        return listedit::AddAndSave(programFolder, *command);
    }
    if (command->mode == listedit::StartCommand::Mode::kImport && command->save) {
        if (!writer) return listedit::kExitReadOnly;
        return listedit::ImportAndSave(programFolder, *command);
    }

    // The file dialogs and the shortcuts read here need OLE on this thread.
    if (FAILED(OleInitialize(nullptr))) return listedit::kExitFailed;
    // comctl32 is no KnownDLL: loaded by the system-folder search (the manifest still
    // picks version 6), never imported.
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    if (const auto init = platform::SystemFunction<InitFn>(L"comctl32.dll", "InitCommonControlsEx")) init(&controls);

    int exitCode = listedit::kExitFailed;
    {
        listedit::EditorDialog editor(programFolder, pictures);
        editor.QuitWhenClosed();
        if (!writer) editor.OpenAsReader(readOnlyReason);
        if (editor.Create(instance)) {
            lock.Publish(editor.hwnd());
            if (command->mode == listedit::StartCommand::Mode::kAdd)
                editor.AddFiles({command->path}, command->category - 1, true);
            if (command->mode == listedit::StartCommand::Mode::kImport)
                editor.ImportFolder(command->path, command->category - 1, true);
            if (command->mode == listedit::StartCommand::Mode::kOpen && command->category > 0)
                editor.ChooseEntry(command->category - 1, command->entry - 1);
            ShowWindow(editor.hwnd(), StartShowCommand());
            const HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_LISTEDIT_KEYS));
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                const HWND window = editor.hwnd();
                // The editor's keys in the editor only; each dialog (the editor, the import
                // window) handles its own Tab and Enter.
                const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
                if (window && root == window && keys && TranslateAcceleratorW(window, keys, &message)) continue;
                const listedit::ImportDialog* import = editor.ImportWindow();
                const bool ours = root && (root == window || (import && root == import->hwnd()));
                if (ours && IsDialogMessageW(root, &message)) continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = static_cast<int>(message.wParam);
        } else {
            MessageBoxW(nullptr, L"无法创建列表编辑器的窗口。", kTitle, MB_OK | MB_ICONERROR);
        }
    }
    OleUninitialize();
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The locks are let go and the lists written by now; a picture decode still under
    // way for the window that closed does not hold the exit.
    // Made here and handed to the window; the end of the program stops its workers, so
    // it never goes before them.
    picture::Pipeline pictures;
    controls::EndProgram(static_cast<UINT>(Run(instance, pictures)), pictures);
}
