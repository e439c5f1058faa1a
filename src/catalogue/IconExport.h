// The picture of an added program, shortcut, folder or document, written into the
// catalogue's `icon` folder as a multi-size icon file the shell draws like any other.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/IconFile.h"

namespace catalogue {

// Where an entry's picture comes from.
struct IconSource {
    std::wstring file;    // an icon location: a program, a library or an icon file; may be empty
    int index = 0;        // its icon index as a shortcut gives it (negative: a resource id)
    std::wstring target;  // the file or folder itself: the icon Windows shows for it
};

// The images of the source at each of core::kIconSides, then its 256-pixel PNG image when
// the chosen icon has one. Taken from the icon location; failing that, from the icon
// Windows gives the target (a folder's, a document type's). Empty when there is none.
std::vector<core::IconImage> IconImagesOf(const IconSource& source);

// Writes the images as a new file in `iconFolder` named after `caption` (core::IconFileName),
// never over a file already there; creates the folder if needed. The file's name, or
// nothing when it could not be written (GetLastError tells why).
std::optional<std::wstring> WriteNewIconFile(const std::vector<core::IconImage>& images,
                                             const std::wstring& caption,
                                             const std::filesystem::path& iconFolder);

// Both steps: the name of the icon file written for the source, or nothing.
std::optional<std::wstring> SaveIconOf(const IconSource& source, const std::wstring& caption,
                                       const std::filesystem::path& iconFolder);

// An icon file for the source that a save writes (SavePlan::creates): a name free in
// `iconFolder` now and not among `named` (lower-case names already given to pictures the
// same save writes), and the bytes. Nothing when the source gives no picture.
struct NewIconFile {
    std::wstring name;
    std::string bytes;
};
std::optional<NewIconFile> PrepareNewIconFile(const IconSource& source, const std::wstring& caption,
                                              const std::filesystem::path& iconFolder,
                                              const std::set<std::wstring>& named = {});

// What an existing entry's picture comes from: the program of its path (a bare name is
// looked for in `programFolder`), or, for a folder, document or address opened through
// explorer, the quoted file it names. Nothing when that does not exist.
std::optional<IconSource> IconSourceOfEntry(const std::wstring& path, const std::wstring& arguments,
                                            const std::filesystem::path& programFolder);

}  // namespace catalogue
