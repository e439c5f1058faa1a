#include "FilePicker.h"

#include <commdlg.h>

#include <algorithm>

namespace listedit {

namespace {

// Long paths (\\?\ and deep folders) fit: the box fails rather than cut a name short.
constexpr std::size_t kPathBuffer = 32768;

}  // namespace

std::optional<std::wstring> PickFile(HWND owner, const FileChoice& choice) {
    // The box wants each description and pattern ended by a null, the list by one more.
    std::wstring filter;
    for (const auto& [description, pattern] : choice.filters) {
        filter += description;
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    filter += L'\0';
    std::vector<wchar_t> file(kPathBuffer, L'\0');
    std::copy_n(choice.current.begin(), std::min(choice.current.size(), file.size() - 1), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = choice.folder.empty() ? nullptr : choice.folder.c_str();
    dialog.lpstrTitle = choice.title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_DONTADDTORECENT | (choice.linksAsFiles ? OFN_NODEREFERENCELINKS : 0);
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(file.data());
}

}  // namespace listedit
