/*
 * Tests EditorDialog, the window that edits a catalogue of categories and button places, by
 * driving a real dialog on the test thread and checking both its controls and the list files it
 * writes. The fixture fills a temporary folder with ItemList.ini, run1.ini, run2.ini, a program
 * file and one icon, then builds the dialog with an effects record whose message boxes return
 * answer_ and are recorded in prompts_. A test calls Open (or builds editor_ itself when it needs
 * a loader, picker or setup first), acts through sent messages or editor_ calls, pumps the queue
 * when work is posted, and compares window text, pixels or file bytes. Substitute file writers
 * make saves fail at chosen steps, and handed-over requests arrive as WM_COPYDATA, sometimes while
 * a box waits. TearDown destroys the window before OLE is shut down.
 */
#include "EditorDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdexcept>

#include "platform/Bitmaps.h"
#include "platform/System.h"
#include "platform/Handles.h"
#include "platform/NoFollow.h"
#include "DebugOutputMonitor.h"
#include "DropFiles.h"
#include "FaultyWriter.h"
#include "ListFixtures.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/SingleEditor.h"
#include "picture/Picture.h"
#include "picture/PictureCache.h"
#include "picture/PicturePipeline.h"
#include "PicturePumping.h"
#include "core/IconFile.h"
#include "core/ListText.h"
#include "resource.h"
#include "window/DrawKit.h"
#include "window/Window.h"
#include "catalogue/EditorRequests.h"
#include "FilePicker.h"
#include "platform/CodePage.h"
#include "ImageLists.h"
#include "platform/Handles.h"

namespace {

using listedit::EditorDialog;
using listedit_test::kGames;
using listedit_test::kNotepad;
using listedit_test::kTools;
using listedit_test::S;
using listedit_test::ShellDecode;
using listedit_test::Snapshot;
using testing_support::TempDir;

// The category list as the shell stores it: a count line, then one caption|picture line per
// category, joined by CRLF with no trailing CRLF. Saves that leave the categories alone are
// expected to leave this file byte-identical, so its exact form matters.
const std::string kItemList = "2\r\n" + S(kTools) + "|tools.ico\r\n" + S(kGames) + "|games.ico";
// A present program (relative: looked for in the program folder) and a missing one.
const std::string kRun1 = "1=" + S(kNotepad) + "|notepad.ico||tool.exe|-a|tip\r\n2=lost|x.ico||missing.exe||";
// The games list: one entry in its first place, naming games.ico, which SetUp does not put in the
// icon folder, so choosing this category gives no preview.
const std::string kRun2 = "1=game|games.ico||tool.exe||";

// Every test starts from the same temporary folder; dir_ is remade per test by the fixture, so
// files written by one test do not reach the next.
class EditorDialogTest : public ::testing::Test {
protected:
    // OLE is set up for the window on this thread; TearDown calls OleUninitialize only after the
    // window is gone.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // The entry list is a list view, so its class must be registered before the dialog
        // template is created.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        dir_.Write(L"ini/ItemList.ini", kItemList);
        dir_.Write(L"ini/run1.ini", kRun1);
        dir_.Write(L"ini/run2.ini", kRun2);
        // The lists name tool.exe relatively, resolved against the program folder, so this file
        // makes the first tools entry a present program; two bytes are enough because only its
        // existence is checked in these tests.
        dir_.Write(L"tool.exe", "MZ");
        // Only notepad.ico is copied in: tools.ico, games.ico and x.ico stay absent, which the
        // preview, red-cross and picture-name tests depend on.
        std::filesystem::create_directories(dir_ / L"icon");
        std::filesystem::copy_file(listedit_test::DemoFolder() / L"icon/notepad.ico",
                                   dir_ / L"icon/notepad.ico");
    }
    // The window is destroyed first and its last messages pumped, so nothing still touches OLE
    // when it is uninitialised.
    void TearDown() override {
        editor_.reset();
        Pump();
        OleUninitialize();
    }

    // Effects whose message boxes are answered with answer_, the questions kept.
    controls::Effects Answering() {
        controls::Effects effects;
        // Every text shown in a box is kept in order, so tests count questions and search them for
        // file names and reasons.
        effects.message = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            prompts_.push_back(text);
            // What arrives while the box waits: its message loop delivers sent messages.
            if (whileAsking_) std::exchange(whileAsking_, nullptr)();
            return answer_;
        };
        return effects;
    }
    // The window made, and the pictures it asked for decoded and drawn.
    void Open() {
        editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, Answering());
        // ASSERT inside a void helper returns from Open only; the calling test goes on, so later
        // checks then see a failed window.
        ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
        // Create posts work (picture requests among it); pumping delivers it before the pipeline
        // is asked to finish.
        Pump();
        ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    }
    // Drains what is queued and returns at once when the queue is empty; it never waits for new
    // messages.
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Delivers messages until `done` holds; false when it does not within the hang guard.
    template <typename Done>
    static bool PumpUntil(Done done) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 60000) return false;  // hang guard only
            // Sleeps until input arrives or 100 ms pass, so the loop neither spins nor misses
            // posted replies.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            Pump();
        }
        return true;
    }
    HWND Window() const { return editor_->hwnd(); }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }
    // Sends the notification a real click would, synchronously: the handler, and any box it
    // answers through the effects, is done when this returns.
    void Click(int id) {
        SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    }
    // What typing does: the edit's text changes and it tells the dialog.
    void Type(int id, const std::wstring& text) { SetWindowTextW(Item(id), text.c_str()); }
    // Reads at most 511 characters; longer texts come back cut.
    std::wstring Text(int id) const {
        wchar_t buffer[512] = {};
        GetWindowTextW(Item(id), buffer, 512);
        return buffer;
    }
    // LB_SETCURSEL changes the selection without notifying the parent, so the selection-change
    // notification is sent by hand, as a user's click would send it.
    void ChooseCategory(int index) {
        SendMessageW(Item(IDC_CATEGORY_LIST), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(IDC_CATEGORY_LIST)));
    }
    // Changing a list-view item's state makes the list view notify its parent, so no separate
    // notification is sent here.
    void ChooseSlot(int slot) {
        ListView_SetItemState(Item(IDC_ENTRY_LIST), slot, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    }
    std::wstring Category(int index) const {
        wchar_t buffer[256] = {};
        SendMessageW(Item(IDC_CATEGORY_LIST), LB_GETTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Columns as the tests read them: 0 the place number, 1 the caption, 2 the path, 3 the path
    // state.
    std::wstring Cell(int row, int column) const {
        wchar_t buffer[256] = {};
        ListView_GetItemText(Item(IDC_ENTRY_LIST), row, column, buffer, 256);
        return buffer;
    }
    // Categories here count from 1, as the run<N>.ini names do; each element is empty when its
    // place holds no entry.
    std::vector<std::optional<core::LaunchEntry>> SavedEntries(int category) const {
        return core::LaunchEntries(ShellDecode(dir_.Read(L"ini/run" + std::to_wstring(category) + L".ini")));
    }

    TempDir dir_;
    // The editor's picture pipeline, made for each test as the program makes its own.
    picture::Pipeline pictures_;
    // Reset before OleUninitialize in TearDown; tests also reset it to close a window mid-test.
    std::unique_ptr<EditorDialog> editor_;
    std::vector<std::wstring> prompts_;
    // Yes by default, so boxes a test does not expect to matter go ahead.
    int answer_ = IDYES;
    // Run once, from inside the next message box (or a substitute picker), to deliver something
    // while the window waits.
    std::function<void()> whileAsking_;
};

// Opening chooses the first category and its first place: the rows show 24 places, the list's
// captions, the path state, and the place's fields fill the edit boxes.
TEST_F(EditorDialogTest, ShowsTheCategoriesAndTheButtonPlacesOfTheChosenOne) {
    Open();
    ASSERT_EQ(SendMessageW(Item(IDC_CATEGORY_LIST), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Category(0), L"工具");
    EXPECT_EQ(Category(1), L"游戏");
    ASSERT_EQ(ListView_GetItemCount(Item(IDC_ENTRY_LIST)), 24);
    EXPECT_EQ(Cell(0, 1), L"记事本");
    EXPECT_EQ(Cell(0, 3), L"");
    EXPECT_EQ(Cell(1, 1), L"lost");
    EXPECT_EQ(Cell(1, 3), L"路径不存在");
    EXPECT_EQ(Cell(2, 1), L"（空）");
    // Place numbers are shown counting from 1, so the last of 24 rows starts with 24.
    EXPECT_EQ(Cell(23, 0).substr(0, 2), L"24");
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"记事本");
    EXPECT_EQ(Text(IDC_ENTRY_ARGUMENTS), L"-a");
    EXPECT_EQ(Text(IDC_CATEGORY_PICTURE), L"tools.ico");
    // The preview is of the chosen entry's picture, notepad.ico, which is in the icon folder.
    EXPECT_TRUE(editor_->HasPreview());

    ChooseCategory(1);
    EXPECT_EQ(Cell(0, 1), L"game");
    EXPECT_EQ(Cell(1, 1), L"（空）");
    EXPECT_EQ(Text(IDC_CATEGORY_CAPTION), L"游戏");
    EXPECT_FALSE(editor_->HasPreview());  // games.ico is not in the icon folder
    // Save stays disabled until something is edited, so merely switching categories changes
    // nothing on disk.
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_SAVE)));
    EXPECT_TRUE(prompts_.empty());
}

