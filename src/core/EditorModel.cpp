/*
 * Holds the list editor's state over a Catalogue: the chosen category and slot, a modified flag
 * and a read-only reason. Each editing method first refuses when the model is read-only or nothing
 * suitable is chosen, then changes the catalogue, moves the choice along with the item and marks
 * the model modified. Enabling derives which commands are available from that same state. Free
 * functions build the user-facing refusal and problem texts and map add and import results to exit
 * codes, including whether a requested save may run.
 */
#include "core/EditorModel.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace core {

namespace {

constexpr wchar_t kNewCategory[] = L"新类别";
constexpr wchar_t kNewEntry[] = L"新项目";
// A refused save lists this many of the texts it names, then an ellipsis.
constexpr std::size_t kRefusalNamesShown = 10;

constexpr RunField kEntryFields[] = {RunField::kCaption, RunField::kImage, RunField::kPath, RunField::kArguments,
                                     RunField::kTooltip};

std::wstring SaveRefusal(const wchar_t* why, const std::vector<std::wstring>& where) {
    std::wstring text = why;
    // Each listed text ends in CRLF; with 12 names, the first 10 appear, followed by an ellipsis
    // line.
    for (std::size_t i = 0; i < where.size() && i < kRefusalNamesShown; ++i) text += where[i] + L"\r\n";
    if (where.size() > kRefusalNamesShown) text += L"……\r\n";
    text += L"请修改后再保存。列表文件没有改变。";
    return text;
}

}  // namespace

bool EditorEnabling::operator==(const EditorEnabling& other) const {
    const auto fields = [](const EditorEnabling& e) {
        // All flags go into one tuple, so equality holds only when all eighteen match; a new flag
        // must be added here too.
        return std::make_tuple(e.categoryAdd, e.categoryRemove, e.categoryUp, e.categoryDown, e.categoryPicturePick,
                               e.entryAdd, e.entryImport, e.entryRemove, e.entryUp, e.entryDown, e.entryImagePick,
                               e.entryImageFromProgram, e.entryPathBrowse, e.save, e.history, e.categoryFields,
                               e.entryFields, e.fieldsEditable);
    };
    return fields(*this) == fields(other);
}

std::wstring CategoryDisplay(const CategoryLine& category) {
    return category.caption.empty() ? L"（无名称）" : category.caption;
}

void EditorModel::Load(Catalogue catalogue, std::wstring readOnlyReason, int category, int slot) {
    catalogue_ = std::move(catalogue);
    readOnlyReason_ = std::move(readOnlyReason);
    modified_ = false;
    // The choice is reset first, so an empty catalogue ends with no category and no slot.
    category_ = -1;
    slot_ = -1;
    const int count = catalogue_.Count();
    if (count == 0) return;
    // Out-of-range requests are clamped rather than refused: with 3 categories, 7 becomes 2 and -4
    // becomes 0; the slot is clamped to the buttons in the same way.
    category_ = std::clamp(category, 0, count - 1);
    slot_ = std::clamp(slot, 0, kButtonCount - 1);
}

bool EditorModel::ChooseCategory(int index) {
    // -1 is accepted and means no category; every accepted choice clears the slot.
    if (index >= catalogue_.Count() || index < -1) return false;
    category_ = index;
    slot_ = -1;
    return true;
}

bool EditorModel::ChooseSlot(int slot) {
    if (!HasCategory() || slot < -1 || slot >= kButtonCount) return false;
    slot_ = slot;
    return true;
}

