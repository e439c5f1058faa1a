// Adding programs and files to a category: what an entry for a dropped file or a path
// given on the command line holds, and the command line that asks for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "IconExport.h"
#include "core/EditorModel.h"
#include "core/ListWriter.h"

namespace catalogue {

// Exit codes of listedit.exe: the editor's model decides them.
using core::ExitCode;
using core::kExitOk;
using core::kExitFailed;
using core::kExitUsage;
using core::kExitReadOnly;
using core::kExitNoCategory;
using core::kExitCategoryFull;
using core::kExitBadPath;
using core::kExitSaveFailed;
using core::kExitNotSaved;

struct StartCommand {
    enum class Mode { kOpen, kAdd, kRecover, kImport };
    Mode mode = Mode::kOpen;
    std::wstring path;  // kAdd, kImport: as given
    int category = 0;   // kAdd, kImport, kOpen: 1-based; 0 when not given
    int entry = 0;      // kOpen: the button place to show, 1-based; 0 when not given
    bool save = false;  // kAdd, kImport: save and end without a window
};

// The arguments after the program name: nothing; "/category K [/entry N]" (open with that
// entry chosen); "/add PATH [/category K] [/save]" or "/import FOLDER [/category K] [/save]"
// in any order after the path; or "/recover". Switches are not case-sensitive. Nothing
// when the arguments are not one of these.
std::optional<StartCommand> ParseStartCommand(const std::vector<std::wstring>& arguments);

// The fields of a new entry.
struct NewEntry {
    std::wstring caption;
    std::wstring image;  // a file in the icon folder, or empty
    std::wstring path;
    std::wstring arguments;
    std::wstring tooltip;
    IconSource icon{};  // where its picture is taken from
    // Texts changed because the list files' code page cannot hold them (or a "=" or "|"
    // would end the field): the caption or tooltip, 0 to 2.
    int renamed = 0;
};

// The entry for a file or folder (see TargetOf): a program's own description, else the
// file or shortcut name without its extension, as caption; the full path as tooltip.
// Nothing when it does not exist or what it starts cannot be stored in a list file.
// The picture is not made yet (see AddWithPicture): only entries that find a place get one.
std::optional<NewEntry> EntryForFile(const std::filesystem::path& file);
// As EntryForFile, with the path as the catalogue of `programFolder` stores it
// (StoredPath: without its drive letter on the program folder's removable drive).
std::optional<NewEntry> EntryForFileIn(const std::filesystem::path& file, const std::filesystem::path& programFolder);

// Puts the entry on the first free place of category `index` (0-based); the place, or
// nothing when all 24 are taken.
std::optional<int> AddTo(core::Catalogue& catalogue, int index, const NewEntry& entry);

// As AddTo, and the entry's picture is taken from what it starts, written into
// `iconFolder` as a new icon file and named in the entry (which stays without a picture
// when none can be had).
struct Added {
    int slot = 0;
    std::wstring icon;  // the icon file written, or empty
};
std::optional<Added> AddWithPicture(core::Catalogue& catalogue, int index, const NewEntry& entry,
                                    const std::filesystem::path& iconFolder);

}  // namespace catalogue
