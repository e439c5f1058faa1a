// What the editor's window shows of its model: the category and entry lists, the fields of
// the chosen ones, the launchers' path state and which controls are enabled.
#include "EditorDialog.h"

#include <exception>
#include <utility>

#include "EditorShared.h"
#include "ImageLists.h"
#include "core/EditorModel.h"
#include "resource.h"
#include "platform/CodePage.h"
#include "platform/LauncherPath.h"

namespace listedit {

namespace {

// The state of a launcher on the network, which is not probed before a click.
constexpr wchar_t kNetworkPathText[] = L"网络路径，未检查";

constexpr int kCategoryEdits[] = {IDC_CATEGORY_CAPTION, IDC_CATEGORY_PICTURE};

enum EntryColumn { kPlaceColumn, kCaptionColumn, kPathColumn, kStateColumn };

}  // namespace

// Only a row that has just become selected is acted on; deselections are ignored. While filling_
// is set, the notifications come from the code's own rebuilding or selecting and are ignored too.
// A row that is already the model's slot is skipped, so its fields are not filled twice.
void EditorDialog::OnEntryListChanged(const NMLISTVIEW& change) {
    if (filling_ || !(change.uChanged & LVIF_STATE)) return;
    const bool nowSelected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
    if (!nowSelected || change.iItem == model_.Slot()) return;
    model_.ChooseSlot(change.iItem);
    FillEntryFields();
    UpdateControls();
}

void EditorDialog::Reload(int category, int slot) {
    // Whatever goes wrong while reading leaves the window read-only, never with an empty
    // catalogue that a save would write over the real one.
    LoadedCatalogue loaded;
    std::wstring readOnlyReason = L"列表没能读取。";
    try {
        loaded = loader_(iniFolder_);
        // A non-empty recoveryProblem_ takes precedence over whatever reason the loader itself
        // gave.
        readOnlyReason = !recoveryProblem_.empty() ? recoveryProblem_ : loaded.readOnlyReason;
    } catch (const std::exception& error) {
        loaded = LoadedCatalogue{};
        readOnlyReason = L"读取列表时出错（" + platform::FromAnsi(error.what()) + L"）。列表以只读方式打开，不会被改写。";
    } catch (...) {
        loaded = LoadedCatalogue{};
        readOnlyReason = L"读取列表时出错。列表以只读方式打开，不会被改写。";
    }
    // The files go into files_ before the catalogue is handed to the model.
    files_ = std::move(loaded.files);
    model_.Load(std::move(loaded.catalogue), std::move(readOnlyReason), category, slot);
    FillCategories();
    // The slot is read here because SelectCategory below always chooses slot 0 for a category.
    // Without this copy, the slot asked for in Reload would be lost.
    const int chosenSlot = model_.Slot();
    SelectCategory(model_.Category());
    // With no category there are no entry rows to select.
    if (model_.Category() >= 0) SelectSlot(chosenSlot);
    ShowStatus(ReadOnly() ? L"只读：" + model_.ReadOnlyReason() : L"");
    UpdateControls();
}

void EditorDialog::FillCategories() {
    const HWND list = GetDlgItem(hwnd(), IDC_CATEGORY_LIST);
    // Redrawing is turned off while the list is rebuilt, so it is not repainted once per category.
    // The invalidate at the end then paints it once.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < model_.catalogue().Count(); ++i) {
        const std::wstring display = core::CategoryDisplay(model_.catalogue().Category(i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(display.c_str()));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void EditorDialog::FillEntries() {
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    // Deleting and inserting rows raises item-changed notifications. filling_ keeps
    // OnEntryListChanged from moving the model's slot during these.
    filling_ = true;
    ListView_DeleteAllItems(list);
    // All images are removed (-1), so SetEntryImage adds them again from index 0. This keeps each
    // row's image index equal to its slot.
    if (entryImages_) ImageLists().remove(entryImages_.get(), -1);
    // The pictures of the category shown before are not decoded for it any more.
    entryPictures_.DropWaiting();
    if (model_.Category() >= 0) {
        // A single DriveKinds is passed to the check of every row in this fill, whereas the
        // single-row overload starts a fresh one.
        platform::DriveKinds drives;
        for (int slot = 0; slot < core::kButtonCount; ++slot) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iImage = I_IMAGENONE;
            item.iItem = slot;
            // The place on the grid: row and column of the six by four buttons.
            std::wstring place = std::to_wstring(slot + 1) + L"（" + std::to_wstring(slot / 4 + 1) + L"," +
                                 std::to_wstring(slot % 4 + 1) + L"）";
            // For example, slot 5 gives "6（2,2）": 5/4 = 1 is row 2, and 5%4 = 1 is column 2. The
            // place string outlives the insert, so the pointer stays valid.
            item.pszText = place.data();
            ListView_InsertItem(list, &item);
            FillEntryRow(slot, drives);
        }
    }
    filling_ = false;
}

void EditorDialog::FillEntryRow(int slot) {
    platform::DriveKinds drives;
    FillEntryRow(slot, drives);
}

void EditorDialog::FillEntryRow(int slot, platform::DriveKinds& drives) {
    // No window yet, or no category chosen, leaves the row as it is.
    if (!hwnd() || model_.Category() < 0) return;
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    const core::RunList& run = model_.catalogue().Run(model_.Category());
    const auto entry = run.Entry(slot);
    std::wstring caption = entry ? entry->caption : L"（空）";
    std::wstring path = entry ? PathColumnText(entry->path, programFolder_) : L"";
    std::wstring state;
    if (entry) {
        const auto checked = CheckPath(entry->path, drives);
        state = checked == platform::LauncherPathState::NotChecked ? kNetworkPathText
                : checked == platform::LauncherPathState::Missing  ? L"路径不存在"
                                                                    : L"";
    }
    // The picture goes beside the caption: image `slot` of the list, drawn now.
    LVITEMW pictured{};
    pictured.mask = LVIF_IMAGE;
    pictured.iItem = slot;
    pictured.iSubItem = kCaptionColumn;
    // The row shows image `slot` only when SetEntryImage succeeds and the entry names a picture.
    // An empty name or a drawing failure gives no image.
    pictured.iImage = SetEntryImage(slot, entry ? entry->image : std::wstring()) ? slot : I_IMAGENONE;
    ListView_SetItem(list, &pictured);
    ListView_SetItemText(list, slot, kCaptionColumn, caption.data());
    ListView_SetItemText(list, slot, kPathColumn, path.data());
    ListView_SetItemText(list, slot, kStateColumn, state.data());
}

void EditorDialog::FillCategoryFields() {
    filling_ = true;
    // With no category chosen, a default CategoryLine clears both fields.
    const core::CategoryLine category =
        model_.Category() >= 0 ? model_.catalogue().Category(model_.Category()) : core::CategoryLine{};
    SetItemText(IDC_CATEGORY_CAPTION, category.caption);
    SetItemText(IDC_CATEGORY_PICTURE, category.picture);
    filling_ = false;
}

void EditorDialog::FillEntryFields() {
    filling_ = true;
    for (const EntryFieldControl& control : kEntryFields) {
        // Every entry field is cleared unless both a category and a slot are chosen.
        SetItemText(control.id, model_.Category() >= 0 && model_.Slot() >= 0
                                    ? model_.catalogue().Run(model_.Category()).FieldText(model_.Slot(), control.field)
                                    : std::wstring());
    }
    filling_ = false;
    // The preview and path state are refreshed after filling_ is cleared, from the fields just
    // shown.
    UpdatePreview();
    UpdatePathState();
}

void EditorDialog::ChooseEntry(int category, int slot) {
    // An out-of-range category is ignored entirely. An out-of-range slot leaves slot 0, which
    // SelectCategory chose.
    if (category < 0 || category >= model_.catalogue().Count()) return;
    SelectCategory(category);
    if (slot >= 0 && slot < core::kButtonCount) SelectSlot(slot);
}

void EditorDialog::SelectCategory(int index) {
    // The model is updated first, because the fills that follow read the category from it.
    // SelectCategory then selects slot 0, or clears the entry fields when there is no category.
    model_.ChooseCategory(index);
    SendDlgItemMessageW(hwnd(), IDC_CATEGORY_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    FillCategoryFields();
    FillEntries();
    if (model_.Category() >= 0) {
        SelectSlot(0);
    } else {
        FillEntryFields();
    }
    UpdateControls();
}

void EditorDialog::SelectSlot(int slot) {
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    model_.ChooseSlot(slot);
    filling_ = true;
    // Every row is deselected (-1) before the slot is selected and focused. filling_ stops these
    // changes from coming back through OnEntryListChanged.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, slot, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, slot, FALSE);
    filling_ = false;
    FillEntryFields();
    UpdateControls();
}

void EditorDialog::UpdatePathState() {
    std::wstring state;
    if (model_.Category() >= 0 && model_.Slot() >= 0) {
        const auto entry = model_.catalogue().Run(model_.Category()).Entry(model_.Slot());
        // An empty path gets its own message and is never checked.
        if (entry && entry->path.empty()) {
            state = L"没有填写路径：按钮将不可用。";
        } else if (entry) {
            platform::DriveKinds drives;
            const auto checked = CheckPath(entry->path, drives);
            // A network path is not probed, and a found path shows no text.
            if (checked == platform::LauncherPathState::NotChecked)
                state = kNetworkPathText;
            else if (checked == platform::LauncherPathState::Missing)
                state = L"找不到这个文件：按钮将不可用。";
        }
    }
    SetItemText(IDC_ENTRY_PATH_STATE, state);
}

// Relative paths are resolved against programFolder_ before they are checked.
platform::LauncherPathState EditorDialog::CheckPath(const std::wstring& path, platform::DriveKinds& drives) const {
    return platform::CheckLauncherPath(ResolvedPath(path, programFolder_), programFolder_, drives);
}

void EditorDialog::UpdateControls() {
    // All enabling comes from the model's Enabling, so the rules for what is allowed live there
    // and not in this window.
    const core::EditorEnabling on = model_.Enabling();
    const auto enable = [&](int id, bool enabled) { EnableWindow(GetDlgItem(hwnd(), id), enabled); };
    enable(IDC_CATEGORY_ADD, on.categoryAdd);
    enable(IDC_CATEGORY_REMOVE, on.categoryRemove);
    enable(IDC_CATEGORY_UP, on.categoryUp);
    enable(IDC_CATEGORY_DOWN, on.categoryDown);
    enable(IDC_CATEGORY_PICTURE_PICK, on.categoryPicturePick);
    enable(IDC_ENTRY_ADD, on.entryAdd);
    enable(IDC_ENTRY_IMPORT, on.entryImport);
    enable(IDC_ENTRY_REMOVE, on.entryRemove);
    enable(IDC_ENTRY_UP, on.entryUp);
    enable(IDC_ENTRY_DOWN, on.entryDown);
    enable(IDC_ENTRY_IMAGE_PICK, on.entryImagePick);
    enable(IDC_ENTRY_IMAGE_FROM_PROGRAM, on.entryImageFromProgram);
    enable(IDC_ENTRY_PATH_BROWSE, on.entryPathBrowse);
    enable(IDC_SAVE, on.save);
    enable(IDC_HISTORY, on.history);
    // Fields stay readable (and their text can be copied) in a read-only catalogue.
    for (const int id : kCategoryEdits) {
        enable(id, on.categoryFields);
        // Editability is set apart from enabling. A read-only catalogue can keep its fields
        // enabled yet not editable.
        SendDlgItemMessageW(hwnd(), id, EM_SETREADONLY, !on.fieldsEditable, 0);
    }
    for (const EntryFieldControl& control : kEntryFields) {
        enable(control.id, on.entryFields);
        SendDlgItemMessageW(hwnd(), control.id, EM_SETREADONLY, !on.fieldsEditable, 0);
    }
    // The title is also taken from the model, so it changes with the model's state on each update.
    SetWindowTextW(hwnd(), model_.Title().c_str());
}

}  // namespace listedit
