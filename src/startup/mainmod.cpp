/*
 * Keeps the program's shared start-up state: settings flags and texts, a replaceable progress
 * sink, and the program folder. The folder is computed from the running module's path on first
 * use, and can be replaced afterwards. Progress calls do nothing until a sink is set.
 */
#include "startup/mainmod.h"

#include <windows.h>

#include "core/Tables.h"

namespace mainmod {

bool TrayEnabled = false;
std::wstring ItemListText;
std::vector<std::wstring> RunText;
std::wstring CommandArguments;

namespace {

ProgressSink g_progressSink;

std::filesystem::path ModuleFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path comes back as the full buffer size, so the buffer doubles until the
        // length is less than the size. For example, a 300-character path fills 260, then fits in
        // 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

std::filesystem::path& ProgramFolderStorage() {
    static std::filesystem::path folder = ModuleFolder();
    return folder;
}

}  // namespace

void ShowLoadProgress(int step, int overall, const std::wstring& text) {
    if (g_progressSink) g_progressSink(step, overall, text);
}

void ShowLoadProgressRow(int row) {
    const core::ProgressRow& r = core::Progress(row);
    ShowLoadProgress(r.step, r.overall, std::wstring(r.text));
}

void SetProgressSink(ProgressSink sink) { g_progressSink = std::move(sink); }

const std::filesystem::path& ProgramFolder() { return ProgramFolderStorage(); }

void SetProgramFolder(std::filesystem::path folder) { ProgramFolderStorage() = std::move(folder); }

}  // namespace mainmod
