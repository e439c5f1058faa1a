/*
 * Checks the editor's model and the request helpers beside it. An EditorModel is loaded with a
 * catalogue, a read-only reason (empty for an editable one) and a chosen category and slot. From
 * that state and its modified flag it derives the enabled buttons, the window title and the
 * removal questions, and its structure edits carry the choice along. The free functions turn add
 * and import results into exit codes and message text and decide whether a handed-over request
 * saves.
 */
#include "core/EditorModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::EditorEnabling;
using core::EditorModel;

// `categories` categories "C1".."Cn"; the first holds `entries` entries, the first of
// them with a path.
core::Catalogue Sample(int categories, int entries) {
    core::Catalogue catalogue;
    for (int i = 0; i < categories; ++i) catalogue.AddCategory(L"C" + std::to_wstring(i + 1));
    // Entries go only into the first category, and none when there are no categories; only the
    // first entry gets a path, which the from-program flag depends on.
    for (int i = 0; i < entries && categories > 0; ++i) catalogue.Run(0).AddEntry(L"E" + std::to_wstring(i + 1));
    if (categories > 0 && entries > 0) catalogue.Run(0).SetField(0, core::RunField::kPath, L"C:\\a.exe");
    return catalogue;
}

// A non-empty readOnly reason makes the loaded model read-only.
EditorModel Loaded(int categories, int entries, int category, int slot, std::wstring readOnly = {}) {
    EditorModel model;
    model.Load(Sample(categories, entries), std::move(readOnly), category, slot);
    return model;
}

std::wstring Flags(const EditorEnabling& e) {
    const bool all[] = {e.categoryAdd,  e.categoryRemove,  e.categoryUp,     e.categoryDown,        e.categoryPicturePick,
                        e.entryAdd,     e.entryImport,     e.entryRemove,    e.entryUp,             e.entryDown,
                        e.entryImagePick, e.entryImageFromProgram, e.entryPathBrowse, e.save,       e.history,
                        e.categoryFields, e.entryFields,   e.fieldsEditable};
    std::wstring text;
    // One character per flag in array order, so a mismatch shows which position differs.
    for (const bool on : all) text += on ? L'1' : L'0';
    return text;
}

TEST(EditorModel, EnablingFollowsTheChoiceAndTheState) {
    // Flag order: category add remove up down picture | entry add import remove up down
    // image from-program browse | save history | category-fields entry-fields editable.
    const struct {
        const char* name;
        int categories, entries, category, slot;
        bool readOnly, modified;
        const wchar_t* flags;
    } cases[] = {
        {"no categories", 0, 0, 0, 0, false, false, L"100000100000001001"},
        {"first category, used first place", 3, 2, 0, 0, false, false, L"110111110111101111"},
        {"middle category, empty place", 3, 2, 1, 5, false, false, L"111111101110101111"},
        {"last category, last place", 3, 0, 2, 23, false, false, L"111011101010101111"},
        {"a full category", 1, 24, 0, 1, false, false, L"110010111110101111"},
        {"read-only keeps fields readable", 3, 2, 0, 0, true, false, L"000000000000000110"},
        {"changes can be saved", 2, 1, 0, 0, false, true, L"110111110111111111"},
        {"read-only with changes cannot save", 2, 1, 0, 0, true, true, L"000000000000000110"},
    };
    // A category holds 24 places: slot 23 is the last, and 24 entries fill it. Down is enabled
    // into an empty place, entry remove only on a used place, and from-program only where the
    // chosen entry has a path. Import and history stay enabled with no categories. Read-only turns
    // off everything but the two field groups, which stay visible but not editable.
    for (const auto& c : cases) {
        EditorModel model = Loaded(c.categories, c.entries, c.category, c.slot, c.readOnly ? L"只读原因" : L"");
        if (c.modified) model.MarkModified();
        EXPECT_EQ(Flags(model.Enabling()), c.flags) << c.name;
    }
}

TEST(EditorModel, NoCategoryIsAddedPastTheShellsLimit) {
    EditorModel model;
    // The text asks for 1000 categories; the assertion pins that the parsed catalogue holds
    // exactly kMaxCategories.
    core::Catalogue full = *core::Catalogue::Parse(L"1000", {}, nullptr);
    ASSERT_EQ(full.Count(), core::kMaxCategories);
    model.Load(std::move(full), L"", 0, 0);
    EXPECT_FALSE(model.Enabling().categoryAdd);
    EXPECT_FALSE(model.AddCategory());
    EXPECT_FALSE(model.Modified());
    // Removing a category directly through catalogue() enables adding again, so Enabling is worked
    // out from the current count on each call.
    model.catalogue().RemoveCategory(0);
    EXPECT_TRUE(model.Enabling().categoryAdd);
}

