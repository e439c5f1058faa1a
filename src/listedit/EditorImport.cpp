// The editor's import: files of a folder tree added as /add adds one, in one change of the
// window's catalogue that the next save writes whole.
#include "EditorDialog.h"

#include <string>

#include "Importing.h"

namespace listedit {

EditorDialog::AddOutcome EditorDialog::ImportFolder(const std::wstring& folder, int category, bool tell) {
    AddOutcome outcome;
    if (const auto refused = RefuseAdding(category, tell)) {
        outcome.code = *refused;
        return outcome;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(folder, error);
    if (error || !std::filesystem::is_directory(root, error)) {
        outcome.code = kExitBadPath;
        Say(L"找不到文件夹：" + folder, MB_OK | MB_ICONWARNING, tell);
        return outcome;
    }
    // Made on a copy: the window's catalogue changes only when the whole import is done.
    core::Catalogue changed = loaded_.catalogue;
    const ImportOutcome imported = ImportFolders(changed, ScanImportFolder(root), category, programFolder_);
    return TakeImport(std::move(changed), imported, tell);
}

EditorDialog::AddOutcome EditorDialog::TakeImport(core::Catalogue changed, const ImportOutcome& imported, bool tell) {
    AddOutcome outcome;
    if (imported.cancelled) {
        for (const std::wstring& name : imported.icons) DeleteFileW((iconFolder_ / name).c_str());
        ShowStatus(L"导入已取消，列表没有改变。");
        return outcome;
    }
    outcome.added = imported.added;
    outcome.notFitting = imported.notFitting;
    if (imported.added > 0) {
        loaded_.catalogue = std::move(changed);
        writtenIcons_.insert(writtenIcons_.end(), imported.icons.begin(), imported.icons.end());
        FillCategories();
        SelectCategory(imported.lastCategory);
        SelectSlot(imported.lastSlot);
        MarkModified();
    }
    std::wstring text = L"导入了 " + std::to_wstring(imported.added) + L" 项";
    if (imported.already > 0) text += L"，" + std::to_wstring(imported.already) + L" 项已在列表中";
    if (imported.notFitting > 0) text += L"，" + std::to_wstring(imported.notFitting) + L" 项放不下";
    if (imported.rejected > 0) text += L"，" + std::to_wstring(imported.rejected) + L" 项无法加入";
    text += L"。";
    const bool incomplete = imported.notFitting > 0 || imported.rejected > 0;
    Say(text, MB_OK | (incomplete ? MB_ICONWARNING : MB_ICONINFORMATION), tell);
    outcome.code = imported.notFitting > 0 ? kExitCategoryFull : imported.rejected > 0 ? kExitBadPath : kExitOk;
    return outcome;
}

}  // namespace listedit
