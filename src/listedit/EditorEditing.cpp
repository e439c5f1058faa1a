// Editing in the editor's window: the fields as they are typed (with a balloon tip on what
// the lists cannot hold), the category and entry buttons, the pickers and added files.
#include "EditorDialog.h"

#include <windowsx.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "EditorShared.h"
#include "CatalogueNames.h"
#include "core/EditorModel.h"
#include "resource.h"
#include "platform/NoFollow.h"

namespace listedit {

namespace {

// True when `id` is one of the controls listed in kEntryFields.
bool IsEntryField(int id) {
    return std::any_of(std::begin(kEntryFields), std::end(kEntryFields),
                       [id](const EntryFieldControl& control) { return control.id == id; });
}

}  // namespace

void EditorDialog::OnFieldEdited(WORD id) {
    // A read-only catalogue or no chosen category means nothing is stored, even though the edit's
    // text changes.
    if (ReadOnly() || model_.Category() < 0) return;
    const bool entryField = IsEntryField(id);
    // Edits other than the entry fields, the category caption and the category picture are
    // ignored.
    if (!entryField && id != IDC_CATEGORY_CAPTION && id != IDC_CATEGORY_PICTURE) return;
    // An entry field typed into with no place chosen has nowhere to go.
    if (entryField && model_.Slot() < 0) return;

    const std::wstring typed = ItemText(id);
    // The storable form drops the characters the list files cannot hold. A difference from `typed`
    // means one was typed or pasted.
    const std::wstring text = entryField ? core::StorableRunField(typed) : core::StorableCategoryField(typed);
    if (text != typed) {
        // Take the character out where it was typed and say why.
        const HWND edit = GetDlgItem(hwnd(), id);
        // EM_GETSEL writes the selection start into `caret`, which is just after the text that was
        // typed.
        DWORD caret = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        // filling_ keeps the EN_CHANGE caused by SetItemText from coming back into this method.
        filling_ = true;
        SetItemText(id, text);
        filling_ = false;
        const auto removed = static_cast<DWORD>(typed.size() - text.size());
        // The caret moves back by the characters removed, never below zero. Typing "|" into "ab"
        // after the "a" gives "a|b" with caret 2; the text becomes "ab", 1 character is removed,
        // and the caret lands at 1, between a and b.
        const DWORD at = caret > removed ? caret - removed : 0;
        SendMessageW(edit, EM_SETSEL, at, at);
        EDITBALLOONTIP tip{sizeof(tip), L"无法输入这个字符",
                           entryField ? L"项目的各栏不能含有“|”、“=”或换行：列表文件用它们分隔各栏。"
                                      : L"类别的名称和图片不能含有“|”或换行：列表文件用它们分隔各栏。",
                           TTI_WARNING};
        Edit_ShowBalloonTip(edit, &tip);
    } else if ((id == IDC_CATEGORY_PICTURE || id == IDC_ENTRY_IMAGE) && !text.empty() &&
               !core::IsIconFolderName(text)) {
        // Kept while typing (the name may be half done); a save refuses it.
        EDITBALLOONTIP tip{sizeof(tip), L"图片必须在 icon 文件夹中",
                           L"请填写 icon 文件夹中的文件名，或用“选择...”按钮选择图片：它会被复制到 icon 文件夹。"
                           L"指向其他文件夹、驱动器或网络的名称不能保存。",
                           TTI_WARNING};
        Edit_ShowBalloonTip(GetDlgItem(hwnd(), id), &tip);
    }

    if (entryField) {
        // Always found: IsEntryField already matched `id` in the same table.
        const auto field = std::find_if(std::begin(kEntryFields), std::end(kEntryFields),
                                        [id](const EntryFieldControl& control) { return control.id == id; })
                               ->field;
        // The text goes into the catalogue at once. Only the row, preview and path state depending
        // on it are refreshed.
        model_.catalogue().Run(model_.Category()).SetField(model_.Slot(), field, text);
        FillEntryRow(model_.Slot());
        if (field == core::RunField::kImage) UpdatePreview();
        if (field == core::RunField::kPath || field == core::RunField::kCaption) UpdatePathState();
    } else {
        const auto field =
            id == IDC_CATEGORY_CAPTION ? core::CategoryField::kCaption : core::CategoryField::kPicture;
        model_.catalogue().SetCategoryField(model_.Category(), field, text);
        // The category rows draw their pictures, so the list is repainted.
        if (field == core::CategoryField::kPicture)
            InvalidateRect(GetDlgItem(hwnd(), IDC_CATEGORY_LIST), nullptr, TRUE);
        if (field == core::CategoryField::kCaption) {
            const HWND list = GetDlgItem(hwnd(), IDC_CATEGORY_LIST);
            const std::wstring display = core::CategoryDisplay(model_.catalogue().Category(model_.Category()));
            // The list box row is deleted and reinserted with the new display text. The selection
            // is then set again so the category stays chosen.
            SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(model_.Category()), 0);
            SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(model_.Category()),
                         reinterpret_cast<LPARAM>(display.c_str()));
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(model_.Category()), 0);
        }
    }
    // Marked modified even when the stripped text equals what was stored before.
    MarkModified();
}