TEST(EditorModel, TitleSaysReadOnlyBeforeModified) {
    const struct {
        bool readOnly, modified;
        const wchar_t* title;
    } cases[] = {
        {false, false, L"列表编辑器"},
        {false, true, L"列表编辑器 *"},
        {true, false, L"列表编辑器（只读）"},
        {true, true, L"列表编辑器（只读）"},
    };
    // Read-only wins over the modified marker: the fourth row has no asterisk.
    for (const auto& c : cases) {
        EditorModel model = Loaded(1, 0, 0, 0, c.readOnly ? L"x" : L"");
        if (c.modified) model.MarkModified();
        EXPECT_EQ(model.Title(), c.title) << c.readOnly << c.modified;
    }
}

TEST(EditorModel, LoadKeepsTheChoiceWithinTheCatalogue) {
    const struct {
        int categories, category, slot, wantCategory, wantSlot;
    } cases[] = {
        {0, 0, 0, -1, -1}, {3, 1, 5, 1, 5}, {3, 7, 30, 2, 23}, {3, -4, -2, 0, 0},
    };
    // Load clamps the choice into the catalogue: category 7 of 3 becomes 2, slot 30 becomes 23,
    // negatives become 0, and with no categories both are -1. Load also clears the modified flag
    // set just before.
    for (const auto& c : cases) {
        EditorModel model = Loaded(c.categories, 0, c.category, c.slot);
        model.MarkModified();
        model.Load(Sample(c.categories, 0), L"", c.category, c.slot);
        EXPECT_EQ(model.Category(), c.wantCategory) << c.categories << ',' << c.category;
        EXPECT_EQ(model.Slot(), c.wantSlot) << c.categories << ',' << c.slot;
        EXPECT_FALSE(model.Modified());
    }
}

TEST(EditorModel, ChoosingRefusesWhatIsNotThere) {
    EditorModel model = Loaded(2, 0, 0, 0);
    // Category 2 of two is out of range, so the choice stays at 0; choosing a category clears the
    // slot to -1.
    EXPECT_FALSE(model.ChooseCategory(2));
    EXPECT_EQ(model.Category(), 0);
    EXPECT_TRUE(model.ChooseCategory(1));
    EXPECT_EQ(model.Slot(), -1);
    EXPECT_FALSE(model.ChooseSlot(24));
    EXPECT_TRUE(model.ChooseSlot(23));
    EXPECT_EQ(model.Slot(), 23);
    // -1 is accepted as no category, after which no slot can be chosen.
    EXPECT_TRUE(model.ChooseCategory(-1));
    EXPECT_FALSE(model.ChooseSlot(0));
    EXPECT_FALSE(model.HasSlot());
}

TEST(EditorModel, StructureEditsMoveTheChoiceWithThem) {
    EditorModel model = Loaded(3, 2, 0, 1);
    // C1, holding E1 and E2, moves one step down to index 1, and the choice and slot 1 go with it;
    // a step of 5 is refused.
    ASSERT_TRUE(model.MoveCategory(1));
    EXPECT_EQ(model.Category(), 1);
    EXPECT_EQ(model.Slot(), 1);
    EXPECT_EQ(model.catalogue().Category(1).caption, L"C1");
    EXPECT_TRUE(model.Modified());
    EXPECT_FALSE(model.MoveCategory(5));
    EXPECT_EQ(model.Category(), 1);

    // E2 moves from slot 1 to slot 0 and the chosen slot follows; a second step up from slot 0 is
    // refused.
    ASSERT_TRUE(model.MoveEntry(-1));
    EXPECT_EQ(model.Slot(), 0);
    EXPECT_EQ(model.catalogue().Run(1).FieldText(0, core::RunField::kCaption), L"E2");
    EXPECT_FALSE(model.MoveEntry(-1));

    // AddEntry returns the slot it filled, here 2 after E2 and E1 took 0 and 1, and chooses it;
    // removing it leaves that place empty.
    const auto added = model.AddEntry();
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(*added, 2);
    EXPECT_EQ(model.Slot(), 2);
    EXPECT_EQ(model.catalogue().Run(1).FieldText(2, core::RunField::kCaption), L"新项目");
    ASSERT_TRUE(model.RemoveEntry());
    EXPECT_FALSE(model.catalogue().Run(1).Entry(2).has_value());

    // The new category is appended at index 3 and chosen.
    ASSERT_TRUE(model.AddCategory());
    EXPECT_EQ(model.catalogue().Count(), 4);
    EXPECT_EQ(model.Category(), 3);
    EXPECT_EQ(model.catalogue().Category(3).caption, L"新类别");

    // Removing the last chooses the one before it; removing the only one chooses none.
    ASSERT_TRUE(model.RemoveCategory());
    EXPECT_EQ(model.Category(), 2);
    EditorModel single = Loaded(1, 0, 0, 0);
    // With the only category gone the choice is -1, so a second removal and any entry add are
    // refused.
    ASSERT_TRUE(single.RemoveCategory());
    EXPECT_EQ(single.Category(), -1);
    EXPECT_FALSE(single.RemoveCategory());
    EXPECT_FALSE(single.AddEntry().has_value());
}