// Add fills the first empty place of the shown category and gives it a default caption; each typed
// field updates the catalogue and the row at once, and Save writes the games list only.
TEST_F(EditorDialogTest, AnAddedEntryIsSavedForTheShell) {
    Open();
    ChooseCategory(1);
    Click(IDC_ENTRY_ADD);
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"新项目");
    Type(IDC_ENTRY_CAPTION, L"计算器");
    Type(IDC_ENTRY_IMAGE, L"notepad.ico");
    Type(IDC_ENTRY_PATH, L"tool.exe");
    Type(IDC_ENTRY_ARGUMENTS, L"/x 1");
    Type(IDC_ENTRY_TOOLTIP, L"算一算");
    EXPECT_TRUE(editor_->Modified());
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_SAVE)));
    EXPECT_EQ(Cell(1, 1), L"计算器");

    Click(IDC_SAVE);
    EXPECT_FALSE(editor_->Modified());
    EXPECT_TRUE(prompts_.empty());
    const auto entries = SavedEntries(2);
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->caption, L"game");
    ASSERT_TRUE(entries[1]);
    EXPECT_EQ(entries[1]->caption, L"计算器");
    EXPECT_EQ(entries[1]->image, L"notepad.ico");
    // Path and arguments come back joined by two spaces, as in the added-files test where an empty
    // argument leaves the path plus two spaces.
    EXPECT_EQ(entries[1]->CommandLine(), L"tool.exe  /x 1");
    EXPECT_EQ(entries[1]->tooltip, L"算一算");
    // The unchanged lists are compared byte for byte: a save must not rewrite or re-encode files
    // whose content did not change.
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun1);
    EXPECT_EQ(dir_.Read(L"ini/ItemList.ini"), kItemList);
    // The window shows what is now on disk.
    EXPECT_EQ(Cell(1, 1), L"计算器");
    EXPECT_EQ(Text(IDC_ENTRY_TOOLTIP), L"算一算");
}

// Entry fields lose both "|" and "=", so "a|b=c" becomes "abc"; a category caption loses only "|",
// so "x|y=z" becomes "xy=z", since the category file's lines have no key.
TEST_F(EditorDialogTest, SeparatorsTypedIntoAFieldAreTakenOut) {
    Open();
    Type(IDC_ENTRY_CAPTION, L"a|b=c");
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"abc");
    EXPECT_EQ(editor_->catalogue().Run(0).FieldText(0, core::RunField::kCaption), L"abc");
    Type(IDC_CATEGORY_CAPTION, L"x|y=z");
    EXPECT_EQ(Text(IDC_CATEGORY_CAPTION), L"xy=z");
    EXPECT_EQ(Category(0), L"xy=z");
    ASSERT_TRUE(editor_->Save());
    const std::wstring itemList = ShellDecode(dir_.Read(L"ini/ItemList.ini"));
    EXPECT_EQ(core::CategoryAt(itemList, 1).caption, L"xy=z");
    // The tooltip from kRun1 survives the caption edit: only the edited field is rewritten.
    EXPECT_EQ(SavedEntries(1)[0]->caption, L"abc");
    EXPECT_EQ(SavedEntries(1)[0]->tooltip, L"tip");
}

// The state line is empty for a file that exists, and gives one text for a missing file and
// another for an empty path; row column 3 follows the same check.
TEST_F(EditorDialogTest, ThePathStateSaysWhetherTheButtonWillWork) {
    Open();
    EXPECT_EQ(Text(IDC_ENTRY_PATH_STATE), L"");
    Type(IDC_ENTRY_PATH, L"missing.exe");
    EXPECT_EQ(Text(IDC_ENTRY_PATH_STATE), L"找不到这个文件：按钮将不可用。");
    EXPECT_EQ(Cell(0, 3), L"路径不存在");
    Type(IDC_ENTRY_PATH, L"");
    EXPECT_EQ(Text(IDC_ENTRY_PATH_STATE), L"没有填写路径：按钮将不可用。");
    // An absolute path to the same program clears the state as the relative one did.
    Type(IDC_ENTRY_PATH, (dir_ / L"tool.exe").wstring());
    EXPECT_EQ(Text(IDC_ENTRY_PATH_STATE), L"");
    EXPECT_EQ(Cell(0, 3), L"");
}

// Down moves the chosen entry one place and keeps it chosen; Remove asks once, naming the entry's
// caption; category Down swaps the two categories, and saving renumbers their list files.
TEST_F(EditorDialogTest, ButtonsReorderAndRemove) {
    Open();
    ChooseSlot(0);
    Click(IDC_ENTRY_DOWN);
    EXPECT_EQ(Cell(0, 1), L"lost");
    EXPECT_EQ(Cell(1, 1), L"记事本");
    // The fields still show the moved entry, so the selection followed it to place 1.
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"记事本");  // the moved entry stays chosen
    ChooseSlot(0);
    answer_ = IDYES;
    // Slot 0 now holds the missing-path entry, so its caption is the one the question must name.
    Click(IDC_ENTRY_REMOVE);
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"lost"), std::wstring::npos);
    EXPECT_EQ(Cell(0, 1), L"（空）");
    Click(IDC_CATEGORY_DOWN);
    EXPECT_EQ(Category(0), L"游戏");
    EXPECT_EQ(Category(1), L"工具");
    ASSERT_TRUE(editor_->Save());

    // After the swap the games list is saved as run1.ini, byte-identical to the old run2.ini.
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun2);
    const auto entries = SavedEntries(2);
    EXPECT_FALSE(entries[0]);
    ASSERT_TRUE(entries[1]);
    EXPECT_EQ(entries[1]->caption, L"记事本");
    // The emptied first place is written as a line with nothing after "=", and the moved entry
    // follows on the second line.
    EXPECT_EQ(dir_.Read(L"ini/run2.ini"), "2=\r\n1=" + S(kNotepad) + "|notepad.ico||tool.exe|-a|tip");
}

// Cancel keeps the window and the file; No closes without writing; Yes saves, then closes.
TEST_F(EditorDialogTest, ClosingAsksAboutUnsavedChanges) {
    struct Case {
        int answer;
        bool closes;
        bool saves;
    };
    const Case cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
    for (const Case& c : cases) {
        // Rewritten each round because the Yes round leaves the saved tooltip in run1.ini.
        dir_.Write(L"ini/run1.ini", kRun1);
        Open();
        prompts_.clear();
        Type(IDC_ENTRY_TOOLTIP, L"新提示");
        answer_ = c.answer;
        SendMessageW(Window(), WM_CLOSE, 0, 0);
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_EQ(prompts_[0], L"列表已修改，是否保存？");
        // A closed dialog reports a null handle, which is how the close is checked.
        EXPECT_EQ(editor_->hwnd() == nullptr, c.closes) << c.answer;
        EXPECT_EQ(dir_.Read(L"ini/run1.ini") != kRun1, c.saves) << c.answer;
        editor_.reset();
    }
    // Nothing changed: no question.
    prompts_.clear();
    Open();
    SendMessageW(Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(prompts_.empty());
    EXPECT_EQ(editor_->hwnd(), nullptr);
}

// The second list holds bytes the editor cannot read as entries: the whole catalogue opens
// read-only, still displayed, with every change and save refused.
TEST_F(EditorDialogTest, AListItCannotReadIsShownButNeverWritten) {
    // Rewritten with the same content as SetUp's, so the snapshot below covers a fresh write.
    dir_.Write(L"ini/ItemList.ini", "2\r\n" + S(kTools) + "|tools.ico\r\n" + S(kGames) + "|games.ico");
    dir_.Write(L"ini/run2.ini", "1=\xff\xff|||||");
    const auto before = Snapshot(dir_ / L"ini");
    Open();
    ASSERT_TRUE(editor_->ReadOnly());
    // The read-only reason is told once while opening, not again on Save or close.
    ASSERT_EQ(prompts_.size(), 1u);  // said once, at the start
    EXPECT_NE(prompts_[0].find(L"run2.ini"), std::wstring::npos);
    EXPECT_NE(prompts_[0].find(L"只读"), std::wstring::npos);
    EXPECT_NE(Text(IDC_STATUS).find(L"只读"), std::wstring::npos);
    EXPECT_EQ(Cell(0, 1), L"记事本");  // still shown
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_SAVE)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_ENTRY_ADD)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CATEGORY_REMOVE)));
    EXPECT_TRUE(GetWindowLongPtrW(Item(IDC_ENTRY_CAPTION), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(editor_->Save());
    SendMessageW(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(editor_->hwnd(), nullptr);
    // Nothing in the ini folder may change, not even a journal or history copy.
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

using listedit_test::FaultyWriter;

// A save that fails before any list is replaced leaves the lists untouched, the window editable
// and modified, and the edit in place for another try.
TEST_F(EditorDialogTest, AFailedSaveKeepsTheChangesAndSaysSo) {
    const auto before = Snapshot(dir_ / L"ini");
    // The disk is full at the first new list file.
    FaultyWriter writer;
    // FaultyWriter counts each kind of operation from 1, so this fails the first write, which the
    // save makes for run1.ini.new.
    writer.Fail(FaultyWriter::kWrite, 1, ERROR_DISK_FULL);
    Open();
    // Set after Open, so loading used the real files and only the save meets the fault.
    editor_->SetFileWriter(writer);
    Type(IDC_ENTRY_CAPTION, L"改名");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"保存失败"), std::wstring::npos);
    EXPECT_NE(prompts_[0].find(L"run1.ini"), std::wstring::npos);
    // The box carries the system's own text for the error, not just its code.
    EXPECT_NE(prompts_[0].find(platform::SystemErrorText(ERROR_DISK_FULL)), std::wstring::npos);
    EXPECT_FALSE(editor_->ReadOnly());
    EXPECT_TRUE(editor_->Modified());
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"改名");
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

// The same failure is also written to the debug output, with the window's class, its title, the
// step, the file and the system reason.
TEST_F(EditorDialogTest, AFailedSaveIsReportedWithTheFileAndTheSystemsReason) {
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    // The disk is full at the first new list file.
    FaultyWriter writer;
    writer.Fail(FaultyWriter::kWrite, 1, ERROR_DISK_FULL);
    Open();
    editor_->SetFileWriter(writer);
    Type(IDC_ENTRY_CAPTION, L"改名");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u) << "the user is told as before";
    wchar_t windowClass[64]{};
    // The class name is read at run time, so the expected line does not depend on how the dialog
    // class is registered.
    ASSERT_GT(GetClassNameW(editor_->hwnd(), windowClass, 64), 0);
    EXPECT_EQ(viewer.WaitFor(GetCurrentProcessId(), L"save the catalogue"),
              L"qesh failure: window " + std::wstring(windowClass) + L" \"" + controls::WindowText(editor_->hwnd()) +
                  L"\": save the catalogue: write \"run1.ini.new\": " + platform::SystemErrorText(ERROR_DISK_FULL) +
                  L" (error 112)\n");
}

