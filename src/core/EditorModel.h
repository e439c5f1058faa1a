// What the list editor decides, apart from its window: the catalogue being edited, the
// chosen category and button place, which commands are allowed, the texts of its
// refusals and questions, and how adding and importing end. The window shows it and
// asks it; nothing here touches a control or a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ListWriter.h"

namespace core {

// Exit codes of listedit.exe (documented in the README).
enum ExitCode : int {
    kExitOk = 0,             // done: saved, or the window was closed
    kExitFailed = 1,         // the window could not be created
    kExitUsage = 2,          // the command line is not understood
    kExitReadOnly = 3,       // the lists cannot be written now (unreadable, or an unfinished save)
    kExitNoCategory = 4,     // no such category
    kExitCategoryFull = 5,   // the category's 24 places are taken
    kExitBadPath = 6,        // the path does not exist or cannot be stored in a list
    kExitSaveFailed = 7,     // saving failed; the lists are as they were
    kExitNotSaved = 8,       // handed to the editor already open, which has unsaved changes: added there, not saved
};

// The window's title, before its state is added.
inline constexpr wchar_t kEditorTitle[] = L"列表编辑器";

// Which of the editor's commands and fields are usable now.
struct EditorEnabling {
    bool categoryAdd = false;
    bool categoryRemove = false;
    bool categoryUp = false;
    bool categoryDown = false;
    bool categoryPicturePick = false;
    bool entryAdd = false;
    bool entryImport = false;
    bool entryRemove = false;
    bool entryUp = false;
    bool entryDown = false;
    bool entryImagePick = false;
    bool entryImageFromProgram = false;
    bool entryPathBrowse = false;
    bool save = false;
    bool history = false;
    bool categoryFields = false;  // the category's fields show a category
    bool entryFields = false;     // the entry's fields show a button place
    bool fieldsEditable = false;  // otherwise they stay readable, so their text can be copied

    bool operator==(const EditorEnabling& other) const;
};

// A command that is not carried out: the exit code it ends a request with, and what the
// user is told.
struct Refusal {
    ExitCode code = kExitOk;
    std::wstring text;
};

// How a category is listed: its caption, or a mark for one without.
std::wstring CategoryDisplay(const CategoryLine& category);

class EditorModel {
public:
    // A catalogue as read: unchanged, read-only when `readOnlyReason` is not empty, with
    // category `category` and place `slot` chosen as far as it has them.
    void Load(Catalogue catalogue, std::wstring readOnlyReason, int category, int slot);

    const Catalogue& catalogue() const { return catalogue_; }
    // For edits of fields; the caller marks the change.
    Catalogue& catalogue() { return catalogue_; }
    // Takes a catalogue changed on a copy (an import) as a whole.
    void Replace(Catalogue changed) { catalogue_ = std::move(changed); }

    int Category() const { return category_; }  // 0-based, -1: none
    int Slot() const { return slot_; }          // 0..23, -1: none
    bool HasCategory() const { return category_ >= 0 && category_ < catalogue_.Count(); }
    bool HasSlot() const { return HasCategory() && slot_ >= 0 && slot_ < kButtonCount; }
    // Chooses a category with no place chosen yet (-1: none); false for one the catalogue lacks.
    bool ChooseCategory(int index);
    // Chooses a place of the chosen category; false when there is none of that number.
    bool ChooseSlot(int slot);

    bool Modified() const { return modified_; }
    void MarkModified() { modified_ = true; }
    bool ReadOnly() const { return !readOnlyReason_.empty(); }
    const std::wstring& ReadOnlyReason() const { return readOnlyReason_; }
    // No more saves from this window, for this reason.
    void MakeReadOnly(std::wstring why) { readOnlyReason_ = std::move(why); }

    EditorEnabling Enabling() const;
    std::wstring Title() const;

    // Edits of the structure, each on the choice; false (and nothing changed) when it
    // cannot be made. They mark the change.
    bool AddCategory();  // "新类别" at the end, chosen
    bool RemoveCategory();  // the one before it, or none, is chosen after
    bool MoveCategory(int by);  // it stays chosen, with its place
    std::optional<int> AddEntry();  // "新项目" on the first free place, chosen
    bool RemoveEntry();
    bool MoveEntry(int by);  // it stays chosen

    // The questions asked before a removal.
    std::wstring RemoveCategoryQuestion() const;
    std::wstring RemoveEntryQuestion() const;
    std::wstring DiscardQuestion() const { return L"列表已修改，是否保存？"; }
    // Whether closing must ask about changes first.
    bool MustAskBeforeClosing() const { return modified_ && !ReadOnly(); }

    // Why nothing can be added or imported into category `category` (0-based; any below 0
    // passes); nothing when it can. `importOpen`: the import window is open, whose end
    // puts its own copy of the catalogue in place.
    std::optional<Refusal> RefuseAdding(int category, bool importOpen = false) const;
    // The category that adding to `category` (below 0: the one shown) goes into, or why
    // there is none.
    std::optional<Refusal> RefuseTarget(int category, int* target) const;
    // Why the lists cannot be saved as they are, given the texts the code page cannot
    // hold and the pictures named outside the icon folder; nothing when they can.
    static std::optional<std::wstring> RefuseSave(const std::vector<std::wstring>& unencodable,
                                                  const std::vector<std::wstring>& picturesOutside);

private:
    Catalogue catalogue_;
    std::wstring readOnlyReason_;
    bool modified_ = false;
    int category_ = -1;
    int slot_ = -1;
};

// What is said after adding files to category `category` (as the list shows it), when
// some did not fit or were refused; empty when all were added.
std::wstring AddProblemText(const std::wstring& category, int notFitting, const std::vector<std::wstring>& rejected);
// How adding `requested` files ends when `added` were added and `notFitting` found no place.
ExitCode AddCode(int requested, int added, int notFitting);
// How an import ends.
ExitCode ImportCode(int notFitting, int rejected);

// How a request handed over by another start (/add or /import with /save) ends once its
// adding has `code`. It saves only what it added itself: never the user's unsaved edits
// (`hadChanges`). An /add saves when its one file was added; an /import also saves what
// fitted when a category was full, and only when it changed something (`modifiedNow`).
// `save` is called only when the policy saves, and says whether it did.
enum class RequestKind { kAdd, kImport };
ExitCode FinishRequest(RequestKind kind, ExitCode code, bool saveAsked, bool hadChanges, bool modifiedNow,
                       const std::function<bool()>& save);

// Names joined as a sentence lists them ("a、b").
std::wstring JoinNames(const std::vector<std::wstring>& names);

// Why nothing is written: `shown` (as found from the program folder, "ini\\backup") is a
// link, through which the editor neither writes nor deletes.
std::wstring LinkRefusedText(const std::wstring& shown);

}  // namespace core