TEST(EditorModel, AReadOnlyCatalogueIsNeverChanged) {
    EditorModel model = Loaded(2, 2, 0, 0, L"另一个编辑器正在写入");
    // Every edit is refused without marking the model modified, and the list text and the entries
    // stay readable and unchanged.
    const std::wstring before = model.catalogue().ItemListText();
    EXPECT_FALSE(model.AddCategory());
    EXPECT_FALSE(model.RemoveCategory());
    EXPECT_FALSE(model.MoveCategory(1));
    EXPECT_FALSE(model.AddEntry().has_value());
    EXPECT_FALSE(model.RemoveEntry());
    EXPECT_FALSE(model.MoveEntry(1));
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.catalogue().ItemListText(), before);
    EXPECT_EQ(model.catalogue().Run(0).FieldText(0, core::RunField::kCaption), L"E1");
}

TEST(EditorModel, RemovalQuestionsNameWhatGoes) {
    EditorModel model = Loaded(2, 2, 0, 1);
    // Questions number places from 1 (slot 1 is item 2). An empty category caption shows the
    // no-name placeholder, and an empty entry caption drops the quoted name even when the entry
    // has a tooltip.
    EXPECT_EQ(model.RemoveCategoryQuestion(), L"确定要删除类别“C1”及其中的全部项目吗？");
    EXPECT_EQ(model.RemoveEntryQuestion(), L"确定要删除第 2 项“E2”吗？");
    model.catalogue().SetCategoryField(0, core::CategoryField::kCaption, L"");
    EXPECT_EQ(model.RemoveCategoryQuestion(), L"确定要删除类别“（无名称）”及其中的全部项目吗？");
    model.catalogue().Run(0).SetField(1, core::RunField::kCaption, L"");
    model.catalogue().Run(0).SetField(1, core::RunField::kTooltip, L"t");
    EXPECT_EQ(model.RemoveEntryQuestion(), L"确定要删除第 2 项吗？");
}

TEST(EditorModel, AddingIsRefusedWithItsCodeAndText) {
    const struct {
        const char* name;
        bool readOnly, importOpen;
        int category;
        std::optional<core::ExitCode> code;
        const wchar_t* text;
    } cases[] = {
        {"read-only", true, false, 0, core::kExitReadOnly, L"只读原因"},
        {"read-only before a missing category", true, false, 9, core::kExitReadOnly, L"只读原因"},
        {"no such category", false, false, 2, core::kExitNoCategory, L"没有第 3 个类别。"},
        {"a missing category before the open import", false, true, 5, core::kExitNoCategory, L"没有第 6 个类别。"},
        {"the import window is open", false, true, 0, core::kExitReadOnly, L"导入窗口正开着，请在它关闭之后再导入。"},
        {"the last category", false, false, 1, std::nullopt, L""},
        {"a new category per folder", false, false, -1, std::nullopt, L""},
    };
    for (const auto& c : cases) {
        const EditorModel model = Loaded(2, 0, 0, 0, c.readOnly ? L"只读原因" : L"");
        // The rows fix the order of checks. Read-only comes first, even for a missing category. A
        // missing category comes next, and its text numbers it from 1 (index 2 is the third). The
        // open import window comes last and answers with kExitReadOnly. -1 asks for a new category
        // per folder and is not refused.
        const auto refusal = model.RefuseAdding(c.category, c.importOpen);
        ASSERT_EQ(refusal.has_value(), c.code.has_value()) << c.name;
        if (!refusal) continue;
        EXPECT_EQ(refusal->code, *c.code) << c.name;
        EXPECT_EQ(refusal->text, c.text) << c.name;
    }
}

