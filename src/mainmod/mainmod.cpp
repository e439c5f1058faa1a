#include "mainmod/mainmod.h"

#include "core/Tables.h"
#include "platform/System.h"

namespace mainmod {

bool TrayEnabled = false;
std::wstring ItemListText;
std::vector<std::wstring> RunText;
std::wstring CommandArguments;

namespace {

ProgressSink g_progressSink;

std::filesystem::path& ProgramFolderStorage() {
    static std::filesystem::path folder(platform::ModuleFolder());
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