// The last replace fails, and so does the copy that would put the first list file back:
// the lists on disk are then neither the old nor the new ones, and the window says so and
// saves no more.
TEST_F(EditorDialogTest, ASaveWhoseUndoFailsLeavesTheWindowReadOnly) {
    // Replacing counts from 1, as writing does, so replace 2 is ItemList.ini's, after run1.ini's
    // has been done; the undo must then copy run1.ini back, and that copy fails.
    FaultyWriter writer;
    // Two list files change (run1.ini, ItemList.ini); the three list files are copied into
    // the history first, so the fourth copy is the undo's.
    writer.Fail(FaultyWriter::kReplace, 2, ERROR_SHARING_VIOLATION).Fail(FaultyWriter::kCopy, 4, ERROR_ACCESS_DENIED);
    Open();
    editor_->SetFileWriter(writer);
    Type(IDC_ENTRY_CAPTION, L"改名");
    Type(IDC_CATEGORY_CAPTION, L"新名称");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"ItemList.ini"), std::wstring::npos);
    EXPECT_NE(prompts_[0].find(L"run1.ini"), std::wstring::npos) << "where the old run1.ini is kept";
    ASSERT_TRUE(editor_->ReadOnly());
    // The reason says the undo was not completed; it stays with the window and is reused as the
    // answer to later saves.
    EXPECT_NE(editor_->ReadOnlyReason().find(L"没能完全撤销"), std::wstring::npos);
    EXPECT_TRUE(GetWindowLongPtrW(Item(IDC_ENTRY_CAPTION), GWL_STYLE) & ES_READONLY);
    // A second save is refused with that reason, and writes nothing.
    const auto journalBytes = dir_.Read(L"ini/listedit.journal");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(prompts_[1], editor_->ReadOnlyReason());
    EXPECT_EQ(dir_.Read(L"ini/listedit.journal"), journalBytes);
    // The journal still knows the undo: the next start finishes it.
    const auto journal = listedit::ParseJournal(journalBytes);
    ASSERT_TRUE(journal);
    // The journal is left in the rollback state, so the next start can finish putting the old
    // lists back.
    EXPECT_EQ(journal->state, core::JournalState::kRollback);
}

// The real writer, but a new list file meets a link where it is to be written.
class LinkMeetingWriter final : public listedit::FileWriter {
public:
    bool EnsureFolder(const std::filesystem::path& folder) override { return real_.EnsureFolder(folder); }
    bool Write(const std::filesystem::path& file, std::string_view bytes) override {
        if (file.filename() == L"run1.ini.new") {
            SetLastError(platform::kLinkRefusedError);
            return false;
        }
        return real_.Write(file, bytes);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override { return real_.Copy(from, to); }
    bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.Replace(from, to);
    }
    bool Remove(const std::filesystem::path& file) override { return real_.Remove(file); }
    bool Exists(const std::filesystem::path& file) override { return real_.Exists(file); }

private:
    // Refers to the process's shared system writer; this object owns nothing.
    listedit::FileWriter& real_ = listedit::SystemFileWriter();
};

// Meeting a link where the new file goes stops the save before any list is touched; the message
// names the link by its path relative to the catalogue folder and says the old lists are
// unchanged.
TEST_F(EditorDialogTest, ASaveStoppedByALinkNamesItAndLeavesTheWindowReadOnly) {
    const auto before = Snapshot(dir_ / L"ini");
    LinkMeetingWriter writer;
    Open();
    editor_->SetFileWriter(writer);
    Type(IDC_ENTRY_CAPTION, L"改名");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"“ini\\run1.ini.new”是一个链接"), std::wstring::npos) << prompts_[0];
    EXPECT_NE(prompts_[0].find(L"原有的列表文件没有改变"), std::wstring::npos);
    // Nothing is left beside the lists either: no partial new file, journal or history folder.
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before) << "the lists as they were, nothing left beside them";
    // Read-only until it is gone: no second try from this window.
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_ENTRY_ADD)));
    EXPECT_TRUE(GetWindowLongPtrW(Item(IDC_ENTRY_CAPTION), GWL_STYLE) & ES_READONLY);
    // The window stays read-only after the failed save, so a second Save is refused with the link
    // named again.
    prompts_.clear();
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"是一个链接"), std::wstring::npos);
    EXPECT_NE(prompts_[0].find(L"只读"), std::wstring::npos);
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

// Another editor's save is played by rewriting run2.ini after Open; Save must notice the change
// and ask before overwriting it.
TEST_F(EditorDialogTest, ASaveOverAnotherEditorsSaveAsksFirst) {
    struct Case {
        int answer;
        bool saves;
    };
    // Each Case is copied, so the loop variable stays valid while the window is rebuilt.
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        dir_.Write(L"ini/run1.ini", kRun1);
        dir_.Write(L"ini/run2.ini", kRun2);
        Open();
        prompts_.clear();
        Type(IDC_ENTRY_TOOLTIP, L"mine");
        // Changed on disk after loading, so the content no longer matches what the window read.
        dir_.Write(L"ini/run2.ini", "1=theirs|||||");
        answer_ = c.answer;
        // No refuses the save and leaves the window modified; Yes writes over the other save.
        EXPECT_EQ(editor_->Save(), c.saves);
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_NE(prompts_[0].find(L"run2.ini"), std::wstring::npos);
        // The edit is to the first category's list, so run1.ini shows whether the save went ahead.
        EXPECT_EQ(SavedEntries(1)[0]->tooltip, c.saves ? L"mine" : L"tip");
        EXPECT_EQ(editor_->Modified(), !c.saves);
        editor_.reset();
    }
}

// The lists are saved in a code page without these characters, so the save is refused, the box
// quotes the text, and nothing reaches disk.
TEST_F(EditorDialogTest, TextTheCodePageCannotHoldIsNotSaved) {
    const auto before = Snapshot(dir_ / L"ini");
    Open();
    Type(IDC_ENTRY_TOOLTIP, L"한글");
    EXPECT_FALSE(editor_->Save());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"한글"), std::wstring::npos);
    EXPECT_TRUE(editor_->Modified());
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

// Picture names must stay inside the icon folder: a parent step, a UNC share, a drive path and a
// drive-relative name are each refused, naming the name and the folder.
TEST_F(EditorDialogTest, PictureNamesOutsideTheIconFolderAreNotSaved) {
    const auto before = Snapshot(dir_ / L"ini");
    const struct {
        int field;
        const wchar_t* name;
    } cases[] = {
        {IDC_ENTRY_IMAGE, L"..\\ini\\main.ini"},
        {IDC_ENTRY_IMAGE, L"\\\\host\\share\\y.ico"},
        {IDC_CATEGORY_PICTURE, L"C:\\windows\\y.ico"},
        {IDC_CATEGORY_PICTURE, L"D:y.ico"},
    };
    // A fresh window per case, so an edit from a previous case does not carry over.
    for (const auto& c : cases) {
        prompts_.clear();
        Open();
        Type(c.field, c.name);
        EXPECT_FALSE(editor_->Save()) << testing::PrintToString(std::wstring(c.name));
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_NE(prompts_[0].find(c.name), std::wstring::npos) << testing::PrintToString(prompts_[0]);
        EXPECT_NE(prompts_[0].find(L"icon"), std::wstring::npos);
        EXPECT_TRUE(editor_->Modified());
        EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
        editor_.reset();
    }
    // A name inside the folder, subfolders included, saves.
    Open();
    // The file need not exist: only where the name points is checked at save time.
    Type(IDC_ENTRY_IMAGE, L"sub\\tools.ico");
    EXPECT_TRUE(editor_->Save());
    EXPECT_EQ(SavedEntries(1)[0]->image, L"sub\\tools.ico");
}

// Add makes a third category with a default caption and an empty place list; removing asks first,
// and No keeps all three.
TEST_F(EditorDialogTest, CategoriesAreAddedAndRemoved) {
    Open();
    Click(IDC_CATEGORY_ADD);
    ASSERT_EQ(SendMessageW(Item(IDC_CATEGORY_LIST), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(IDC_CATEGORY_CAPTION), L"新类别");
    Type(IDC_CATEGORY_CAPTION, L"网络");
    EXPECT_EQ(Category(2), L"网络");
    EXPECT_EQ(Cell(0, 1), L"（空）");
    ChooseCategory(0);
    answer_ = IDNO;
    Click(IDC_CATEGORY_REMOVE);
    EXPECT_EQ(SendMessageW(Item(IDC_CATEGORY_LIST), LB_GETCOUNT, 0, 0), 3);
    answer_ = IDYES;
    // Yes removes the chosen first category, so the remaining two shift down.
    Click(IDC_CATEGORY_REMOVE);
    ASSERT_EQ(SendMessageW(Item(IDC_CATEGORY_LIST), LB_GETCOUNT, 0, 0), 2);
    ASSERT_TRUE(editor_->Save());
    // The new category's caption is written in the shell's encoding, with an empty picture after
    // "|".
    EXPECT_EQ(dir_.Read(L"ini/ItemList.ini"), "2\r\n" + S(kGames) + "|games.ico\r\n" + "\xcd\xf8\xc2\xe7|");
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun2);
    // The new category's list file is written empty.
    EXPECT_EQ(dir_.Read(L"ini/run2.ini"), "");
}

}  // namespace