TEST(EditorModel, AddingGoesToTheGivenOrTheShownCategory) {
    const struct {
        int categories, shown, asked;
        int target;  // -1: refused
    } cases[] = {
        {3, 1, -1, 1}, {3, 1, 2, 2}, {3, 1, 0, 0}, {0, 0, -1, -1}, {3, 0, 3, -1},
    };
    for (const auto& c : cases) {
        const EditorModel model = Loaded(c.categories, 0, c.shown, 0);
        int target = -1;
        // An asked -1 falls back to the shown category; an index past the last, or any request
        // with no categories, is refused with kExitNoCategory.
        const auto refusal = model.RefuseTarget(c.asked, &target);
        if (c.target < 0) {
            ASSERT_TRUE(refusal.has_value()) << c.asked;
            EXPECT_EQ(refusal->code, core::kExitNoCategory);
            EXPECT_EQ(refusal->text, L"请先添加一个类别，再加入程序。");
        } else {
            EXPECT_FALSE(refusal.has_value()) << c.asked;
            EXPECT_EQ(target, c.target) << c.asked;
        }
    }
}

TEST(EditorModel, SaveRefusalsListTenNamesThenAnEllipsis) {
    // No offending names means no refusal.
    EXPECT_FALSE(EditorModel::RefuseSave({}, {}).has_value());
    const std::wstring tail = L"请修改后再保存。列表文件没有改变。";
    // With both lists filled, only the code-page problem is reported; names go one per line and
    // the text ends with the shared tail.
    const auto code = EditorModel::RefuseSave({L"甲", L"乙"}, {L"..\\x.ico"});
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, L"下面的文字含有系统代码页无法保存的字符：\r\n甲\r\n乙\r\n" + tail);

    std::vector<std::wstring> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back(L"p" + std::to_wstring(i) + L".ico");
    std::wstring listed;
    for (int i = 0; i < 10; ++i) listed += eleven[i] + L"\r\n";
    // With eleven outside names, ten are listed and then an ellipsis line; at exactly ten no
    // ellipsis appears.
    const auto outside = EditorModel::RefuseSave({}, eleven);
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(*outside, L"下面的图片名指向 icon 文件夹以外（图片只能是 icon 文件夹中的文件名）：\r\n" + listed +
                            L"……\r\n" + tail);
    eleven.pop_back();
    EXPECT_EQ(EditorModel::RefuseSave({}, eleven)->find(L"……"), std::wstring::npos);
}

TEST(EditorModel, AddingEndsWithTheCodeOfWhatWasLeftOut) {
    const struct {
        int requested, added, notFitting;
        core::ExitCode code;
    } cases[] = {
        {1, 1, 0, core::kExitOk},          {3, 3, 0, core::kExitOk},     {3, 1, 2, core::kExitCategoryFull},
        {3, 1, 1, core::kExitCategoryFull}, {3, 2, 0, core::kExitBadPath}, {0, 0, 0, core::kExitOk},
    };
    // Anything that did not fit gives kExitCategoryFull even when other paths were also missing
    // (3, 1, 1). Otherwise, fewer added than requested gives kExitBadPath, and nothing requested
    // is kExitOk.
    for (const auto& c : cases)
        EXPECT_EQ(core::AddCode(c.requested, c.added, c.notFitting), c.code) << c.requested << c.added << c.notFitting;

    const struct {
        int notFitting, rejected;
        core::ExitCode code;
    } imports[] = {{0, 0, core::kExitOk}, {2, 0, core::kExitCategoryFull}, {0, 1, core::kExitBadPath},
                   {1, 1, core::kExitCategoryFull}};
    // ImportCode likewise ranks files that did not fit above rejected ones.
    for (const auto& c : imports) EXPECT_EQ(core::ImportCode(c.notFitting, c.rejected), c.code);
}

