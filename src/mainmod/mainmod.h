// Values and helpers shared by the program's windows: what the start-up finds and hands
// on (the tray setting, the command line, the catalogue in memory, the program folder,
// the loading window's progress report) and the program's title.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mainmod {

// The receiver of the start-up's progress: the loading window while it exists.
using ProgressSink = std::function<void(int step, int overall, const std::wstring& text)>;

// What the start-up finds, handed to the main window as one value: every reader names
// where its facts come from, and a test states them without touching shared state.
// Filled once during the start-up and only read afterwards.
struct StartValues {
    // Whether the program keeps a tray icon and hides to it on close.
    bool TrayEnabled = false;
    // The whole text of ItemList.ini; empty when it is missing.
    std::wstring ItemListText;
    // Element k: the whole text of run<k>.ini (element 0 is never filled).
    std::vector<std::wstring> RunText;
    // The program's command-line arguments (the text after the program name).
    std::wstring CommandArguments;
    // The folder that holds the program: the catalogue and the icons lie below it, and
    // the list editor beside it. Tests point it at a fixture folder.
    std::filesystem::path programFolder;
    // Where ShowLoadProgress reports; empty once the loading window is gone.
    ProgressSink progress;

    // The categories in memory: RunText's elements after element 0.
    int CategoryCount() const { return RunText.empty() ? 0 : static_cast<int>(RunText.size()) - 1; }
};

// Sets the loading window's step bar (to 0, then to the step value), its overall bar and
// its status line, through the values' progress sink (nothing when it has none).
void ShowLoadProgress(const StartValues& values, int step, int overall, const std::wstring& text);
// Report row 1..8 of the start-up progress table.
void ShowLoadProgressRow(const StartValues& values, int row);

// The program's title, shown on message boxes.
inline constexpr wchar_t kProgramTitle[] = L"qesh shell for windows";

}  // namespace mainmod
