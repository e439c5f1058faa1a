// Reading and writing the list files of a program folder's `ini` folder: ItemList.ini
// and run<k>.ini, as bytes in the ANSI code page.
//
// Loading (through the one reader, ReadLists) refuses to make editable what it could not
// write back unchanged; a save is planned here and carried out by SafeSave.h.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CatalogueFiles.h"
#include "core/ListWriter.h"
#include "platform/CodePage.h"

namespace catalogue {

// The exact code-page conversions: the editor writes back only what converts both ways.
using platform::DecodeExact;
using platform::EncodeExact;

std::wstring ItemListName();
std::wstring RunFileName(int category);  // 1-based

struct LoadedCatalogue {
    core::Catalogue catalogue;
    std::vector<DiskFile> files;  // ItemList.ini, then run1.ini .. run<count>.ini
    // Why the catalogue must not be saved (shown to the user); empty when it may be.
    std::wstring readOnlyReason;
};

// The lists as ReadLists reads them. At most core::kMaxCatalogueBytes of list files
// together: past that the rest is left unread and the catalogue is read-only.
LoadedCatalogue LoadCatalogue(const std::filesystem::path& iniFolder, ListsRead how = ListsRead::kFiles);

// The loaded files whose bytes on disk are no longer those loaded (another editor saved,
// or the files were changed by hand): saving would overwrite those changes.
std::vector<std::wstring> ChangedSinceLoad(const std::filesystem::path& iniFolder,
                                           const std::vector<DiskFile>& loaded);
// The named files as they are on disk now (a file that cannot be read counts as missing).
std::vector<DiskFile> ReadDiskFiles(const std::filesystem::path& iniFolder, const std::vector<DiskFile>& names);

struct SavePlan {
    // File name and new bytes, in the order of replacement: run files first, ItemList.ini last.
    std::vector<std::pair<std::wstring, std::string>> writes;
    // Run files of categories that no longer exist.
    std::vector<std::wstring> removals;
    // Texts the code page cannot hold, described for the user; nothing is saved while any remain.
    std::vector<std::wstring> unencodable;
    // Picture names that would reach outside the icon folder (the shell shows nothing
    // for them): described like `unencodable`; a plan with any is not saved.
    std::vector<std::wstring> picturesOutside;
    // Existing list files the save leaves as they are: the history copy holds them too.
    std::vector<std::wstring> unchanged;
    // New files the new lists name, relative to the program folder ("icon\\<name>"), with
    // their bytes: written after the journal that names them, taken away when the save is
    // undone or cut short before it took effect.
    std::vector<std::pair<std::wstring, std::string>> creates;
    // Makes the bytes of a create listed without them, when the save writes it: a large
    // import never holds all its pictures at once. Empty bytes fail the save.
    std::function<std::string(const std::wstring& name)> makeCreate;
    // The files as they must still be on disk when the save replaces them; anything else
    // means another program changed them meanwhile and the save stops.
    std::vector<DiskFile> expected;

    bool Empty() const { return writes.empty() && removals.empty(); }
};

// What saving `edited` over the files it was loaded from takes: only files whose bytes change.
SavePlan PlanSave(const core::Catalogue& edited, const std::vector<DiskFile>& loaded);

}  // namespace catalogue