void EditorDialog::AddCategory() {
    // When the model refuses, nothing changes. Otherwise focus moves to the new category's
    // caption; TRUE tells WM_NEXTDLGCTL that wParam is a control handle.
    if (!model_.AddCategory()) return;
    FillCategories();
    SelectCategory(model_.Category());
    MarkModified();
    const HWND edit = GetDlgItem(hwnd(), IDC_CATEGORY_CAPTION);
    SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
}

void EditorDialog::RemoveCategory() {
    if (!model_.HasCategory()) return;
    // Nothing is removed unless the user answers Yes to the model's question.
    if (Ask(model_.RemoveCategoryQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!model_.RemoveCategory()) return;
    FillCategories();
    SelectCategory(model_.Category());
    MarkModified();
}

void EditorDialog::MoveCategory(int by) {
    // The place chosen before the move is chosen again afterwards. With none chosen, place 0 is
    // chosen.
    const int slot = model_.Slot();
    if (!model_.MoveCategory(by)) return;
    FillCategories();
    SelectCategory(model_.Category());
    SelectSlot(std::max(slot, 0));
    MarkModified();
}

void EditorDialog::AddEntry() {
    // An empty result (nothing added) leaves the window as it was. Otherwise the new row is drawn,
    // chosen, and its caption field focused.
    const auto slot = model_.AddEntry();
    if (!slot) return;
    FillEntryRow(*slot);
    SelectSlot(*slot);
    MarkModified();
    SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd(), IDC_ENTRY_CAPTION)), TRUE);
}

