// Paths that travel with the program: a catalogue on a removable drive names its programs
// without the drive letter, and a path that begins with a single "\" is taken on the
// drive (or network share) the program folder lies on, whatever the working folder is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The root a path lies under: "E:" for a drive path ("E:\x", "e:x"), "\\host\share" for a
// network path; empty for a path without a drive or share ("\x", "x", "").
std::wstring PathRoot(std::wstring_view path);

// Whether the path begins with a single "\" (or "/"): a root without a drive.
bool IsDriveRelativeRoot(std::wstring_view path);

// The path as it is to be opened: one that begins with a single "\" on the root of the
// program folder ("\Tools\a.exe" with the program in "E:\qesh" is "E:\Tools\a.exe");
// every other path as it is, and so is a rooted path when the program folder has no root.
std::wstring OnProgramRoot(std::wstring_view path, std::wstring_view programFolder);

// The path an editor stores for a file it adds: without its drive letter ("\Tools\a.exe")
// when the file lies on the program folder's drive and that drive is removable, so the
// catalogue keeps working when the drive gets another letter; otherwise as it is.
std::wstring PortableStoredPath(std::wstring_view path, std::wstring_view programFolder, bool programDriveRemovable);

// Whether the text is an address ("http://...", "mailto:...") rather than a file: a scheme
// of two or more letters, digits, "+", "-" or "." (beginning with a letter) before a ":".
// A drive letter ("C:") is one letter and no scheme.
bool IsAddress(std::wstring_view text);

// What an entry opens, for showing its file and copying its path: an entry that opens a
// folder, a document or an address through explorer.exe (path explorer.exe, arguments one
// quoted item) opens that item; any other entry its path.
std::wstring OpenedItem(std::wstring_view path, std::wstring_view arguments);


}  // namespace core