namespace {

// A loader that throws stands for an unreadable disk: the window opens read-only with the
// exception's text as its reason, and every writing path refuses.
TEST_F(EditorDialogTest, ListsThatFailToLoadAreNeverWritten) {
    const auto before = Snapshot(dir_ / L"ini");
    editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, Answering());
    // The loader must be set before Create, which is when the catalogue is loaded.
    editor_->SetLoader([](const std::filesystem::path&) -> listedit::LoadedCatalogue {
        throw std::runtime_error("disk gone");
    });
    ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
    Pump();
    ASSERT_TRUE(editor_->ReadOnly());
    EXPECT_NE(editor_->ReadOnlyReason().find(L"disk gone"), std::wstring::npos);
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_SAVE)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CATEGORY_ADD)));
    EXPECT_FALSE(editor_->Save());
    // Added files are refused with the read-only exit code rather than being queued.
    EXPECT_EQ(editor_->AddFiles({(dir_ / L"tool.exe").wstring()}, 0, false).code, listedit::kExitReadOnly);
    EXPECT_FALSE(editor_->RestoreVersion(L"20260101-000000-000"));
    SendMessageW(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

// A journal cut off mid-line cannot be read, so the editor cannot know what a past save left and
// opens read-only, naming the journal.
TEST_F(EditorDialogTest, AJournalThatCannotBeReadOpensTheListsReadOnly) {
    dir_.Write(L"ini/listedit.journal", "listedit journal 1\r\nstate com");
    const auto before = Snapshot(dir_ / L"ini");
    Open();
    ASSERT_TRUE(editor_->ReadOnly());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_NE(prompts_[0].find(L"listedit.journal"), std::wstring::npos);
    EXPECT_EQ(Cell(0, 1), L"记事本");  // still shown
    EXPECT_FALSE(editor_->Save());
    EXPECT_EQ(Snapshot(dir_ / L"ini"), before);
}

// The journal is in its commit state with run1.ini listed, so Open must finish the save: replace
// run1.ini with run1.ini.new, then remove both the new file and the journal.
TEST_F(EditorDialogTest, ASaveCutShortIsFinishedBeforeTheListsAreShown) {
    // What a save killed after its point of no return leaves: the journal, the new file
    // beside the old one and the copy of the old one.
    const std::string newRun1 = "1=" + S(kNotepad) + "|notepad.ico||tool.exe|-a|tip\r\n2=finished|||tool.exe||";
    dir_.Write(L"ini/run1.ini.new", newRun1);
    dir_.Write(L"ini/backup/20261213-054000-123/run1.ini", kRun1);
    listedit::SaveJournal journal;
    journal.state = listedit::JournalState::kCommit;
    journal.history = L"20261213-054000-123";
    // The flag paired with run1.ini records that file as one the save writes.
    journal.writes = {{L"run1.ini", true}};
    dir_.Write(L"ini/listedit.journal", listedit::FormatJournal(journal));
    Open();
    EXPECT_FALSE(editor_->ReadOnly());
    ASSERT_EQ(prompts_.size(), 1u);
    // One box tells the user the earlier save was completed.
    EXPECT_NE(prompts_[0].find(L"已完成"), std::wstring::npos);
    EXPECT_EQ(Cell(1, 1), L"finished");
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), newRun1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini/listedit.journal"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini/run1.ini.new"));
}

// A save keeps the previous lists as a history version; restoring one asks before discarding
// unsaved changes and is itself a save, so it adds another version.
TEST_F(EditorDialogTest, AnEarlierVersionComesBackAsASave) {
    Open();
    Type(IDC_ENTRY_CAPTION, L"改名");
    ASSERT_TRUE(editor_->Save());
    ASSERT_NE(dir_.Read(L"ini/run1.ini"), kRun1);
    const auto versions = listedit::ListHistory(dir_ / L"ini");
    ASSERT_EQ(versions.size(), 1u);
    Type(IDC_ENTRY_TOOLTIP, L"unsaved");
    answer_ = IDNO;  // keep the unsaved change
    // No keeps the unsaved change, so the restore is refused and the disk keeps the renamed
    // caption.
    EXPECT_FALSE(editor_->RestoreVersion(versions[0].folder));
    EXPECT_NE(dir_.Read(L"ini/run1.ini"), kRun1);
    answer_ = IDYES;
    ASSERT_TRUE(editor_->RestoreVersion(versions[0].folder));
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun1);
    EXPECT_EQ(Cell(0, 1), L"记事本");
    EXPECT_FALSE(editor_->Modified());
    // The restore kept the lists it replaced, so two versions now exist.
    EXPECT_EQ(listedit::ListHistory(dir_ / L"ini").size(), 2u);
}

// The history button opens its menu through the effects record, above the button, and
// what is chosen there (or nothing) decides the restore.
TEST_F(EditorDialogTest, TheHistoryMenuOpensThroughTheEffectsAndItsChoiceIsRestored) {
    struct Shown {
        HWND owner;
        std::vector<std::wstring> items;
        POINT at;
        UINT align;
    };
    std::vector<Shown> shown;
    bool choose = false;
    controls::Effects effects = Answering();
    // Returns 0 for a dismissed menu, as a menu that returns its command does, or the first item's
    // ID when choose is set.
    effects.popupMenu = [&](HWND owner, HMENU menu, POINT at, UINT align) -> UINT {
        Shown seen{owner, {}, at, align};
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = L"";
            GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            seen.items.emplace_back(text);
        }
        shown.push_back(seen);
        return choose ? GetMenuItemID(menu, 0) : 0;
    };
    editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, effects);
    ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
    Pump();
    Type(IDC_ENTRY_CAPTION, L"改名");
    ASSERT_TRUE(editor_->Save());
    const auto versions = listedit::ListHistory(dir_ / L"ini");
    ASSERT_EQ(versions.size(), 1u);
    const HWND button = GetDlgItem(Window(), IDC_HISTORY);
    ASSERT_TRUE(IsWindowEnabled(button));
    RECT place{};
    GetWindowRect(button, &place);

    // Dismissed: nothing asked, nothing restored.
    SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDC_HISTORY, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, Window());
    EXPECT_EQ(shown[0].items, std::vector<std::wstring>{versions[0].when + L" 保存之前的列表"});
    EXPECT_EQ(shown[0].at.x, place.left);
    EXPECT_EQ(shown[0].at.y, place.top);
    // Anchored at the button's top-left corner with bottom alignment, the menu's bottom edge sits
    // at the button's top.
    EXPECT_EQ(shown[0].align, static_cast<UINT>(TPM_BOTTOMALIGN)) << "the menu opens above the button";
    EXPECT_TRUE(prompts_.empty());
    EXPECT_NE(dir_.Read(L"ini/run1.ini"), kRun1);

    // The version chosen: asked, then restored.
    choose = true;
    answer_ = IDYES;
    SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDC_HISTORY, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(prompts_.size(), 1u);
    // The question names the version's time, so the user sees which lists come back.
    EXPECT_NE(prompts_[0].find(versions[0].when), std::wstring::npos);
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun1);
    EXPECT_EQ(Cell(0, 1), L"记事本");
}

// The first category has 24 places with two taken, so of 25 present programs 22 fit and 3 do not,
// and the one missing path is rejected on its own.
TEST_F(EditorDialogTest, AddedFilesFillTheNextFreePlacesAndWhatDoesNotFitIsCounted) {
    Open();
    std::vector<std::wstring> paths;
    for (int i = 0; i < 25; ++i) paths.push_back(dir_.Write(L"progs\\p" + std::to_wstring(i) + L".exe", "MZ").wstring());
    // Two places of the first category are taken: 22 fit, 3 do not; one path is missing.
    paths.push_back((dir_ / L"progs\\missing.exe").wstring());
    // AddFiles numbers categories from 0, so 0 is the first category and run1.ini.
    const auto outcome = editor_->AddFiles(paths, 0, true);
    EXPECT_EQ(outcome.added, 22);
    EXPECT_EQ(outcome.notFitting, 3);
    EXPECT_EQ(outcome.rejected, std::vector<std::wstring>{paths.back()});
    EXPECT_EQ(outcome.code, listedit::kExitCategoryFull);
    ASSERT_EQ(prompts_.size(), 1u);
    // One summary box names both the count left out and the rejected file.
    EXPECT_NE(prompts_[0].find(L"有 3 个没有加入"), std::wstring::npos);
    EXPECT_NE(prompts_[0].find(L"missing.exe"), std::wstring::npos);
    // The added files fill places 2 to 23 in the order given.
    EXPECT_EQ(Cell(2, 1), L"p0");
    EXPECT_EQ(Cell(23, 1), L"p21");
    EXPECT_TRUE(editor_->Modified());
    ASSERT_TRUE(editor_->Save());
    const auto entries = SavedEntries(1);
    ASSERT_TRUE(entries[2]);
    // With no arguments the command line is the path followed by two spaces, and the tooltip is
    // the full path.
    EXPECT_EQ(entries[2]->CommandLine(), paths[0] + L"  ");
    EXPECT_EQ(entries[2]->tooltip, paths[0]);
}

