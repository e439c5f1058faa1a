// The import window driven in-process: the tree it lists from folders standing in for the
// Start menu and the desktop, what starts checked, the two placements, the progress and
// the cancel of an import running on its worker, and the editor's lists afterwards.
#include "EditorDialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <ole2.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "ListFixtures.h"
#include "SavedFolder.h"
#include "platform/CodePage.h"
#include "resource.h"

namespace {

using listedit::EditorDialog;
using listedit::ImportDialog;
using listedit_test::kGames;
using listedit_test::kTools;
using listedit_test::S;
using testing_support::TempDir;

const std::string kUrl = "[InternetShortcut]\r\nURL=http://www.example.com/\r\n";

// One line of the tree as the user sees it: its depth, text and check box.
struct Line {
    int depth;
    std::wstring text;
    bool checked;
    bool operator==(const Line& other) const {
        return depth == other.depth && text == other.text && checked == other.checked;
    }
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.depth << " " << line.text.size() << " chars " << (line.checked ? "[x]" : "[ ]");
}

class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        // zeta.exe is in the catalogue already, written with another case.
        const std::wstring zeta = (dir_ / L"src\\user\\Tools\\ZETA.exe").wstring();
        const std::string zetaBytes = platform::ToAnsi(zeta);
        dir_.Write(L"ini/ItemList.ini", "2\r\n" + S(kTools) + "|\r\n" + S(kGames) + "|");
        dir_.Write(L"ini/run1.ini", "1=zeta|||" + zetaBytes + "||");
        dir_.Write(L"ini/run2.ini", "1=game|||game.exe||");
        std::filesystem::create_directories(dir_ / L"icon");
        // The user's and all users' Start menu, and a desktop.
        dir_.Write(L"src\\user\\root.exe", "MZ");
        dir_.Write(L"src\\user\\Tools\\zeta.exe", "MZ");
        dir_.Write(L"src\\user\\Tools\\Alpha.url", kUrl);
        dir_.Write(L"src\\user\\Tools\\notes.txt", "x");
        dir_.Write(L"src\\common\\tools\\beta.exe", "MZ");
        dir_.Write(L"src\\common\\tools\\Sub\\gamma.exe", "MZ");
        dir_.Write(L"src\\desk\\desk.exe", "MZ");
    }
    void TearDown() override {
        editor_.reset();
        Pump();
        OleUninitialize();
    }

    void Open(std::vector<listedit::ImportSource> sources) {
        controls::Effects effects;
        effects.message = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            prompts_.push_back(text);
            return IDOK;
        };
        editor_ = std::make_unique<EditorDialog>(dir_.path(), pictures_, effects);
        editor_->SetImportSetup([this, sources](ImportDialog::Setup& setup) {
            setup.sources = sources;
            setup.watch = watch_;
            setup.listing = listing_;
        });
        ASSERT_TRUE(editor_->Create(GetModuleHandleW(nullptr)));
        Pump();
    }
    std::vector<listedit::ImportSource> StartMenuAndDesktop() const {
        return {{L"开始菜单", {dir_ / L"src\\user", dir_ / L"src\\common"}}, {L"桌面", {dir_ / L"src\\desk"}}};
    }
    // "导入..." clicked: the import window, open.
    HWND OpenImport() {
        const HWND button = GetDlgItem(editor_->hwnd(), IDC_ENTRY_IMPORT);
        EXPECT_TRUE(IsWindowEnabled(button));
        SendMessageW(editor_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ENTRY_IMPORT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        Pump();
        ImportDialog* dialog = editor_->ImportWindow();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        EXPECT_FALSE(IsWindowEnabled(editor_->hwnd()));
        // The folders are read on a worker; the import button waits for them.
        const HWND window = dialog->hwnd();
        EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE; }));
        return window;
    }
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
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 60000) return false;  // hang guard only
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            Pump();
        }
        return true;
    }
    static void Click(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static bool Checked(HWND tree, HTREEITEM node) {
        return (static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node),
                                               TVIS_STATEIMAGEMASK)) >> 12) == 2;
    }
    static void Walk(HWND tree, HTREEITEM first, int depth, std::vector<std::pair<Line, HTREEITEM>>& lines) {
        for (HTREEITEM node = first; node; node = TreeView_GetNextSibling(tree, node)) {
            wchar_t text[256] = {};
            TVITEMW item{};
            item.mask = TVIF_TEXT | TVIF_HANDLE;
            item.hItem = node;
            item.pszText = text;
            item.cchTextMax = 256;
            TreeView_GetItem(tree, &item);
            lines.push_back({{depth, text, Checked(tree, node)}, node});
            Walk(tree, TreeView_GetChild(tree, node), depth + 1, lines);
        }
    }
    static std::vector<std::pair<Line, HTREEITEM>> Tree(HWND dialog) {
        const HWND tree = GetDlgItem(dialog, IDC_IMPORT_TREE);
        std::vector<std::pair<Line, HTREEITEM>> lines;
        Walk(tree, TreeView_GetRoot(tree), 0, lines);
        return lines;
    }
    static void SetChecked(HWND dialog, const std::wstring& text, bool checked) {
        const HWND tree = GetDlgItem(dialog, IDC_IMPORT_TREE);
        for (const auto& [line, node] : Tree(dialog)) {
            if (line.text != text) continue;
            TreeView_SetCheckState(tree, node, checked);
            return;
        }
        ADD_FAILURE() << "no such line";
    }
    // What a click on a box does: the box changes, and the tree says it was clicked.
    static void ToggleBox(HWND dialog, const std::wstring& text, bool checked) {
        SetChecked(dialog, text, checked);
        NMHDR click{GetDlgItem(dialog, IDC_IMPORT_TREE), IDC_IMPORT_TREE, static_cast<UINT>(NM_CLICK)};
        SendMessageW(dialog, WM_NOTIFY, IDC_IMPORT_TREE, reinterpret_cast<LPARAM>(&click));
        Pump();
    }
    std::vector<std::wstring> Captions(int category) const {
        std::vector<std::wstring> captions;
        for (int slot = 0; slot < core::kButtonCount; ++slot)
            if (const auto entry = editor_->catalogue().Run(category).Entry(slot)) captions.push_back(entry->caption);
        return captions;
    }
    bool Finished() const { return editor_->ImportWindow() == nullptr; }

    TempDir dir_;
    // The editor's picture pipeline, made for each test as the program makes its own.
    picture::Pipeline pictures_;
    std::unique_ptr<EditorDialog> editor_;
    std::vector<std::wstring> prompts_;
    std::function<void(int, int)> watch_;
    std::function<void()> listing_;
};