EditorEnabling EditorModel::Enabling() const {
    EditorEnabling on;
    const bool editable = !ReadOnly();
    const bool hasCategory = HasCategory();
    const bool hasSlot = HasSlot();
    bool slotUsed = false;
    bool freeSlot = false;
    bool hasPath = false;
    if (hasCategory) {
        const RunList& run = catalogue_.Run(category_);
        // A slot is free when Entry returns nothing for it; entryAdd needs at least one.
        for (int slot = 0; slot < kButtonCount; ++slot) freeSlot = freeSlot || !run.Entry(slot);
        if (hasSlot) {
            // A slot counts as used when any of its five fields has text, so an entry that holds
            // only a tooltip can still be removed.
            for (const RunField field : kEntryFields) slotUsed = slotUsed || !run.FieldText(slot_, field).empty();
            hasPath = !run.FieldText(slot_, RunField::kPath).empty();
        }
    }
    on.categoryAdd = editable && catalogue_.Count() < kMaxCategories;
    on.categoryRemove = editable && hasCategory;
    on.categoryUp = editable && hasCategory && category_ > 0;
    on.categoryDown = editable && hasCategory && category_ < catalogue_.Count() - 1;
    on.categoryPicturePick = editable && hasCategory;
    on.entryAdd = editable && freeSlot;
    on.entryImport = editable;
    on.entryRemove = editable && slotUsed;
    on.entryUp = editable && hasSlot && slot_ > 0;
    on.entryDown = editable && hasSlot && slot_ < kButtonCount - 1;
    on.entryImagePick = editable && hasSlot;
    on.entryImageFromProgram = editable && hasSlot && hasPath;
    on.entryPathBrowse = editable && hasSlot;
    // save stays off until something has changed since Load.
    on.save = editable && modified_;
    on.history = editable;
    on.categoryFields = hasCategory;
    on.entryFields = hasSlot;
    on.fieldsEditable = editable;
    return on;
}

std::wstring EditorModel::Title() const {
    std::wstring title = kEditorTitle;
    if (ReadOnly()) {
        title += L"（只读）";
    } else if (modified_) {
        title += L" *";
    }
    return title;
}

bool EditorModel::AddCategory() {
    // The catalogue refuses once it is at its limit; otherwise the new category becomes the
    // choice, with no slot.
    if (ReadOnly() || !catalogue_.AddCategory(kNewCategory)) return false;
    ChooseCategory(catalogue_.Count() - 1);
    modified_ = true;
    return true;
}

bool EditorModel::RemoveCategory() {
    if (ReadOnly() || !HasCategory()) return false;
    catalogue_.RemoveCategory(category_);
    const int count = catalogue_.Count();
    // The same index is kept and now holds the next category: removing the last of 3 (index 2)
    // chooses index 1, and removing the only one leaves none chosen.
    ChooseCategory(count == 0 ? -1 : std::min(category_, count - 1));
    modified_ = true;
    return true;
}

bool EditorModel::MoveCategory(int by) {
    const int target = category_ + by;
    if (ReadOnly() || !HasCategory() || target < 0 || target >= catalogue_.Count()) return false;
    // The choice follows the moved category, so repeated moves keep moving the same one.
    catalogue_.SwapCategories(category_, target);
    category_ = target;
    modified_ = true;
    return true;
}

std::optional<int> EditorModel::AddEntry() {
    if (ReadOnly() || !HasCategory()) return std::nullopt;
    // The run gives back the slot it used, or nothing when every slot is taken; that slot becomes
    // the choice.
    const auto slot = catalogue_.Run(category_).AddEntry(kNewEntry);
    if (!slot) return std::nullopt;
    slot_ = *slot;
    modified_ = true;
    return slot;
}

bool EditorModel::RemoveEntry() {
    if (ReadOnly() || !HasSlot()) return false;
    // The slot is emptied in place: it stays chosen and later slots do not shift.
    catalogue_.Run(category_).Clear(slot_);
    modified_ = true;
    return true;
}

bool EditorModel::MoveEntry(int by) {
    const int target = slot_ + by;
    if (ReadOnly() || !HasSlot() || target < 0 || target >= kButtonCount) return false;
    catalogue_.Run(category_).Swap(slot_, target);
    slot_ = target;
    modified_ = true;
    return true;
}

std::wstring EditorModel::RemoveCategoryQuestion() const {
    if (!HasCategory()) return {};
    return L"确定要删除类别“" + CategoryDisplay(catalogue_.Category(category_)) + L"”及其中的全部项目吗？";
}

std::wstring EditorModel::RemoveEntryQuestion() const {
    if (!HasSlot()) return {};
    const std::wstring caption = catalogue_.Run(category_).FieldText(slot_, RunField::kCaption);
    // Slots are shown counting from 1; the caption is quoted only when it is not empty.
    return L"确定要删除第 " + std::to_wstring(slot_ + 1) + L" 项" + (caption.empty() ? L"" : L"“" + caption + L"”") +
           L"吗？";
}

