// Values and helpers shared by the program's windows: the catalogue in memory, the tray
// setting, the progress report of the loading window and where files are looked up.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mainmod {

// Whether the program keeps a tray icon and hides to it on close. Set once at start-up.
extern bool TrayEnabled;
// The whole text of ItemList.ini; empty when it is missing.
extern std::wstring ItemListText;
// Element k: the whole text of run<k>.ini (element 0 is never filled).
extern std::vector<std::wstring> RunText;
// The program's command-line arguments (the text after the program name).
extern std::wstring CommandArguments;

// Sets the loading window's step bar (to 0, then to the step value), its overall bar and
// its status line. Only during start-up, while the loading window exists.
void ShowLoadProgress(int step, int overall, const std::wstring& text);
// Report row 1..8 of the start-up progress table.
void ShowLoadProgressRow(int row);

// The receiver of ShowLoadProgress: the loading window while it exists.
using ProgressSink = std::function<void(int step, int overall, const std::wstring& text)>;
void SetProgressSink(ProgressSink sink);

// The folder that holds the program (catalogue and icons live below it). Tests point it
// at a fixture folder.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(std::filesystem::path folder);

// The program's title, shown on message boxes.
inline constexpr wchar_t kProgramTitle[] = L"qesh shell for windows";

}  // namespace mainmod
