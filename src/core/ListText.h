// The catalogue's list texts: ItemList.ini and run<k>.ini, after conversion from the
// ANSI code page. Pure text rules; reading the files happens in the start-up code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The pieces of `text` between the separators: n separators make n + 1 pieces, empty ones
// included. The first maxPieces pieces only (all when there are fewer; none for 0).
std::vector<std::wstring_view> SplitAt(std::wstring_view text, std::wstring_view separator,
                                       std::size_t maxPieces = static_cast<std::size_t>(-1));

// Lines end at CR LF only; a lone LF stays inside its line. A text ending with CR LF
// has an empty last line. An empty text is one empty line.
std::vector<std::wstring_view> SplitLines(std::wstring_view text);
// The first maxLines lines only (all of them when there are fewer; none for 0): a list file may hold
// millions of lines where a few are wanted.
std::vector<std::wstring_view> SplitLines(std::wstring_view text, std::size_t maxLines);

// Fields separated by "|", numbered from 0; a field the text does not have is empty.
std::wstring_view Field(std::wstring_view text, std::size_t index);

// The value of a run line: the text between the first "=" and the next "=" (or the
// line's end). No "=" at all gives no value.
std::optional<std::wstring_view> RunLineValue(std::wstring_view line);

// At most this many categories are loaded. A larger count in ItemList.ini is taken as
// this many, so a corrupt count cannot exhaust memory or stall start-up.
inline constexpr int kMaxCategories = 1000;

// A list file (ItemList.ini or a run file) is read only up to this size. Real lists are a
// few kilobytes; a larger file, like an unreadable one, counts as missing, so that a
// planted or damaged file cannot exhaust the program's memory at start-up.
inline constexpr std::size_t kMaxListFileBytes = std::size_t{16} << 20;

// All list files of a catalogue together are read only up to this size: categories whose
// run files would pass it are not loaded, and the editor does not write such a catalogue.
inline constexpr std::size_t kMaxCatalogueBytes = std::size_t{64} << 20;

// Only lines 0..23 of a run file are read: one per launcher button.
inline constexpr int kButtonCount = 24;

// The category count N from the first line of ItemList.ini: a whole decimal number
// (optional sign, digits, nothing else). Anything else, zero and negative counts give 0;
// counts above kMaxCategories give kMaxCategories.
int CategoryCount(std::wstring_view firstLine);

// Category k (1-based) of ItemList.ini: caption and picture file name. A category with
// no line of its own, and any k below 1, has an empty caption and picture.
struct CategoryLine {
    std::wstring caption;
    std::wstring picture;
};
// Caption and picture of one ItemList.ini line, as the sidebar shows them.
CategoryLine ParseCategoryLine(std::wstring_view line);
CategoryLine CategoryAt(std::wstring_view itemListText, int k);

// Whether a path element is a reserved device name, which Windows opens in any folder and
// whatever extension follows: CON, PRN, AUX, NUL, COM0-9, LPT0-9 (superscript digits too),
// CONIN$, CONOUT$, in any case, with blanks before the extension ("nul .txt"). The one rule
// for picture names read from a list and for the icon files the editor names.
bool IsDeviceName(std::wstring_view element);

// Whether a picture name from a list names a file inside the icon folder. A name that
// could reach anywhere else names no picture and is never opened: a root, a drive, a
// network or device prefix ("\\", "\\?\"), a ":" (drive or alternate stream), a "/",
// an element of only dots and blanks (".." and what Windows trims to it), and the
// reserved device names (CON, NUL, COM1...), which Windows opens in any folder.
// Plain names and names in subfolders ("sub\a.ico") pass.
bool IsIconFolderName(std::wstring_view name);
// The file a picture name stands for in `iconFolder`, or nothing when the name leaves it
// (IsIconFolderName): the one checked way the shell and the editor turn names into files.
std::optional<std::wstring> IconFolderFile(std::wstring_view iconFolder, std::wstring_view name);

// A launcher entry from one run line.
struct LaunchEntry {
    std::wstring caption;    // field 0
    std::wstring image;      // field 1: file name in the icon folder
    std::wstring path;       // field 3
    std::wstring arguments;  // field 4
    std::wstring tooltip;    // field 5

    // The command line as the catalogue states it: path, two blanks, arguments.
    std::wstring CommandLine() const;
    // The command line handed to process creation: the path quoted as one unit, so a
    // path with blanks cannot be read as a shorter program name plus arguments.
    std::wstring QuotedCommandLine() const;
};

// The entry of a run line; no entry (a hidden button) when the line has no "=" or its
// caption field is empty.
std::optional<LaunchEntry> ParseLaunchEntry(std::wstring_view line);

// The entries for buttons 0..23 from a whole run text.
std::vector<std::optional<LaunchEntry>> LaunchEntries(std::wstring_view runText);

}  // namespace core
