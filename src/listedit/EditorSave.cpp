// Saving from the editor's window, putting back an earlier version from the history, and the
// question about unsaved changes.
#include "EditorDialog.h"

#include <utility>
#include <vector>

#include "EditorShared.h"
#include "CatalogueNames.h"
#include "core/EditorModel.h"
#include "platform/Handles.h"
#include "resource.h"

namespace listedit {

namespace {

constexpr UINT kFirstHistoryItem = 1;

}  // namespace

bool EditorDialog::Save() {
    if (ReadOnly()) {
        Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const SavePlan plan = PlanSave(model_.catalogue(), files_);
    if (const auto refused = core::EditorModel::RefuseSave(plan.unencodable, plan.picturesOutside)) {
        Ask(*refused, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!plan.Empty() && !CommitPlan(plan)) return false;
    Reload(model_.Category(), model_.Slot());
    // A running shell follows the lists on disk and shows the saved ones by itself.
    ShowStatus(plan.Empty() ? L"没有需要保存的改动。" : L"已保存。qesh shell 会立即显示这些改动。");
    return true;
}

bool EditorDialog::CommitPlan(SavePlan plan) {
    // Changed by hand or by an older editor since they were read: overwrite only when asked.
    const auto changed = ChangedSinceLoad(iniFolder_, plan.expected);
    if (!changed.empty()) {
        const std::wstring text =
            L"打开列表之后，" + core::JoinNames(changed) + L" 已被其他程序修改。\r\n仍然保存会覆盖那些修改。是否仍然保存？";
        if (Ask(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return false;
        // What the user agreed to overwrite; the save checks again right before replacing.
        plan.expected = ReadDiskFiles(iniFolder_, plan.expected);
    }
    const SaveResult result = Commit(iniFolder_, plan, *writer_);
    if (result.ok) {
        ForgetWrittenIcons(false);  // the saved lists may name them now
        return true;
    }
    ReportSaveFailure(hwnd(), result);
    if (!result.undoProblem.empty()) {
        // The lists on disk are not what this window shows: no more saves from it.
        recoveryProblem_ = L"保存失败，而且没能完全撤销。" + result.undoProblem;
        Ask(L"保存失败：无法写入 " + result.failedFile + L"。\r\n" + SystemMessage(result.error) + L"\r\n" +
                result.undoProblem,
            MB_OK | MB_ICONERROR);
        model_.MakeReadOnly(recoveryProblem_);
        ShowStatus(L"只读：" + model_.ReadOnlyReason());
        UpdateControls();
        return false;
    }
    if (!result.link.empty()) {
        // Nothing is written through a link: the window stays read-only until it is gone.
        recoveryProblem_ = core::LinkRefusedText(result.link) + L"列表以只读方式打开，不会被改写。";
        Ask(L"保存失败：" + core::LinkRefusedText(result.link) + L"\r\n原有的列表文件没有改变。", MB_OK | MB_ICONERROR);
        model_.MakeReadOnly(recoveryProblem_);
        ShowStatus(L"只读：" + model_.ReadOnlyReason());
        UpdateControls();
        return false;
    }
    if (!result.changedMeanwhile.empty()) {
        Ask(L"保存时发现 " + core::JoinNames(result.changedMeanwhile) + L" 刚被其他程序修改，没有保存。\r\n原有的列表文件没有改变，您的改动仍在窗口中。",
            MB_OK | MB_ICONWARNING);
        return false;
    }
    Ask(L"保存失败：无法写入 " + result.failedFile + L"。\r\n" + SystemMessage(result.error) +
            L"\r\n原有的列表文件没有改变。",
        MB_OK | MB_ICONERROR);
    return false;
}

void EditorDialog::ChooseVersion() {
    // The menu and the question after it wait for the user: requests wait with them.
    const HoldRequests choosing(*this);
    const std::vector<HistoryVersion> versions = ListHistory(iniFolder_);
    if (versions.empty()) {
        Ask(L"还没有早先的版本。每次保存之前，原有的列表会留在 ini\\backup 文件夹中（最近 " +
                std::to_wstring(kHistoryKept) + L" 次）。",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    const platform::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const std::wstring text = versions[i].when + L" 保存之前的列表";
        AppendMenuW(menu.get(), MF_STRING, kFirstHistoryItem + i, text.c_str());
    }
    RECT button{};
    GetWindowRect(GetDlgItem(hwnd(), IDC_HISTORY), &button);
    const UINT chosen = effects_.popupMenu(hwnd(), menu.get(), POINT{button.left, button.top}, TPM_BOTTOMALIGN);
    if (chosen >= kFirstHistoryItem && chosen < kFirstHistoryItem + versions.size()) {
        const HistoryVersion& version = versions[chosen - kFirstHistoryItem];
        if (Ask(L"把列表恢复为 " + version.when + L" 保存之前的内容吗？\r\n现在的列表会先留作早先的版本。",
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
            RestoreVersion(version.folder);
        }
    }
}

bool EditorDialog::RestoreVersion(const std::wstring& folder) {
    if (ReadOnly()) {
        Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (model_.Modified() && Ask(L"窗口中有尚未保存的改动，恢复早先的版本会放弃这些改动。是否继续？",
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
        return false;
    }
    std::wstring problem;
    auto plan = PlanRestore(iniFolder_, folder, files_, &problem);
    if (!plan) {
        Ask(L"无法恢复这个版本：" + problem, MB_OK | MB_ICONERROR);
        return false;
    }
    if (!plan->Empty() && !CommitPlan(std::move(*plan))) return false;
    Reload(model_.Category(), model_.Slot());
    ShowStatus(L"已恢复早先的版本。恢复之前的列表也留作了早先的版本。");
    return true;
}

bool EditorDialog::ConfirmDiscard() {
    if (!model_.MustAskBeforeClosing()) return true;
    switch (Ask(model_.DiscardQuestion(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Save();
        case IDNO:
            ForgetWrittenIcons(true);  // nothing names them once the changes are dropped
            return true;
        default:
            return false;
    }
}

}  // namespace listedit