TEST_F(ImportDialogTest, ListsTheFoldersAsATreeWithWhatIsInTheCatalogueUnchecked) {
    Open(StartMenuAndDesktop());
    const HWND dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    std::vector<Line> lines;
    for (const auto& [line, node] : Tree(dialog)) lines.push_back(line);
    // The two Start menus are one tree ("Tools" and "tools" are one folder); the files of
    // other kinds are not listed; zeta is in the catalogue.
    const std::vector<Line> expected = {
        {0, L"开始菜单", true}, {1, L"root", true},  {1, L"Tools", true}, {2, L"Alpha", true},
        {2, L"beta", true},     {2, L"zeta", false}, {2, L"Sub", true},   {3, L"gamma", true},
        {0, L"桌面", true},     {1, L"desk", true},
    };
    EXPECT_EQ(lines, expected);
    // Two categories are shown: both placements are offered, one per folder first.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMPORT_INTO_SHOWN)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_IMPORT_PER_FOLDER), BST_CHECKED);

    // A folder's box takes what is below it along; a folder with nothing checked below it
    // is unchecked.
    const auto checks = [&] {
        std::wstring marks;
        for (const auto& [line, node] : Tree(dialog)) marks += line.checked ? L'x' : L'.';
        return marks;
    };
    ToggleBox(dialog, L"Tools", false);
    EXPECT_EQ(checks(), L"xx......xx");
    ToggleBox(dialog, L"root", false);
    EXPECT_EQ(checks(), L"........xx");
    ToggleBox(dialog, L"Sub", true);
    EXPECT_EQ(checks(), L"x.x...xxxx");
    ToggleBox(dialog, L"开始菜单", false);
    EXPECT_EQ(checks(), L"........xx");
    ToggleBox(dialog, L"开始菜单", true);
    EXPECT_EQ(checks(), L"xxxxxxxxxx");

    // An import handed over by a second start meanwhile is refused: the window's import
    // would put its own copy of the catalogue over it.
    EXPECT_EQ(editor_->ImportFolder((dir_ / L"src\\desk").wstring(), -1, false).code, listedit::kExitReadOnly);
    EXPECT_EQ(editor_->catalogue().Count(), 2);

    // Closed without importing: the editor is as it was and answers again.
    Click(dialog, IDCANCEL);
    Pump();
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
    EXPECT_FALSE(editor_->Modified());
    EXPECT_TRUE(prompts_.empty());
}

