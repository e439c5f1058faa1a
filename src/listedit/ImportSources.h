// What the import window lists: the user's and all users' Start menu programs and the
// user's and the public desktop, each pair shown as one tree the way the Start menu and
// the desktop show them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CatalogueNames.h"

namespace listedit {

// One tree of the listing: the folders shown together under one label.
struct ImportSource {
    std::wstring label;
    std::vector<std::filesystem::path> roots;
};

// "开始菜单" (the user's and all users' Programs folders) and "桌面" (the user's and the
// public desktop); a folder the system does not name is left out.
std::vector<ImportSource> StartMenuAndDesktop();

// One folder of a source's tree: its path below the roots ("" for the roots themselves,
// "附件\系统工具" for a sub-folder) and its importable files. The roots' own folder is
// named after the source, so one category per folder calls it by the source's label.
struct ListedFolder {
    std::wstring relative;
    ImportFolder folder;
};

// The folders of all the source's roots, a folder found under more than one root (the same
// path below them, compared without regard to case) listed once with the files of all, in
// name order; the first root's folders first, each before its sub-folders.
std::vector<ListedFolder> ListImportSource(const ImportSource& source);

}  // namespace listedit