std::optional<Refusal> EditorModel::RefuseAdding(int category, bool importOpen) const {
    if (ReadOnly()) return Refusal{kExitReadOnly, readOnlyReason_};
    // The message shows category numbers counting from 1.
    if (category >= catalogue_.Count())
        return Refusal{kExitNoCategory, L"没有第 " + std::to_wstring(category + 1) + L" 个类别。"};
    if (importOpen) return Refusal{kExitReadOnly, L"导入窗口正开着，请在它关闭之后再导入。"};
    return std::nullopt;
}

std::optional<Refusal> EditorModel::RefuseTarget(int category, int* target) const {
    // A negative category means the current choice; with none chosen the request is refused and
    // *target is left untouched.
    const int index = category < 0 ? category_ : category;
    if (index < 0 || index >= catalogue_.Count()) return Refusal{kExitNoCategory, L"请先添加一个类别，再加入程序。"};
    *target = index;
    return std::nullopt;
}

std::optional<std::wstring> EditorModel::RefuseSave(const std::vector<std::wstring>& unencodable,
                                                    const std::vector<std::wstring>& picturesOutside) {
    // Unencodable texts are reported first; picture names are checked only once every text can be
    // encoded.
    if (!unencodable.empty()) return SaveRefusal(L"下面的文字含有系统代码页无法保存的字符：\r\n", unencodable);
    // A shared catalogue must not make every start of the shell reach for files elsewhere.
    if (!picturesOutside.empty())
        return SaveRefusal(L"下面的图片名指向 icon 文件夹以外（图片只能是 icon 文件夹中的文件名）：\r\n",
                           picturesOutside);
    return std::nullopt;
}

std::wstring AddProblemText(const std::wstring& category, int notFitting, const std::vector<std::wstring>& rejected) {
    std::wstring problems;
    if (notFitting > 0) {
        problems += L"类别“" + category + L"”的 " + std::to_wstring(kButtonCount) + L" 个位置已满，有 " +
                    std::to_wstring(notFitting) + L" 个没有加入。\r\n";
    }
    if (!rejected.empty()) {
        problems +=
            L"下列文件不存在，或其路径（快捷方式则是它所指的路径）含有列表文件无法保存的字符（如双引号），没有加入：\r\n";
        for (const std::wstring& path : rejected) problems += path + L"\r\n";
    }
    return problems;
}

ExitCode AddCode(int requested, int added, int notFitting) {
    // Any shortfall is put down to a full category if anything did not fit, and otherwise to a bad
    // path.
    if (added == requested) return kExitOk;
    return notFitting > 0 ? kExitCategoryFull : kExitBadPath;
}

ExitCode ImportCode(int notFitting, int rejected) {
    // A full category outranks rejected paths when both happen.
    return notFitting > 0 ? kExitCategoryFull : rejected > 0 ? kExitBadPath : kExitOk;
}

ExitCode FinishRequest(RequestKind kind, ExitCode code, bool saveAsked, bool hadChanges, bool modifiedNow,
                       const std::function<bool()>& save) {
    if (!saveAsked) return code;
    // An add saves only when everything went in; an import also saves after a partly full
    // category, but only if it actually changed the model.
    const bool savesAfter = kind == RequestKind::kAdd ? code == kExitOk
                                                      : (code == kExitOk || code == kExitCategoryFull) && modifiedNow;
    if (!savesAfter) return code;
    // Unsaved edits of the user's are not saved behind their back.
    if (hadChanges) return kExitNotSaved;
    // A successful save keeps the request's own code; a failed save replaces it.
    return save() ? code : kExitSaveFailed;
}

std::wstring JoinNames(const std::vector<std::wstring>& names) {
    std::wstring joined;
    // Names are joined with an ideographic comma, with none before the first name.
    for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L"、") + name;
    return joined;
}

std::wstring LinkRefusedText(const std::wstring& shown) {
    return L"程序文件夹中的“" + shown +
           L"”是一个链接（连接点或符号链接）。列表编辑器不会通过链接写入或删除任何文件；删除这个链接后，重新打开列表编辑器即可保存。";
}

}  // namespace core
