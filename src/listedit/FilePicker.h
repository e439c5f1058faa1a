// The system's open-file box, as the editor asks for a picture or a program.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace listedit {

struct FileChoice {
    std::wstring title;
    // Descriptions and their patterns ("*.exe;*.bat"), in the order offered.
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    std::wstring folder;   // where the box opens; empty: where it last was
    std::wstring current;  // the file named at first, or empty
    bool linksAsFiles = false;  // a shortcut chosen is taken as itself, not the file it points to
};

// The full path of the existing file chosen; nothing when the box was cancelled.
std::optional<std::wstring> PickFile(HWND owner, const FileChoice& choice);

// How a window asks; tests answer in place of a user.
using FilePicker = std::function<std::optional<std::wstring>(HWND owner, const FileChoice& choice)>;

}  // namespace listedit