TEST(EditorModel, AddProblemsSayWhatDidNotFitAndWhatWasRefused) {
    // Nothing left out gives empty text; the full-category line comes first, then the refused
    // list, each path on its own CRLF-ended line.
    EXPECT_EQ(core::AddProblemText(L"工具", 0, {}), L"");
    EXPECT_EQ(core::AddProblemText(L"工具", 2, {}), L"类别“工具”的 24 个位置已满，有 2 个没有加入。\r\n");
    const std::wstring refused =
        L"下列文件不存在，或其路径（快捷方式则是它所指的路径）含有列表文件无法保存的字符（如双引号），没有加入：\r\n";
    EXPECT_EQ(core::AddProblemText(L"工具", 0, {L"C:\\a\"b.lnk", L"D:\\gone.exe"}),
              refused + L"C:\\a\"b.lnk\r\nD:\\gone.exe\r\n");
    EXPECT_EQ(core::AddProblemText(L"（无名称）", 1, {L"x"}),
              L"类别“（无名称）”的 24 个位置已满，有 1 个没有加入。\r\n" + refused + L"x\r\n");
}

TEST(EditorModel, HandedOverRequestsSaveOnlyWhatTheyAdded) {
    using core::RequestKind;
    const struct {
        const char* name;
        RequestKind kind;
        core::ExitCode code;
        bool saveAsked, hadChanges, modifiedNow, saveWorks;
        bool saves;
        core::ExitCode result;
    } cases[] = {
        {"add without /save", RequestKind::kAdd, core::kExitOk, false, false, true, true, false, core::kExitOk},
        {"add saved", RequestKind::kAdd, core::kExitOk, true, false, true, true, true, core::kExitOk},
        {"add, save fails", RequestKind::kAdd, core::kExitOk, true, false, true, false, true, core::kExitSaveFailed},
        {"add over the user's edits", RequestKind::kAdd, core::kExitOk, true, true, true, true, false,
         core::kExitNotSaved},
        {"add to a full category", RequestKind::kAdd, core::kExitCategoryFull, true, true, true, true, false,
         core::kExitCategoryFull},
        {"add of a bad path", RequestKind::kAdd, core::kExitBadPath, true, false, false, true, false,
         core::kExitBadPath},
        {"import saved", RequestKind::kImport, core::kExitOk, true, false, true, true, true, core::kExitOk},
        {"import saves what fitted", RequestKind::kImport, core::kExitCategoryFull, true, false, true, true, true,
         core::kExitCategoryFull},
        {"import that fitted and failed to save", RequestKind::kImport, core::kExitCategoryFull, true, false, true,
         false, true, core::kExitSaveFailed},
        {"import that added nothing", RequestKind::kImport, core::kExitOk, true, false, false, true, false,
         core::kExitOk},
        {"import over the user's edits", RequestKind::kImport, core::kExitOk, true, true, true, true, false,
         core::kExitNotSaved},
        {"import refused", RequestKind::kImport, core::kExitReadOnly, true, false, false, true, false,
         core::kExitReadOnly},
        {"import with rejected files", RequestKind::kImport, core::kExitBadPath, true, false, true, true, false,
         core::kExitBadPath},
    };
    for (const auto& c : cases) {
        int saves = 0;
        // The callback counts save attempts and returns saveWorks, so each row checks whether a
        // save was tried and that it was tried at most once.
        const auto result = core::FinishRequest(c.kind, c.code, c.saveAsked, c.hadChanges, c.modifiedNow, [&] {
            ++saves;
            return c.saveWorks;
        });
        // A save is tried only when asked, when the model had no changes before the request and
        // has some after it, and when the code is kExitOk or, for an import, kExitCategoryFull. A
        // failed save gives kExitSaveFailed, prior edits turn kExitOk into kExitNotSaved, and
        // other codes pass through.
        EXPECT_EQ(saves, c.saves ? 1 : 0) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST(EditorModel, NamesAreJoinedWithTheListComma) {
    // JoinNames puts 、 between names and nothing around a single one; CategoryDisplay of an empty
    // line gives the no-name placeholder.
    EXPECT_EQ(core::JoinNames({}), L"");
    EXPECT_EQ(core::JoinNames({L"run1.ini"}), L"run1.ini");
    EXPECT_EQ(core::JoinNames({L"ItemList.ini", L"run2.ini", L"run3.ini"}), L"ItemList.ini、run2.ini、run3.ini");
    EXPECT_EQ(core::CategoryDisplay(core::CategoryLine{}), L"（无名称）");
}

}  // namespace