TEST_F(ImportDialogTest, OneCategoryPerFolderTakesTheCheckedItemsInOneSave) {
    Open(StartMenuAndDesktop());
    const HWND dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    SetChecked(dialog, L"root", false);
    Click(dialog, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return Finished(); }));
    EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));

    const core::Catalogue& catalogue = editor_->catalogue();
    ASSERT_EQ(catalogue.Count(), 5);
    EXPECT_EQ(catalogue.Category(2).caption, L"Tools");
    EXPECT_EQ(catalogue.Category(3).caption, L"Sub");
    EXPECT_EQ(catalogue.Category(4).caption, L"桌面");
    EXPECT_EQ(Captions(2), (std::vector<std::wstring>{L"Alpha", L"beta"}));
    EXPECT_EQ(Captions(3), (std::vector<std::wstring>{L"gamma"}));
    EXPECT_EQ(Captions(4), (std::vector<std::wstring>{L"desk"}));
    EXPECT_EQ(Captions(0), (std::vector<std::wstring>{L"zeta"}));
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0], L"导入了 4 项。");
    EXPECT_TRUE(editor_->Modified());

    // The whole import is written by one save: one earlier version kept, no journal left.
    EXPECT_TRUE(listedit_test::HistoryFolders(dir_ / L"ini").empty());
    ASSERT_TRUE(editor_->Save());
    EXPECT_EQ(listedit_test::HistoryFolders(dir_ / L"ini").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini\\listedit.journal"));
    const auto saved = listedit::LoadCatalogue(dir_ / L"ini");
    ASSERT_EQ(saved.catalogue.Count(), 5);
    EXPECT_EQ(saved.catalogue.Run(2).Entry(1)->caption, L"beta");
    EXPECT_EQ(saved.catalogue.Run(4).Entry(0)->path, (dir_ / L"src\\desk\\desk.exe").wstring());
}

TEST_F(ImportDialogTest, IntoTheShownCategoryFillsItsFreePlacesAndSaysHowManyDidNotFit) {
    // 26 programs for the 23 free places of the first category.
    for (int n = 0; n < 26; ++n) dir_.Write(L"many\\p" + std::to_wstring(10 + n) + L".exe", "MZ");
    Open({{L"开始菜单", {dir_ / L"many"}}});
    const HWND dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    SendMessageW(GetDlgItem(dialog, IDC_IMPORT_INTO_SHOWN), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_IMPORT_PER_FOLDER), BST_UNCHECKED);
    Click(dialog, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return Finished(); }));

    EXPECT_EQ(editor_->catalogue().Count(), 2);
    const auto captions = Captions(0);
    ASSERT_EQ(captions.size(), 24u);
    EXPECT_EQ(captions[0], L"zeta");
    EXPECT_EQ(captions[1], L"p10");
    EXPECT_EQ(captions[23], L"p32");
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0], L"导入了 23 项，3 项放不下。");
}

TEST_F(ImportDialogTest, ACancelMidwayLeavesTheListsAsTheyWereWhileTheWindowAnswers) {
    // The first program has an icon of its own, which the import writes into the icon folder.
    std::filesystem::create_directories(dir_ / L"many");
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_TEST_PROGRAM), dir_ / L"many\\p0.exe");
    for (int n = 1; n < 8; ++n) dir_.Write(L"many\\p" + std::to_wstring(n) + L".exe", "MZ");
    // Each file is one step when read and one when placed: the worker waits after placing
    // the first (its picture written) until the test has cancelled.
    const HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE cancelled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(reached && cancelled);
    int steps = 0;
    watch_ = [&](int done, int) {
        ++steps;
        if (done != 10) return;
        SetEvent(reached);
        WaitForSingleObject(cancelled, 60000);  // hang guard only
    };
    Open({{L"开始菜单", {dir_ / L"many"}}});
    const auto before = listedit_test::ListFiles(dir_ / L"ini");
    const HWND dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, IDOK);
    // While the worker is held, the window's thread still delivers its messages: the
    // progress shows and the cancel button is taken.
    const HWND progress = GetDlgItem(dialog, IDC_IMPORT_PROGRESS);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(reached, 0) == WAIT_OBJECT_0; }));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(progress, PBM_GETPOS, 0, 0) > 0; }));
    EXPECT_TRUE(IsWindowVisible(progress));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_FALSE(std::filesystem::is_empty(dir_ / L"icon"));
    Click(dialog, IDCANCEL);
    EXPECT_FALSE(Finished());  // the worker still has to see the cancel
    SetEvent(cancelled);
    EXPECT_TRUE(PumpUntil([&] { return Finished(); }));
    CloseHandle(reached);
    CloseHandle(cancelled);

    EXPECT_EQ(steps, 10);  // the step after the cancel stopped it
    EXPECT_EQ(editor_->catalogue().Count(), 2);
    EXPECT_EQ(Captions(0), (std::vector<std::wstring>{L"zeta"}));
    EXPECT_FALSE(editor_->Modified());
    EXPECT_TRUE(prompts_.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / L"icon"));
    EXPECT_EQ(listedit_test::ListFiles(dir_ / L"ini"), before);
    EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
}

