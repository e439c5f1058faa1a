// The package's sample catalogue for Windows, started under Wine: the README's table of its
// launchers names every button the shell shows, and says truly which of them Wine greys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "ShellProcess.h"

namespace {

// One row of the README's table of the Windows sample: category, launcher, and whether
// Wine greys it (the last column begins with "greyed").
struct SampleRow {
    std::wstring category;
    std::wstring launcher;
    bool greyedUnderWine = false;
};

std::wstring SampleWide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string SampleUtf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

std::vector<std::wstring> SampleCells(const std::wstring& line) {
    std::vector<std::wstring> cells;
    std::wstringstream stream(line.substr(1));  // past the leading "|"
    std::wstring cell;
    while (std::getline(stream, cell, L'|')) {
        const auto first = cell.find_first_not_of(L' ');
        const auto last = cell.find_last_not_of(L' ');
        cells.push_back(first == std::wstring::npos ? L"" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The rows of the table whose header is "| category | launcher | starts | Windows | under Wine 8 |".
std::vector<SampleRow> SampleRowsOfReadme() {
    std::ifstream file(std::filesystem::path(ui::WinePath(QESH_README)), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::wstringstream text(SampleWide(bytes.str()));
    std::vector<SampleRow> rows;
    bool inTable = false;
    for (std::wstring line; std::getline(text, line);) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line == L"| category | launcher | starts | Windows | under Wine 8 |") {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind(L"|", 0) != 0) break;
        const auto cells = SampleCells(line);
        if (cells.size() != 5 || cells[0].rfind(L"---", 0) == 0) continue;
        rows.push_back({cells[0], cells[1], cells[4].rfind(L"greyed", 0) == 0});
    }
    return rows;
}

// The sidebar's list box: the one that lists `category`.
HWND SampleSidebar(HWND main, const std::wstring& category) {
    struct Search {
        const std::wstring* category;
        HWND found;
    } search{&category, nullptr};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM lParam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            if (_wcsicmp(ui::ClassOf(child).c_str(), L"ListBox") != 0) return TRUE;
            const LRESULT row = SendMessageW(child, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(s.category->c_str()));
            if (row == LB_ERR) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The captions of the launcher buttons shown, each with whether it is enabled. The
// launchers are the buttons whose caption is a launcher of the table; the others (the
// bottom bar's, the panel's) are not counted.
std::map<std::wstring, bool> ShownLaunchers(HWND main, const std::vector<SampleRow>& rows) {
    struct Search {
        const std::vector<SampleRow>* rows;
        std::map<std::wstring, bool> shown;
    } search{&rows, {}};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM lParam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            if (!IsWindowVisible(child) || ui::ClassOf(child) != L"Button") return TRUE;
            const std::wstring text = ui::TextOf(child);
            for (const auto& row : *s.rows)
                if (row.launcher == text) s.shown[text] = IsWindowEnabled(child) != FALSE;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.shown;
}

TEST(WindowsSample, TheReadmeNamesEveryLauncherAndWhatWineGreys) {
    const auto rows = SampleRowsOfReadme();
    ASSERT_GE(rows.size(), 10u) << "the README's table of the Windows sample was not found";

    ui::Stage stage;
    for (const auto& list : std::filesystem::directory_iterator(ui::WinePath(QESH_WINDOWS_SAMPLE_DIR)))
        std::filesystem::copy_file(list.path(), stage.path() / L"ini" / list.path().filename());
    stage.WriteBytes(L"ini\\main.ini", "[qeshshell]\r\nstray=0\r\n");
    ui::ShellProcess shell;
    ASSERT_TRUE(shell.Start(stage));
    const HWND main = shell.WaitForMainWindow();
    ASSERT_NE(main, nullptr);

    // The categories in the table's order, each with its launchers.
    std::vector<std::wstring> categories;
    for (const auto& row : rows)
        if (categories.empty() || categories.back() != row.category) categories.push_back(row.category);
    int greyed = 0;
    for (const auto& category : categories) {
        SCOPED_TRACE(SampleUtf8(category));
        HWND sidebar = nullptr;
        ASSERT_TRUE(ui::WaitFor([&] { return (sidebar = SampleSidebar(main, category)) != nullptr; }, 10000));
        const LRESULT row = SendMessageW(sidebar, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(category.c_str()));
        ASSERT_TRUE(ui::ClickListItem(sidebar, static_cast<int>(row)));

        std::map<std::wstring, bool> expected;
        for (const auto& r : rows)
            if (r.category == category) expected[r.launcher] = !r.greyedUnderWine;
        std::map<std::wstring, bool> shown;
        // The grid is refilled by the click: wait until it shows this category's launchers.
        ui::WaitFor([&] { return (shown = ShownLaunchers(main, rows)) == expected; }, 10000);
        EXPECT_EQ(shown, expected) << "the buttons shown (caption, enabled) and the README's rows differ";
        for (const auto& [launcher, enabled] : shown) greyed += enabled ? 0 : 1;
    }
    // The table says some launchers are greyed; the shell agrees (the check above), so the
    // sample does hold programs that Wine does not have.
    EXPECT_GT(greyed, 0);
}

}  // namespace