// A request from a second start is added and saved at once when nothing else is unsaved; with
// unsaved edits it is added in the window but not saved, and the caller is told which.
TEST_F(EditorDialogTest, ASecondStartsRequestIsAddedAndSavedOnlyWithoutUnsavedEdits) {
    Open();
    // The window's reply is the exit code plus one, so one is taken off to compare with the exit
    // codes.
    const auto send = [&](const listedit::AddRequest& request) {
        std::string bytes = listedit::PackAddRequest(request);
        COPYDATASTRUCT data{listedit::kAddRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
        return static_cast<int>(SendMessageW(Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data))) - 1;
    };
    const std::wstring tool = (dir_ / L"tool.exe").wstring();
    // Requests number categories from 1, so 2 is the games category.
    EXPECT_EQ(send({tool, 2, true}), listedit::kExitOk);
    EXPECT_FALSE(editor_->Modified());
    ASSERT_TRUE(SavedEntries(2)[1]);
    EXPECT_EQ(SavedEntries(2)[1]->caption, L"tool");
    EXPECT_TRUE(prompts_.empty());  // no message box holds up the caller

    Type(IDC_ENTRY_TOOLTIP, L"unsaved");
    const std::string run2 = dir_.Read(L"ini/run2.ini");
    // Saving now would also write the user's unsaved tooltip, so the add stays in the window only.
    EXPECT_EQ(send({tool, 2, true}), listedit::kExitNotSaved);
    EXPECT_EQ(dir_.Read(L"ini/run2.ini"), run2);
    EXPECT_EQ(Cell(2, 1), L"tool");  // added in the window, shown, for the user to save
    // There is no ninth category; the request is refused without a box.
    EXPECT_EQ(send({tool, 9, false}), listedit::kExitNoCategory);
    EXPECT_EQ(send({(dir_ / L"none.exe").wstring(), 1, false}), listedit::kExitBadPath);
    EXPECT_TRUE(prompts_.empty());
}

// A request that arrives while the restore's question waits is answered as pending and carried out
// only after the restore has reloaded the lists.
TEST_F(EditorDialogTest, ARequestHandedOverWhileAQuestionWaitsIsQueuedAndSurvivesTheReload) {
    Open();
    Type(IDC_ENTRY_CAPTION, L"改名");
    ASSERT_TRUE(editor_->Save());
    const auto versions = listedit::ListHistory(dir_ / L"ini");
    ASSERT_EQ(versions.size(), 1u);
    Type(IDC_ENTRY_TOOLTIP, L"unsaved");
    const std::wstring tool = (dir_ / L"tool.exe").wstring();
    LRESULT reply = -1;
    listedit::RequestReplyWindow replies;
    // The request comes while "discard the changes?" waits; the restore then reloads.
    whileAsking_ = [&] {
        std::string bytes = listedit::PackAddRequest({tool, 2, true});
        COPYDATASTRUCT data{listedit::kAddRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
        reply = SendMessageW(Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(replies.hwnd()),
                             reinterpret_cast<LPARAM>(&data));
    };
    answer_ = IDYES;
    ASSERT_TRUE(editor_->RestoreVersion(versions[0].folder));
    // The immediate reply only says the request was taken.
    EXPECT_EQ(reply, listedit::kRequestPending);  // taken, not yet done
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun1);
    // The outcome is delivered later to the reply window, so messages are pumped until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return replies.Outcome().has_value(); }));
    // After the restore's reload, the request is carried out, and saved: nothing unsaved;
    // its sender hears just that.
    EXPECT_EQ(replies.Outcome(), listedit::kExitOk);
    const auto entries = SavedEntries(2);
    ASSERT_TRUE(entries[1]);
    EXPECT_EQ(entries[1]->caption, L"tool");
    // The add is saved without undoing the restore: run1.ini still holds the restored list.
    EXPECT_EQ(dir_.Read(L"ini/run1.ini"), kRun1);
    EXPECT_FALSE(editor_->Modified());
}

// With wParam 0 there is nowhere to send a later outcome, so a request arriving while a box waits
// cannot be queued and is refused.
TEST_F(EditorDialogTest, AHandedOverRequestWithNowhereToHearItsOutcomeIsRefusedWhileTheWindowWaits) {
    Open();
    const std::wstring tool = (dir_ / L"tool.exe").wstring();
    const std::string run2 = dir_.Read(L"ini/run2.ini");
    int addReply = -1;
    int importReply = -1;
    whileAsking_ = [&] {
        std::string bytes = listedit::PackAddRequest({tool, 2, true});
        COPYDATASTRUCT data{listedit::kAddRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
        // One is taken off the reply, as in the second-start test.
        addReply = static_cast<int>(SendMessageW(Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data))) - 1;
        std::string folder = listedit::PackImportRequest({(dir_ / L"icon").wstring(), 1, true});
        COPYDATASTRUCT importData{listedit::kImportRequestTag, static_cast<DWORD>(folder.size()), folder.data()};
        importReply =
            static_cast<int>(SendMessageW(Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&importData))) - 1;
    };
    // No to the remove question, so the category stays and the window ends unmodified.
    answer_ = IDNO;
    ChooseCategory(0);
    Click(IDC_CATEGORY_REMOVE);
    Pump();
    EXPECT_EQ(addReply, listedit::kExitFailed);
    EXPECT_EQ(importReply, listedit::kExitFailed);
    EXPECT_EQ(dir_.Read(L"ini/run2.ini"), run2);
    EXPECT_FALSE(editor_->Modified());
}

// A handed-over /import arriving while each kind of box waits: it waits its turn, runs
// when the box is done (on the import window's worker), and its sender hears what it did.
TEST_F(EditorDialogTest, AHandedOverImportWaitsForEachBoxAndItsSenderHearsWhatHappened) {
    // Each box is opened by open; the import request arrives from inside it, waits, runs
    // afterwards, and the category captions at the end show what both did.
    struct Box {
        const char* name;
        int answer;
        std::function<void()> open;       // opens the box; the request comes while it waits
        std::vector<std::wstring> after;  // the categories at the end
        int outcome;
        bool windowStays;
    };
    // The captions are converted from the same ANSI bytes the fixture files hold, to compare with
    // the catalogue's.
    const std::wstring tools = platform::FromAnsi(std::string(kTools));
    const std::wstring games = platform::FromAnsi(std::string(kGames));
    const Box boxes[] = {
        // "remove category 工具?": the Yes removes the category asked about, not the new one.
        {"remove category", IDYES, [&] { ChooseCategory(0); Click(IDC_CATEGORY_REMOVE); }, {games, L"imp"},
         listedit::kExitOk, true},
        {"remove entry", IDNO, [&] { ChooseCategory(0); ChooseSlot(0); Click(IDC_ENTRY_REMOVE); },
         {tools, games, L"imp"}, listedit::kExitOk, true},
        {"discard changes, cancelled", IDCANCEL, [&] { Type(IDC_ENTRY_TOOLTIP, L"x"); editor_->Close(); },
         {tools, games, L"imp"}, listedit::kExitOk, true},
        // The window goes without the changes: nothing is imported, and the sender hears it.
        {"discard changes, dropped", IDNO, [&] { Type(IDC_ENTRY_TOOLTIP, L"x"); editor_->Close(); }, {},
         listedit::kExitFailed, false},
        {"file picker", IDOK, [&] { Click(IDC_ENTRY_PATH_BROWSE); }, {tools, games, L"imp"}, listedit::kExitOk, true},
        {"earlier versions", IDOK, [&] { Click(IDC_HISTORY); }, {tools, games, L"imp"}, listedit::kExitOk, true},
        {"restore a version", IDNO,
         [&] {
             Type(IDC_ENTRY_CAPTION, L"改名");
             ASSERT_TRUE(editor_->Save());
             const auto versions = listedit::ListHistory(dir_ / L"ini");
             ASSERT_FALSE(versions.empty());
             // "discard the unsaved changes to restore?": No.
             Type(IDC_ENTRY_TOOLTIP, L"x");
             editor_->RestoreVersion(versions[0].folder);
         },
         {tools, games, L"imp"}, listedit::kExitOk, true},
    };
    // The import folder holds two programs, and the imported category takes the folder's name.
    dir_.Write(L"imp\\a.exe", "MZ");
    dir_.Write(L"imp\\b.exe", "MZ");
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        // Each box starts from a fresh window and the original lists, since earlier rounds saved,
        // removed or imported categories.
        editor_.reset();
        Pump();
        dir_.Write(L"ini/ItemList.ini", kItemList);
        dir_.Write(L"ini/run1.ini", kRun1);
        dir_.Write(L"ini/run2.ini", kRun2);
        Open();
        // The picker runs the hook too, so the file-picker box counts as waiting, and returns no
        // file.
        editor_->SetFilePicker([&](HWND, const listedit::FileChoice&) -> std::optional<std::wstring> {
            if (whileAsking_) std::exchange(whileAsking_, nullptr)();
            return std::nullopt;
        });
        listedit::RequestReplyWindow replies;
        LRESULT reply = -1;
        int countWhileWaiting = -1;
        // The category count is read inside the box, right after the request is handed over.
        whileAsking_ = [&] {
            std::string bytes = listedit::PackImportRequest({(dir_ / L"imp").wstring(), 0, false});
            COPYDATASTRUCT data{listedit::kImportRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
            reply = SendMessageW(Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(replies.hwnd()),
                                 reinterpret_cast<LPARAM>(&data));
            countWhileWaiting = editor_->catalogue().Count();
        };
        answer_ = box.answer;
        const int countBefore = editor_->catalogue().Count();
        box.open();
        EXPECT_EQ(whileAsking_, nullptr) << "the box was not opened";
        // While a box waits, a request with a reply window is answered as pending.
        EXPECT_EQ(reply, listedit::kRequestPending);
        // The import did not run inside the box's message loop.
        EXPECT_EQ(countWhileWaiting, countBefore);  // nothing imported while the box waited
        ASSERT_TRUE(PumpUntil([&] { return replies.Outcome().has_value(); }));
        EXPECT_EQ(replies.Outcome(), box.outcome);
        EXPECT_EQ(IsWindow(Window()) != FALSE, box.windowStays);
        // When the window has closed, its catalogue cannot be read.
        if (!box.windowStays) continue;
        std::vector<std::wstring> categories;
        for (int c = 0; c < editor_->catalogue().Count(); ++c)
            categories.push_back(editor_->catalogue().Category(c).caption);
        EXPECT_EQ(categories, box.after);
        // A handed-over import runs without leaving an import window open.
        EXPECT_EQ(editor_->ImportWindow(), nullptr);
    }
}