TEST_F(ImportDialogTest, TheEditorGoingTakesTheImportWindowAndItsWorkerAlong) {
    // Held in the middle of its import when the editor goes.
    const HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(reached);
    watch_ = [&](int done, int) {
        if (done == 1) SetEvent(reached);
    };
    Open(StartMenuAndDesktop());
    const auto before = listedit_test::ListFiles(dir_ / L"ini");
    const HWND dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, IDOK);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(reached, 0) == WAIT_OBJECT_0; }));
    CloseHandle(reached);
    editor_.reset();
    Pump();
    EXPECT_FALSE(IsWindow(dialog));
    // Nothing was saved.
    EXPECT_EQ(listedit_test::ListFiles(dir_ / L"ini"), before);
}

TEST_F(ImportDialogTest, ClosingTheWindowWhileTheListingIsHeldAnswersAtOnce) {
    const HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(held && release);
    std::atomic<bool> listingReleased{false};
    listing_ = [&] {
        SetEvent(held);
        WaitForSingleObject(release, 60000);  // hang guard only
        listingReleased = true;
    };
    Open(StartMenuAndDesktop());
    SendMessageW(editor_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ENTRY_IMPORT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor_->hwnd(), IDC_ENTRY_IMPORT)));
    ImportDialog* dialog = editor_->ImportWindow();
    ASSERT_NE(dialog, nullptr);
    const HWND window = dialog->hwnd();
    ASSERT_EQ(WaitForSingleObject(held, 60000), WAIT_OBJECT_0);
    // Should the close wait for the worker, the worker would be let go by this thread only
    // after a long while: the close must come back while the listing is still held.
    std::thread watchdog([&] {
        if (WaitForSingleObject(release, 30000) == WAIT_TIMEOUT) SetEvent(release);
    });
    SendMessageW(window, WM_CLOSE, 0, 0);
    const bool answeredWhileHeld = !listingReleased.load();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(editor_->ImportWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
    SetEvent(release);
    watchdog.join();
    EXPECT_TRUE(answeredWhileHeld);
    // The listing ends by itself and delivers nothing; the editor opens a new window later.
    Pump();
    EXPECT_EQ(editor_->catalogue().Count(), 2);
    EXPECT_FALSE(editor_->Modified());
    listing_ = nullptr;
    EXPECT_NE(OpenImport(), nullptr);
    CloseHandle(held);
    CloseHandle(release);
}

TEST_F(ImportDialogTest, AFolderImportRunsOnTheWorkerWithProgressAndCancel) {
    const HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(reached && go);
    watch_ = [&](int done, int) {
        if (done != 1) return;
        SetEvent(reached);
        WaitForSingleObject(go, 60000);  // hang guard only
    };
    Open(StartMenuAndDesktop());
    const auto before = listedit_test::ListFiles(dir_ / L"ini");
    // Called as a handed-over /import is: the window answers while the worker holds.
    bool told = false;
    const auto started = editor_->ImportFolder((dir_ / L"src\\user").wstring(), -1, false,
                                               [&](const EditorDialog::AddOutcome&) { told = true; });
    EXPECT_TRUE(started.started);
    ImportDialog* dialog = editor_->ImportWindow();
    ASSERT_NE(dialog, nullptr);
    const HWND window = dialog->hwnd();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_IMPORT_PROGRESS)));
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(reached, 0) == WAIT_OBJECT_0; }));
    Click(window, IDCANCEL);
    SetEvent(go);
    EXPECT_TRUE(PumpUntil([&] { return Finished(); }));
    EXPECT_TRUE(told);
    EXPECT_EQ(editor_->catalogue().Count(), 2);
    EXPECT_EQ(listedit_test::ListFiles(dir_ / L"ini"), before);
    CloseHandle(reached);
    CloseHandle(go);
}

TEST_F(ImportDialogTest, TheBoundOfAScanSaysHowManyFilesItLeftOut) {
    struct Case {
        std::size_t bound;
        std::size_t taken;
        std::size_t leftOut;
    };
    // src\user holds root.exe, Tools\Alpha.url and Tools\zeta.exe: three importable files.
    const Case cases[] = {{10, 3, 0}, {3, 3, 0}, {2, 2, 1}, {1, 1, 2}};
    for (const Case& c : cases) {
        listedit::ScanControl control;
        control.maxFiles = c.bound;
        const listedit::ScanResult result = listedit::ScanImportFolder(dir_ / L"src\\user", control);
        std::size_t taken = 0;
        for (const auto& folder : result.folders) taken += folder.files.size();
        EXPECT_EQ(taken, c.taken) << c.bound;
        EXPECT_EQ(result.leftOut, c.leftOut) << c.bound;
        EXPECT_FALSE(result.cancelled);
    }
    listedit::ScanControl stop;
    stop.cancelled = [] { return true; };
    const listedit::ScanResult stopped = listedit::ScanImportFolder(dir_ / L"src\\user", stop);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.folders.empty());
}

}  // namespace
