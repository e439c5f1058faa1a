// Where imported programs go: the files an import takes, the categories a folder makes,
// the free places a category offers, and when an item is already in the catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListText.h"

namespace core {

// Whether an import takes a file of this name: a shortcut (.lnk), a program (.exe) or an
// internet shortcut (.url), whatever the case of the extension.
bool IsImportableName(std::wstring_view fileName);

// File and folder names in the order an import takes them: without regard to case, then
// as they are (so the order is total).
bool NameLess(std::wstring_view a, std::wstring_view b);

// The categories made for a folder of `count` items, 24 to a category: the folder's name,
// then "name 2", "name 3", ... The name loses what a category caption cannot hold ("|"
// and line breaks); an empty name becomes "导入". No category for no items.
std::vector<std::wstring> FolderCategoryNames(std::wstring_view folderName, int count);

// The places `count` new items take in a category whose places `taken` are in use: its
// free places in order, as many as there are items; the items beyond them do not fit.
struct PlaceFill {
    std::vector<int> places;
    int notFitting = 0;
};
PlaceFill FillFreePlaces(const std::array<bool, kButtonCount>& taken, int count);

// What makes two entries the same program: the path and the arguments (both after
// expansion of %NAME%, which the caller does), compared without regard to case.
std::wstring LaunchKey(std::wstring_view path, std::wstring_view arguments);

// Which items of a listing start checked, by their LaunchKey (empty: the item cannot be
// imported): those not in the catalogue (`known`) and not listed earlier already.
std::vector<bool> InitialChecks(const std::vector<std::wstring>& keys, const std::set<std::wstring>& known);

// Where the chosen items go: the free places of the category shown, or one new category
// per folder.
enum class ImportPlacement { kIntoShownCategory, kCategoryPerFolder };
// The category an import fills (0-based), or -1 for one new category per folder. Without
// a category shown, only new categories can take the items.
int ImportTargetCategory(ImportPlacement placement, int shownCategory);

// What an import did, in one sentence: "导入了 N 项，M 项已在列表中，K 项放不下，J 项无法加入。"
// (the parts that are zero left out, except the first).
struct ImportCounts {
    int added = 0;
    int already = 0;
    int notFitting = 0;
    int rejected = 0;
    int renamed = 0;  // names changed because the list files' code page cannot hold them
    std::size_t leftOut = 0;  // past the bound of one scan
    std::size_t bound = 0;    // that bound
};
std::wstring ImportSummary(const ImportCounts& counts);

}  // namespace core