// When the user's own import window is open, a handed-over import waits for it to close rather
// than taking it over.
TEST_F(EditorDialogTest, AHandedOverImportWaitsForTheImportWindow) {
    dir_.Write(L"imp\\a.exe", "MZ");
    editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, Answering());
    // The setup must be in place before the import window is opened by the button.
    editor_->SetImportSetup([this](listedit::ImportDialog::Setup& setup) {
        setup.sources = {{L"src", {dir_ / L"imp"}}};
    });
    ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
    Pump();
    Click(IDC_ENTRY_IMPORT);
    listedit::ImportDialog* dialog = editor_->ImportWindow();
    ASSERT_NE(dialog, nullptr);
    const HWND window = dialog->hwnd();
    listedit::RequestReplyWindow replies;
    std::string bytes = listedit::PackImportRequest({(dir_ / L"imp").wstring(), 0, true});
    COPYDATASTRUCT data{listedit::kImportRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
    // Taken while the import window is open, but not run.
    EXPECT_EQ(SendMessageW(Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(replies.hwnd()),
                           reinterpret_cast<LPARAM>(&data)),
              listedit::kRequestPending);
    Pump();
    EXPECT_EQ(editor_->ImportWindow(), dialog);  // the user's window stays the one open
    EXPECT_FALSE(replies.Outcome());
    // Closing the user's window lets the queued import run.
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return replies.Outcome().has_value(); }));
    // Imported and saved: nothing else was unsaved.
    EXPECT_EQ(replies.Outcome(), listedit::kExitOk);
    EXPECT_FALSE(editor_->Modified());
    // Read from disk, so the saved catalogue, not just the window, has the new category.
    const auto saved = listedit::LoadCatalogue(dir_ / L"ini");
    ASSERT_EQ(saved.catalogue.Count(), 3);
    EXPECT_EQ(saved.catalogue.Category(2).caption, L"imp");
}

}  // namespace

namespace {

// What the shell hands a window when files are dropped on it.
using testing_support::MakeDrop;

// Dropped files go into the free places of the category shown, a program run directly and a
// document as the argument of its opening program.
TEST_F(EditorDialogTest, FilesDroppedOnTheWindowGoToTheCategoryShown) {
    Open();
    ChooseCategory(1);
    const std::wstring program = dir_.Write(L"a\\程序.exe", "MZ").wstring();
    const std::wstring document = dir_.Write(L"a\\说明.txt", "x").wstring();
    SendMessageW(Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({program, document})), 0);
    EXPECT_TRUE(prompts_.empty());
    // Captions are the file names without extension.
    EXPECT_EQ(Cell(1, 1), L"程序");
    EXPECT_EQ(Cell(2, 1), L"说明");
    EXPECT_TRUE(editor_->Modified());
    ASSERT_TRUE(editor_->Save());
    const auto entries = SavedEntries(2);
    ASSERT_TRUE(entries[1] && entries[2]);
    EXPECT_EQ(entries[1]->CommandLine(), program + L"  ");
    // The document's path is quoted as an argument, and the tooltip holds the plain path.
    EXPECT_EQ(entries[2]->arguments, L"\"" + document + L"\"");
    EXPECT_EQ(entries[2]->tooltip, document);
}

}  // namespace

namespace {

// Straight RGB of every pixel of a side x side 32-bit DIB, drawn by `draw` on the window colour.
template <typename Draw>
std::vector<COLORREF> Drawn(int width, int height, Draw draw) {
    // Top-down rows put pixel (x, y) at index y * width + x, which CategoryPicture relies on.
    BITMAPINFO info = platform::TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(screen);
    // The memory DC stays usable after the screen DC is released.
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    // The background is the window colour, so an undrawn box matches a list's empty picture place.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    draw(dc);
    // GDI may batch drawing; flushing makes the pixels present before the bits are read.
    GdiFlush();
    std::vector<COLORREF> pixels;
    // The top byte is cleared so equal colours compare equal whatever alpha a drawing left.
    for (int i = 0; i < width * height; ++i) pixels.push_back(static_cast<const COLORREF*>(bits)[i] & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// A red cross: the mark of a picture that cannot be read (pixels are 0x00RRGGBB here).
bool HasRedMark(const std::vector<COLORREF>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](COLORREF p) {
        // Counts as red a pixel with red above 180 and green and blue below 60; a picture drawn
        // from notepad.ico is expected to have none.
        return ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
    });
}

// What the shell draws for this picture file in a side x side box.
std::vector<COLORREF> ShellDrawn(const std::filesystem::path& file, int side) {
    // Loads at the requested side, so the result can be compared pixel for pixel with the lists'
    // images of that side.
    const auto picture = picture::Picture::Load(file.wstring(), side);
    EXPECT_TRUE(picture) << file.string();
    return Drawn(side, side, [&](HDC dc) {
        if (picture) picture->Draw(dc, RECT{0, 0, side, side});
    });
}

// The picture box of item `index` of the category list as the list draws it now.
std::vector<COLORREF> CategoryPicture(HWND list, int index, int side) {
    RECT client{};
    GetClientRect(list, &client);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The list box draws its whole client area into the bitmap through WM_PRINTCLIENT, without
    // being shown on screen.
    const auto all = Drawn(client.right, client.bottom, [&](HDC dc) {
        SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    // The picture's box: at the left of the item, centred in its height.
    const int top = item.top + (item.bottom - item.top - side) / 2, left = item.left + 2;
    std::vector<COLORREF> box;
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x) box.push_back(all[static_cast<std::size_t>(y) * client.right + x]);
    return box;
}

TEST_F(EditorDialogTest, TheEntryListShowsEachPictureAsTheShellDrawsIt) {
    Open();
    const HWND list = Item(IDC_ENTRY_LIST);
    // The small image list holds the entries' pictures.
    const HIMAGELIST images = ListView_GetImageList(list, LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    int side = 0, height = 0;
    ImageList_GetIconSize(images, &side, &height);
    // The image list's size is the side the dialog reports for list pictures.
    EXPECT_EQ(side, editor_->ListPictureSide());
    const auto imageOf = [&](int row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        // The picture is asked for on the caption column, where the list shows it.
        item.iSubItem = 1;  // beside the caption
        ListView_GetItem(list, &item);
        return item.iImage;
    };
    const auto drawnImage = [&](int index) {
        return Drawn(side, side, [&](HDC dc) { ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL); });
    };
    struct Case {
        const char* what;
        int row;
        bool image;
        bool mark;  // a red cross: the picture cannot be read
    };
    const Case cases[] = {
        {"notepad.ico, in the icon folder", 0, true, false},
        {"x.ico, missing", 1, true, true},
        {"empty place", 2, false, false},
    };
    const std::vector<COLORREF> notepad = ShellDrawn(dir_ / L"icon/notepad.ico", side);
    for (const Case& c : cases) {
        const int index = imageOf(c.row);
        if (!c.image) {
            // An empty place has no image index at all, rather than a blank image.
            EXPECT_LT(index, 0) << c.what;
            continue;
        }
        ASSERT_GE(index, 0) << c.what;
        const auto pixels = drawnImage(index);
        EXPECT_EQ(HasRedMark(pixels), c.mark) << c.what;
        if (!c.mark) {
            // A readable picture is pixel-equal to what the shell's loader draws at that side.
            EXPECT_EQ(pixels, notepad) << c.what;
        }
    }
    // A picture typed in shows at once, before anything is saved.
    ChooseSlot(1);
    // Typing the field updates the row's image before any save.
    Type(IDC_ENTRY_IMAGE, L"notepad.ico");
    EXPECT_EQ(drawnImage(imageOf(1)), notepad);
    Type(IDC_ENTRY_IMAGE, L"typo.ico");
    EXPECT_TRUE(HasRedMark(drawnImage(imageOf(1))));
    // The items stay list items with their captions.
    EXPECT_EQ(Cell(0, 1), L"记事本");
}

TEST_F(EditorDialogTest, TheCategoryListShowsEachCategorysPicture) {
    // games.ico now exists, so category 1 has a readable picture while tools.ico stays absent.
    std::filesystem::copy_file(dir_ / L"icon/notepad.ico", dir_ / L"icon/games.ico");
    Open();
    const HWND list = Item(IDC_CATEGORY_LIST);
    // The list keeps its captions as strings even though it draws pictures.
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & LBS_HASSTRINGS);  // captions a screen reader reads
    EXPECT_EQ(Category(1), L"游戏");
    const int side = editor_->ListPictureSide();
    // The first drawing asks for the pictures; the second shows them decoded.
    const auto pictureOf = [&](int index) {
        CategoryPicture(list, index, side);
        EXPECT_TRUE(testing_support::SettlePictures(pictures_));
        return CategoryPicture(list, index, side);
    };
    // Category 1 (games.ico) is not the chosen one: its background is the window's.
    EXPECT_EQ(pictureOf(1), ShellDrawn(dir_ / L"icon/games.ico", side));
    // Category 0 is chosen, so its background is not the window colour and only the red cross is
    // checked.
    EXPECT_TRUE(HasRedMark(pictureOf(0)));  // tools.ico is not in the icon folder
    Type(IDC_CATEGORY_PICTURE, L"notepad.ico");
    EXPECT_FALSE(HasRedMark(pictureOf(0)));
}

// Sends WM_NULL to `window` from another thread until it ends, each answer awaited at
// most 3 s (a hang guard: two long tests and the builds beside them can keep a thread off
// the processor for a second): counts the late ones and those answered while a decode was
// under way, which proves the window kept answering during it.
class Watcher {
public:
    // Each turn samples whether a decode is under way, sends WM_NULL with a 3 s limit, and counts
    // a failed send as late or, when a decode was under way both before and after the answer, as
    // answered while decoding.
    Watcher(HWND window, const picture::Pipeline& pictures) : thread_([this, window, &pictures] {
        // The event is manual-reset, so once Stop sets it every later wait returns at once and the
        // loop ends.
        while (WaitForSingleObject(stop_.get(), kPaceMs) == WAIT_TIMEOUT) {
            const bool decoding = pictures.DecodesUnderWay() > 0;
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &result))
                ++late;
            else if (decoding && pictures.DecodesUnderWay() > 0)
                ++answeredWhileDecoding;
        }
    }) {}
    // Stops in the destructor too, so the thread is joined even when an assertion leaves the test
    // early.
    ~Watcher() { Stop(); }
    void Stop() {
        SetEvent(stop_.get());
        if (thread_.joinable()) thread_.join();
    }
    // Written by the watcher thread and read by the test, hence atomic.
    std::atomic<int> late{0}, answeredWhileDecoding{0};

