// The editor's import: files of a folder tree added as /add adds one, in one change of the
// window's catalogue that the next save writes whole.
#include "EditorDialog.h"

#include <string>

#include "ImportDialog.h"
#include "CatalogueNames.h"
#include "core/ImportPlan.h"
#include "platform/FailureReport.h"
#include "platform/NoFollow.h"

namespace listedit {

EditorDialog::AddOutcome EditorDialog::ImportFolder(const std::wstring& folder, int category, bool tell,
                                                   ImportDone done) {
    AddOutcome outcome;
    // An open import window ends by putting its own copy of the catalogue in place.
    if (const auto refused = Refuse(model_.RefuseAdding(category, ImportWindow() != nullptr), tell)) {
        outcome.code = *refused;
        return outcome;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(folder, error);
    if (error || !std::filesystem::is_directory(root, error)) {
        // The system's own word on the folder: missing, refused, or a file.
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        platform::ReportFailure(hwnd(), L"import the folder", folder,
                                attributes == INVALID_FILE_ATTRIBUTES ? platform::FailureCause::LastError()
                                                                      : platform::FailureCause::Win32(ERROR_DIRECTORY));
        outcome.code = kExitBadPath;
        Say(L"找不到文件夹：" + folder, MB_OK | MB_ICONWARNING, tell);
        return outcome;
    }
    // Scanned and made on a copy, on the import window's worker: the window's catalogue
    // changes only when the whole import is done.
    ImportDialog::Setup setup;
    setup.folder = root;
    setup.into = category;
    const bool opened = OpenImportWindow(
        std::move(setup), [this, tell, done = std::move(done)](core::Catalogue changed, const ImportOutcome& imported) {
            const AddOutcome taken = TakeImport(std::move(changed), imported, tell);
            if (done) done(taken);
        });
    if (!opened) {
        outcome.code = kExitFailed;
        return outcome;
    }
    outcome.started = true;
    return outcome;
}

EditorDialog::AddOutcome EditorDialog::TakeImport(core::Catalogue changed, const ImportOutcome& imported, bool tell) {
    AddOutcome outcome;
    if (imported.cancelled) {
        for (const std::wstring& name : imported.icons) platform::DeleteConfined(programFolder_, iconFolder_ / name);
        ShowStatus(L"导入已取消，列表没有改变。");
        outcome.cancelled = true;
        return outcome;
    }
    outcome.added = imported.added;
    outcome.notFitting = imported.notFitting;
    if (imported.added > 0) {
        model_.Replace(std::move(changed));
        writtenIcons_.insert(writtenIcons_.end(), imported.icons.begin(), imported.icons.end());
        FillCategories();
        SelectCategory(imported.lastCategory);
        SelectSlot(imported.lastSlot);
        MarkModified();
    }
    const std::wstring text = core::ImportSummary({imported.added, imported.already, imported.notFitting, imported.rejected,
                                                   imported.renamed, imported.leftOut, kMaxImportFiles});
    const bool incomplete = imported.notFitting > 0 || imported.rejected > 0;
    Say(text, MB_OK | (incomplete ? MB_ICONWARNING : MB_ICONINFORMATION), tell);
    outcome.code = core::ImportCode(imported.notFitting, imported.rejected);
    return outcome;
}

void EditorDialog::OpenImport() {
    if (ReadOnly() || ImportWindow()) return;
    ImportDialog::Setup setup;
    if (!importSetup_) setup.sources = StartMenuAndDesktop();
    OpenImportWindow(std::move(setup), [this](core::Catalogue changed, const ImportOutcome& imported) {
        TakeImport(std::move(changed), imported, true);
    });
}

bool EditorDialog::OpenImportWindow(ImportDialog::Setup setup,
                                    std::function<void(core::Catalogue, const ImportOutcome&)> finished) {
    setup.catalogue = model_.catalogue();
    setup.shownCategory = model_.Category();
    setup.programFolder = programFolder_;
    setup.finished = std::move(finished);
    setup.closed = [this] {
        EnableWindow(hwnd(), TRUE);
        DoneAsking();
    };
    if (importSetup_) importSetup_(setup);
    // Requests handed over meanwhile wait, as they do while a question box is open: the
    // import replaces the catalogue with its copy when it ends.
    ++asking_;
    EnableWindow(hwnd(), FALSE);
    // A window that closed with its worker still running waits for it elsewhere than here.
    std::erase_if(retiredImports_, [](const std::unique_ptr<ImportDialog>& retired) { return retired->WorkerEnded(); });
    if (importDialog_ && !importDialog_->WorkerEnded()) retiredImports_.push_back(std::move(importDialog_));
    importDialog_ = std::make_unique<ImportDialog>();
    if (!importDialog_->Create(GetModuleHandleW(nullptr), hwnd(), std::move(setup))) {
        ShowStatus(L"无法打开导入窗口。");
        return false;
    }
    return true;
}

}  // namespace listedit