void EditorDialog::RemoveEntry() {
    if (!model_.HasSlot()) return;
    if (Ask(model_.RemoveEntryQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!model_.RemoveEntry()) return;
    // Only the row at the model's place and the fields are refilled; the rest of the list stays as
    // drawn.
    FillEntryRow(model_.Slot());
    FillEntryFields();
    MarkModified();
}

void EditorDialog::MoveEntry(int by) {
    const int from = model_.Slot();
    if (!model_.MoveEntry(by)) return;
    // Both the place left and the place reached are refilled, since the move changes the entries
    // shown at each.
    FillEntryRow(from);
    FillEntryRow(model_.Slot());
    SelectSlot(model_.Slot());
    MarkModified();
}

void EditorDialog::PickPicture(WORD editId) {
    FileChoice choice;
    choice.title = L"选择图片";
    choice.filters = {{L"图片 (*.ico;*.png;*.bmp;*.gif;*.jpg;*.jpeg)", L"*.ico;*.png;*.bmp;*.gif;*.jpg;*.jpeg"},
                      {L"所有文件 (*.*)", L"*.*"}};
    choice.folder = iconFolder_.wstring();
    std::optional<std::wstring> file;
    {
        // Requests are held only while the picker is open. The scope ends before the copy and any
        // error box.
        const HoldRequests picking(*this);
        file = pickFile_(hwnd(), choice);
    }
    if (!file) return;
    // The chosen file is copied into the icon folder and its name there returned. On failure,
    // GetLastError explains why.
    const auto name = AdoptPicture(*file, iconFolder_);
    if (!name) {
        Ask(L"无法把图片复制到 icon 文件夹。\r\n" + SystemMessage(GetLastError()), MB_OK | MB_ICONERROR);
        return;
    }
    SetItemText(editId, *name);  // its change notice stores it
}

void EditorDialog::TakeIconFromProgram() {
    // Nothing is done for a read-only catalogue or without a chosen category and place.
    if (ReadOnly() || model_.Category() < 0 || model_.Slot() < 0) return;
    const core::RunList& run = model_.catalogue().Run(model_.Category());
    const std::wstring path = run.FieldText(model_.Slot(), core::RunField::kPath);
    const auto source = IconSourceOfEntry(path, run.FieldText(model_.Slot(), core::RunField::kArguments), programFolder_);
    if (!source) {
        Ask(L"找不到这个项目要启动的文件，无法取得它的图标。", MB_OK | MB_ICONWARNING);
        return;
    }
    std::wstring caption = run.FieldText(model_.Slot(), core::RunField::kCaption);
    // An empty caption falls back to the file's stem, so "C:\Tools\app.exe" names its icon after
    // "app".
    if (caption.empty()) caption = std::filesystem::path(path).stem().wstring();
    const auto name = SaveIconOf(*source, caption, iconFolder_);
    if (!name) {
        Ask(L"无法取得程序的图标，或无法把它写入 icon 文件夹。\r\n" + SystemMessage(GetLastError()),
            MB_OK | MB_ICONERROR);
        return;
    }
    // The icon is recorded so ForgetWrittenIcons can delete it if the changes are dropped.
    writtenIcons_.push_back(*name);
    SetItemText(IDC_ENTRY_IMAGE, *name);  // its change notice stores it
}

void EditorDialog::ForgetWrittenIcons(bool remove) {
    if (remove) {
        // Each name is deleted under iconFolder_ through DeleteConfined with programFolder_.
        for (const std::wstring& name : writtenIcons_) platform::DeleteConfined(programFolder_, iconFolder_ / name);
    }
    writtenIcons_.clear();
}

void EditorDialog::BrowsePath() {
    FileChoice choice;
    choice.title = L"选择程序";
    choice.filters = {{L"程序 (*.exe;*.com;*.bat;*.cmd)", L"*.exe;*.com;*.bat;*.cmd"}, {L"所有文件 (*.*)", L"*.*"}};
    choice.current = ItemText(IDC_ENTRY_PATH);
    choice.linksAsFiles = true;
    std::optional<std::wstring> file;
    {
        const HoldRequests picking(*this);
        file = pickFile_(hwnd(), choice);
    }
    if (!file) return;
    const std::wstring& path = *file;
    // A picked path the lists cannot hold is refused whole rather than stripped, and the field is
    // left as it was.
    if (!core::IsStorableRunField(path)) {
        Ask(L"这个路径含有“=”，列表文件无法保存它。", MB_OK | MB_ICONWARNING);
        return;
    }
    // The field's change notice stores the path in the form StoredPath gives for programFolder_.
    SetItemText(IDC_ENTRY_PATH, StoredPath(path, programFolder_));
}

EditorDialog::AddOutcome EditorDialog::AddFiles(const std::vector<std::wstring>& paths, int category, bool tell) {
    AddOutcome outcome;
    int index = -1;
    // Adding as such is checked first, then the target. The second check also resolves -1 into the
    // shown category's index.
    if (const auto refused = Refuse(model_.RefuseAdding(category), tell)) {
        outcome.code = *refused;
        return outcome;
    }
    if (const auto refused = Refuse(model_.RefuseTarget(category, &index), tell)) {
        outcome.code = *refused;
        return outcome;
    }
    int lastSlot = -1;
    for (const std::wstring& path : paths) {
        const auto entry = EntryForFileIn(path, programFolder_);
        // A path with no entry is listed as rejected, and the loop goes on with the rest.
        if (!entry) {
            outcome.rejected.push_back(path);
            continue;
        }
        const auto added = AddWithPicture(model_.catalogue(), index, *entry, iconFolder_);
        // No free place: counted as not fitting, and the remaining paths are still tried.
        if (!added) {
            ++outcome.notFitting;
            continue;
        }
        ++outcome.added;
        lastSlot = added->slot;
        if (!added->icon.empty()) writtenIcons_.push_back(added->icon);
    }
    // The window moves to the category only when something was added, choosing the last added
    // place.
    if (outcome.added > 0) {
        SelectCategory(index);
        SelectSlot(lastSlot);
        MarkModified();
    }
    // The problem text names the category. It is empty when everything fitted and nothing was
    // rejected, so nothing is said.
    const std::wstring problems = core::AddProblemText(core::CategoryDisplay(model_.catalogue().Category(index)),
                                                       outcome.notFitting, outcome.rejected);
    if (!problems.empty()) Say(problems, MB_OK | MB_ICONWARNING, tell);
    // The exit code comes from the counts: paths given, added, and not fitting.
    outcome.code = core::AddCode(static_cast<int>(paths.size()), outcome.added, outcome.notFitting);
    return outcome;
}

}  // namespace listedit