private:
    static constexpr DWORD kPaceMs = 50;
    // Declared before thread_, so the event exists before the thread that waits on it starts.
    platform::UniqueKernelHandle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread_;
};

// A small PNG the decoder takes many seconds to inflate (16000 x 4000), named by a
// category, an entry and so the preview: the window is made without waiting for it,
// answers messages all the while it is decoded, and shows it once it has come.
TEST_F(EditorDialogTest, ASlowPictureNeverHoldsTheWindowAndShowsWhenDecoded) {
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_PICTURE_FIXTURES) / L"slow-16000x4000.png",
                               dir_ / L"icon/slow.png");
    // Both the games category and the first entry name slow.png, so the category list, the entry
    // list and the preview all wait for the same decode.
    dir_.Write(L"ini/ItemList.ini", "2\r\n" + S(kTools) + "|notepad.ico\r\n" + S(kGames) + "|slow.png");
    dir_.Write(L"ini/run1.ini", "1=" + S(kNotepad) + "|slow.png||tool.exe||");
    editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, Answering());
    ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
    // Checked right after Create, before pumping: the decode was still running when the window was
    // made.
    EXPECT_TRUE(editor_->PreviewPending()) << "the window waited for the decode";
    EXPECT_FALSE(editor_->HasPreview());

    Watcher watcher(Window(), pictures_);
    const int side = editor_->ListPictureSide();
    const HWND list = Item(IDC_CATEGORY_LIST);
    // While it is decoded, its place is empty: neither the picture nor the red cross.
    const std::vector<COLORREF> blank = Drawn(side, side, [](HDC) {});
    EXPECT_EQ(CategoryPicture(list, 1, side), blank);
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    // Stopped after the decode ended, so its counts cover the whole decode.
    watcher.Stop();
    EXPECT_EQ(watcher.late, 0) << "WM_NULL went unanswered for 3 s";
    EXPECT_GT(watcher.answeredWhileDecoding, 0) << "no answer came while the picture was decoded";

    EXPECT_FALSE(editor_->PreviewPending());
    EXPECT_TRUE(editor_->HasPreview());
    // Resolves the name inside the icon folder, as the editor does.
    const auto file = core::IconFolderFile((dir_ / L"icon").wstring(), L"slow.png");
    ASSERT_TRUE(file);
    const auto decoded = pictures_.Cache().Find(*file, side);
    // Both the cache entry and the picture in it must be present: the decode succeeded.
    ASSERT_TRUE(decoded && *decoded) << "the workers decoded it for the lists";
    const auto expected = Drawn(side, side, [&](HDC dc) { (*decoded)->Draw(dc, RECT{0, 0, side, side}); });
    // Proves the decoded picture draws something, so the equalities below are not between two
    // blanks.
    EXPECT_NE(expected, blank);
    EXPECT_EQ(CategoryPicture(list, 1, side), expected);
    // The entry list's image of the row, replaced once the picture came.
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    item.iSubItem = 1;  // beside the caption
    ListView_GetItem(Item(IDC_ENTRY_LIST), &item);
    ASSERT_GE(item.iImage, 0);
    const HIMAGELIST images = ListView_GetImageList(Item(IDC_ENTRY_LIST), LVSIL_SMALL);
    EXPECT_EQ(Drawn(side, side, [&](HDC dc) { ImageList_Draw(images, item.iImage, dc, 0, 0, ILD_NORMAL); }),
              expected);
}

// The icon button writes a new icon file named after the caption into the icon folder, numbering a
// second copy, and names it in the entry; with no program to read it tells the user and changes
// nothing.
TEST_F(EditorDialogTest, TheIconIsTakenFromTheEntrysProgram) {
    const auto program = dir_ / L"程序\\游戏.exe";
    std::filesystem::create_directories(program.parent_path());
    // A built program copied into a folder and file with non-ASCII names.
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_TEST_PROGRAM), program);
    std::filesystem::create_directories(dir_ / L"资料");
    Open();
    ChooseCategory(1);
    struct Case {
        const char* what;
        std::wstring path, arguments, caption;
        std::wstring image;  // the name written, or empty: none, and the user is told
    };
    const Case cases[] = {
        {"program", program.wstring(), L"", L"我的游戏", L"我的游戏.ico"},
        {"the same again", program.wstring(), L"", L"我的游戏", L"我的游戏 (2).ico"},
        {"folder opened by explorer", L"C:\\windows\\explorer.exe", L"\"" + (dir_ / L"资料").wstring() + L"\"",
         L"资料", L"资料.ico"},
        {"missing program", L"missing.exe", L"", L"丢失", L""},
    };
    for (const Case& c : cases) {
        Type(IDC_ENTRY_PATH, c.path);
        Type(IDC_ENTRY_ARGUMENTS, c.arguments);
        Type(IDC_ENTRY_CAPTION, c.caption);
        // Set before each click, so the check after a failure shows the field was not changed.
        Type(IDC_ENTRY_IMAGE, L"games.ico");
        ASSERT_TRUE(IsWindowEnabled(Item(IDC_ENTRY_IMAGE_FROM_PROGRAM))) << c.what;
        const auto before = Snapshot(dir_ / L"icon");
        const std::size_t prompts = prompts_.size();
        Click(IDC_ENTRY_IMAGE_FROM_PROGRAM);
        if (c.image.empty()) {
            EXPECT_EQ(prompts_.size(), prompts + 1) << c.what;
            EXPECT_EQ(Text(IDC_ENTRY_IMAGE), L"games.ico") << c.what;
            EXPECT_EQ(Snapshot(dir_ / L"icon"), before) << c.what;
            continue;
        }
        EXPECT_EQ(prompts_.size(), prompts) << c.what;
        EXPECT_EQ(Text(IDC_ENTRY_IMAGE), c.image) << c.what;
        EXPECT_EQ(editor_->catalogue().Run(1).FieldText(0, core::RunField::kImage), c.image) << c.what;
        // One new file; the others as they were.
        auto after = Snapshot(dir_ / L"icon");
        const auto added = std::find_if(after.begin(), after.end(), [&](const auto& f) { return f.first == c.image; });
        ASSERT_NE(added, after.end()) << c.what;
        after.erase(added);
        EXPECT_EQ(after, before) << c.what;
        // The written icon holds an image of every size in core::kIconSides.
        for (const int side : core::kIconSides) {
            const auto picture = picture::Picture::Load((dir_ / (L"icon\\" + c.image)).wstring(), side);
            ASSERT_TRUE(picture) << c.what;
            EXPECT_EQ(picture->Size().cx, side) << c.what;
        }
        ASSERT_TRUE(testing_support::SettlePictures(pictures_)) << c.what;
        EXPECT_TRUE(editor_->HasPreview()) << c.what;
    }
    // With no path the button is disabled.
    Type(IDC_ENTRY_PATH, L"");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_ENTRY_IMAGE_FROM_PROGRAM)));
}

// A dropped program brings an icon written into the icon folder, and so does a dropped document;
// closing without saving deletes the icon files no saved list names.
TEST_F(EditorDialogTest, DroppedProgramsBringTheirIconAndDroppedChangesTakeItAway) {
    const auto program = dir_ / L"a\\测试.exe";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_TEST_PROGRAM), program);
    const std::wstring document = dir_.Write(L"a\\说明.txt", "x").wstring();
    Open();
    ChooseCategory(1);
    SendMessageW(Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({program.wstring(), document})), 0);
    EXPECT_TRUE(prompts_.empty());
    const auto& run = editor_->catalogue().Run(1);
    // The icon name does not come from the program's file name, as the expected name shows.
    EXPECT_EQ(run.FieldText(1, core::RunField::kImage), L"测试用的小程序.ico");
    EXPECT_EQ(run.FieldText(2, core::RunField::kImage), L"说明.ico");
    EXPECT_TRUE(std::filesystem::exists(dir_ / L"icon\\测试用的小程序.ico"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / L"icon\\说明.ico"));
    // The user closes without saving: nothing names the new files, so they go too.
    answer_ = IDNO;
    // No to the discard question: the edits are dropped and the window closes.
    editor_->Close();
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"icon\\测试用的小程序.ico"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"icon\\说明.ico"));
    // Files the editor did not add stay.
    EXPECT_TRUE(std::filesystem::exists(dir_ / L"icon\\notepad.ico"));
}

// Once a save names the new icon, dropping later unsaved changes leaves it in place.
TEST_F(EditorDialogTest, IconsOfASavedAddStay) {
    const auto program = dir_ / L"a\\测试.exe";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_TEST_PROGRAM), program);
    Open();
    // AddFiles counts categories from 0, so 1 is the games list, run2.ini.
    editor_->AddFiles({program.wstring()}, 1, false);
    ASSERT_TRUE(editor_->Save());
    EXPECT_EQ(SavedEntries(2)[1]->image, L"测试用的小程序.ico");
    Type(IDC_ENTRY_TOOLTIP, L"changed, then dropped");
    answer_ = IDNO;
    editor_->Close();
    EXPECT_TRUE(std::filesystem::exists(dir_ / L"icon\\测试用的小程序.ico"));
}

// The picker is a replaceable function: the test records what each choice asks for and answers
// with answer, where no value means cancelled.
TEST_F(EditorDialogTest, PicturesAndProgramsAreChosenThroughThePicker) {
    Open();
    std::vector<listedit::FileChoice> asked;
    std::optional<std::wstring> answer;
    editor_->SetFilePicker([&](HWND owner, const listedit::FileChoice& choice) {
        EXPECT_EQ(owner, Window());
        asked.push_back(choice);
        return answer;
    });
    // Cancelled: nothing changes.
    Click(IDC_ENTRY_IMAGE_PICK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, L"选择图片");
    EXPECT_EQ(std::filesystem::path(asked[0].folder), dir_ / L"icon");
    EXPECT_FALSE(asked[0].linksAsFiles);
    ASSERT_EQ(asked[0].filters.size(), 2u);
    EXPECT_EQ(asked[0].filters[0].second, L"*.ico;*.png;*.bmp;*.gif;*.jpg;*.jpeg");
    EXPECT_EQ(Text(IDC_ENTRY_IMAGE), L"notepad.ico");
    EXPECT_FALSE(editor_->Modified());

    // A picture from elsewhere is copied into the icon folder and named in the entry.
    const std::string bytes = dir_.Read(L"icon/notepad.ico");
    // A picture outside the icon folder is copied in under its own file name and named in the
    // entry.
    answer = dir_.Write(L"elsewhere/chosen.ico", bytes).wstring();
    Click(IDC_ENTRY_IMAGE_PICK);
    EXPECT_EQ(Text(IDC_ENTRY_IMAGE), L"chosen.ico");
    EXPECT_EQ(dir_.Read(L"icon/chosen.ico"), bytes);
    EXPECT_EQ(editor_->catalogue().Run(0).FieldText(0, core::RunField::kImage), L"chosen.ico");
    EXPECT_TRUE(editor_->Modified());

    // The program box starts at the path typed, and takes a shortcut as itself.
    const std::wstring program = dir_.Write(L"apps/run.exe", "MZ").wstring();
    answer = program;
    Click(IDC_ENTRY_PATH_BROWSE);
    // The second image pick was asked[1], so the program choice is asked[2].
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].title, L"选择程序");
    // The program box starts from the path typed in the field.
    EXPECT_EQ(asked[2].current, L"tool.exe");
    EXPECT_TRUE(asked[2].linksAsFiles);
    EXPECT_EQ(Text(IDC_ENTRY_PATH), program);
    EXPECT_EQ(editor_->catalogue().Run(0).FieldText(0, core::RunField::kPath), program);

    // A path the list file cannot hold is refused with a message.
    answer = dir_.Write(L"a=b/x.exe", "MZ").wstring();
    Click(IDC_ENTRY_PATH_BROWSE);
    ASSERT_FALSE(prompts_.empty());
    EXPECT_EQ(prompts_.back(), L"这个路径含有“=”，列表文件无法保存它。");
    EXPECT_EQ(Text(IDC_ENTRY_PATH), program);
}

TEST_F(EditorDialogTest, TheEntryPicturesAreOwnedAndFreedWithTheWindow) {
    // Counts GDI handles through the platform's counter, so leaks show as differences.
    const long before = platform::HandleCounts::gdi;
    {
        // Creating the list adds one GDI handle; moving the owner keeps one, and the scope's end
        // frees it.
        listedit::UniqueImageList list(listedit::ImageLists().create(16, 16, ILC_COLOR32, 1, 0));
        ASSERT_TRUE(list);
        EXPECT_EQ(platform::HandleCounts::gdi, before + 1);
        listedit::UniqueImageList moved(std::move(list));
        EXPECT_FALSE(list);
        // A new image list holds no images.
        EXPECT_EQ(listedit::ImageLists().count(moved.get()), 0);
        EXPECT_EQ(platform::HandleCounts::gdi, before + 1);
    }
    EXPECT_EQ(platform::HandleCounts::gdi, before);

    Open();
    const auto images = reinterpret_cast<HIMAGELIST>(
        SendMessageW(Item(IDC_ENTRY_LIST), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    ASSERT_NE(images, nullptr);
    // The entry list's image list holds one image per button place.
    EXPECT_EQ(listedit::ImageLists().count(images), core::kButtonCount);
    const long open = platform::HandleCounts::gdi;
    // The window is destroyed and its messages pumped before counting.
    editor_.reset();
    Pump();
    // The image list is gone with the window (decoded pictures may stay cached).
    EXPECT_LE(platform::HandleCounts::gdi, open - 1);
}

// A DPI change scales the controls, their font, the list columns and the list pictures, moves the
// window to the suggested rectangle and keeps the selection; an impossible DPI is ignored.
TEST_F(EditorDialogTest, ADpiChangeResizesTheControlsTheirFontAndTheListPictures) {
    Open();
    const int dpi = controls::DpiOf(Window());
    ASSERT_EQ(editor_->ListPictureSide(), controls::ScaleForDpi(16, dpi));
    const HWND list = Item(IDC_ENTRY_LIST);
    const auto size = [&](int id) {
        RECT box{};
        GetWindowRect(Item(id), &box);
        return SIZE{box.right - box.left, box.bottom - box.top};
    };
    const auto fontHeight = [&](int id) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(id), WM_GETFONT, 0, 0)), sizeof(font), &font);
        return std::abs(font.lfHeight);
    };
    const auto pictureSide = [&] {
        int cx = 0, cy = 0;
        const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        if (!images || !ImageList_GetIconSize(images, &cx, &cy)) return -1;
        return cx == cy ? cx : -2;
    };
    const SIZE save = size(IDC_SAVE);
    const SIZE entries = size(IDC_ENTRY_LIST);
    const int font = fontHeight(IDC_STATUS);
    const int pathColumn = ListView_GetColumnWidth(list, 2);
    ASSERT_GT(font, 0);
    // A selection made before the change must survive it.
    ChooseSlot(1);
    Pump();

    // Twice the present DPI, so every size should about double, within rounding.
    const int to = dpi * 2;
    RECT suggested{40, 30, 740, 530};
    // The suggested rectangle is 700 x 500 at 40, 30.
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    EXPECT_EQ(editor_->ListPictureSide(), controls::ScaleForDpi(16, to));
    EXPECT_EQ(pictureSide(), controls::ScaleForDpi(16, to));
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0))),
              core::kButtonCount);
    EXPECT_NEAR(size(IDC_SAVE).cx, save.cx * 2, 2);
    EXPECT_NEAR(size(IDC_SAVE).cy, save.cy * 2, 2);
    EXPECT_NEAR(size(IDC_ENTRY_LIST).cx, entries.cx * 2, 2);
    EXPECT_NEAR(fontHeight(IDC_STATUS), font * 2, 1);
    EXPECT_NEAR(fontHeight(IDC_ENTRY_CAPTION), font * 2, 1);
    EXPECT_NEAR(ListView_GetColumnWidth(list, 2), pathColumn * 2, 2);
    RECT frame{};
    GetWindowRect(Window(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);
    EXPECT_EQ(Text(IDC_ENTRY_CAPTION), L"lost");

    // A DPI no screen has is ignored.
    RECT elsewhere{0, 0, 300, 200};
    // A DPI of 5000 matches no screen, so nothing changes and the window stays where it was.
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(5000, 5000), reinterpret_cast<LPARAM>(&elsewhere));
    Pump();
    EXPECT_EQ(editor_->ListPictureSide(), controls::ScaleForDpi(16, to));
    EXPECT_NEAR(fontHeight(IDC_STATUS), font * 2, 1);
    GetWindowRect(Window(), &frame);
    EXPECT_EQ(frame.left, suggested.left);

    // Back without a rectangle: everything returns to its first size, the window with it.
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
    Pump();
    EXPECT_EQ(editor_->ListPictureSide(), controls::ScaleForDpi(16, dpi));
    EXPECT_EQ(pictureSide(), controls::ScaleForDpi(16, dpi));
    EXPECT_NEAR(size(IDC_SAVE).cx, save.cx, 2);
    EXPECT_NEAR(fontHeight(IDC_STATUS), font, 1);
    RECT back{};
    GetWindowRect(Window(), &back);
    EXPECT_NEAR(back.right - back.left, (suggested.right - suggested.left) / 2, 2);
    EXPECT_EQ(back.left, suggested.left);
}

}  // namespace
