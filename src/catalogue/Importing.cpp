/*
 * Finds importable files under a folder and makes catalogue entries of them. ScanImportFolder
 * walks the tree through ScanInto, which shares one Scan record holding the cancel check, the
 * running count of files against the bound, and the result being filled. ImportFolders then takes
 * the scanned folders in order. For each folder it first builds entries, setting aside rejected
 * files and any whose key is already known. It then places those entries in the free slots of one
 * category or in new categories. Each entry's picture is either written at once or named for a
 * later save to write.
 */
#include "Importing.h"

#include <windows.h>

#include <algorithm>
#include <set>

#include "Adding.h"
#include "CatalogueStore.h"
#include "LowerCase.h"
#include "PortablePaths.h"
#include "core/IconFile.h"
#include "core/ImportPlan.h"
#include "platform/System.h"

namespace catalogue {
namespace {

// Shared by every level of the recursion. `files` counts the files taken across the whole tree, so
// the bound applies to the tree, not to each folder. Stopped records a cancellation in the result,
// so the callback is not asked again after it has said yes.
struct Scan {
    const ScanControl& control;
    ScanResult& result;
    std::size_t files = 0;
    bool Stopped() {
        if (!result.cancelled && control.cancelled && control.cancelled()) result.cancelled = true;
        return result.cancelled;
    }
};

// A folder's files and sub-folders are all gathered before any recursion, and the folder is pushed
// before its sub-folders are visited, so each folder comes before its sub-folders. A folder that
// cannot be listed adds nothing, because the iterator's error ends the loop.
void ScanInto(const std::filesystem::path& folder, Scan& scan) {
    if (scan.Stopped()) return;
    std::vector<std::filesystem::path> items, subfolders;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (scan.Stopped()) return;
        const auto& entry = *it;
        std::error_code ignored;
        // A junction or symbolic link may lead back up the tree: never followed.
        if (entry.is_symlink(ignored)) continue;
        // This catches reparse points, such as junctions, that is_symlink does not report.
        const DWORD attributes = GetFileAttributesW(entry.path().c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (entry.is_directory(ignored)) {
            subfolders.push_back(entry.path());
        } else if (core::IsImportableName(entry.path().filename().wstring())) {
            items.push_back(entry.path());
        }
    }
    const std::size_t bound = scan.control.maxFiles;
    if (scan.files >= bound) {
        // Past the bound only counted, so the user hears how many were left out.
        scan.result.leftOut += items.size();
    } else {
        const auto byName = [](const std::filesystem::path& a, const std::filesystem::path& b) {
            return core::NameLess(a.filename().wstring(), b.filename().wstring());
        };
        std::sort(items.begin(), items.end(), byName);
        std::sort(subfolders.begin(), subfolders.end(), byName);
        // Example: with a bound of 5000, 4990 files already taken and 15 found here, the first 10
        // by name are kept and 5 are added to leftOut. The subtraction cannot wrap, because this
        // branch runs only while files < bound.
        if (items.size() > bound - scan.files) {
            scan.result.leftOut += items.size() - (bound - scan.files);
            items.resize(bound - scan.files);
        }
        scan.files += items.size();
        if (!items.empty()) scan.result.folders.push_back({folder.filename().wstring(), folder, std::move(items)});
    }
    // Sub-folders are still visited once the bound is reached, so the files left out deeper in the
    // tree are counted as well.
    for (const auto& sub : subfolders) ScanInto(sub, scan);
}

}  // namespace

std::vector<ImportFolder> ScanImportFolder(const std::filesystem::path& root) {
    return ScanImportFolder(root, ScanControl{}).folders;
}

ScanResult ScanImportFolder(const std::filesystem::path& root, const ScanControl& control) {
    ScanResult result;
    Scan scan{control, result};
    // "C:\Tools\" names the folder "Tools"; a drive's root has no name of its own and is
    // named as written.
    const std::filesystem::path folder = root.has_filename() ? root : root.parent_path();
    ScanInto(folder, scan);
    // Only a drive root gives an empty filename, and it is shown by its full path instead.
    for (auto& item : result.folders)
        if (item.name.empty()) item.name = item.folder.wstring();
    return result;
}

namespace {

// As AddWithPicture, with the picture named and kept for the save instead of written.
std::optional<Added> AddNamingPicture(core::Catalogue& catalogue, int index, const NewEntry& entry,
                                      const std::filesystem::path& iconFolder, std::set<std::wstring>& named,
                                      std::size_t& keptBytes, std::vector<PendingPicture>& pending) {
    // Nothing is named when the entry finds no slot. A name is reserved in `named` only once the
    // slot's image field accepts it. Example: with 60 MB kept and a 5 MB picture, the bytes are
    // cleared and keptBytes stays at 60 MB. PictureBytes later rebuilds those bytes from the
    // source. The Added result carries no icon path, so nothing reaches outcome.icons.
    const auto slot = AddTo(catalogue, index, entry);
    if (!slot) return std::nullopt;
    auto file = PrepareNewIconFile(entry.icon, entry.caption, iconFolder, named);
    if (file && catalogue.Run(index).SetField(*slot, core::RunField::kImage, file->name)) {
        named.insert(LowerCase(file->name));
        if (keptBytes + file->bytes.size() > kKeptPictureBytes) {
            file->bytes.clear();
            file->bytes.shrink_to_fit();
        }
        keptBytes += file->bytes.size();
        pending.push_back({std::move(*file), entry.icon});
    }
    return Added{*slot, {}};
}

}  // namespace

std::string PictureBytes(const PendingPicture& picture) {
    if (!picture.file.bytes.empty()) return picture.file.bytes;
    return core::IconFileBytes(IconImagesOf(picture.source));
}

std::wstring ImportKey(const std::wstring& path, const std::wstring& arguments,
                       const std::filesystem::path& programFolder) {
    // The stored path is resolved as the shell opens it before keying, so a path beginning with a
    // single "\" and its full form on the program folder's drive give the same key.
    return core::LaunchKey(ResolvedPath(path, programFolder), platform::ExpandEnvironment(arguments));
}

std::set<std::wstring> CatalogueKeys(const core::Catalogue& catalogue, const std::filesystem::path& programFolder) {
    std::set<std::wstring> keys;
    for (int c = 0; c < catalogue.Count(); ++c)
        for (int slot = 0; slot < core::kButtonCount; ++slot)
            if (const auto entry = catalogue.Run(c).Entry(slot))
                keys.insert(ImportKey(entry->path, entry->arguments, programFolder));
    return keys;
}

ImportOutcome ImportFolders(core::Catalogue& catalogue, const std::vector<ImportFolder>& folders, int into,
                            const std::filesystem::path& programFolder,
                            const std::function<bool(int done, int total)>& step, ImportPictures pictures) {
    ImportOutcome outcome;
    // Names of the pictures named so far and not yet written, as the file system compares them.
    std::set<std::wstring> named;
    std::size_t keptBytes = 0;
    const std::filesystem::path iconFolder = programFolder / L"icon";
    // Seeded with the catalogue's keys, so a failed insert below marks a file that repeats either
    // the catalogue or an earlier file of this import.
    std::set<std::wstring> known = CatalogueKeys(catalogue, programFolder);

    int total = 0;
    for (const auto& folder : folders) total += static_cast<int>(folder.files.size());
    // Each file counts twice: once read, once placed with its picture.
    int progress = 0;
    // Example: 3 files give a total of 6. Reading reports steps 1 to 3, and placing reports 4 to
    // 6. Files that are rejected, repeated or cut off are never placed, so progress can end below
    // the total.
    const auto advance = [&] { return !step || step(++progress, total * 2); };
    // Every file is made into an entry first (and the same program taken once), so the
    // categories a folder makes are counted from what is really added.
    for (const auto& folder : folders) {
        std::vector<NewEntry> entries;
        for (const auto& file : folder.files) {
            if (outcome.cancelled) break;
            auto entry = EntryForFileIn(file, programFolder);
            if (!entry) {
                ++outcome.rejected;
            } else if (!known.insert(ImportKey(entry->path, entry->arguments, programFolder)).second) {
                ++outcome.already;
            } else {
                entries.push_back(std::move(*entry));
            }
            // Rejected and repeated files advance the progress too.
            if (!advance()) outcome.cancelled = true;
        }
        if (outcome.cancelled) break;

        std::vector<int> categories;
        if (into >= 0) {
            std::array<bool, core::kButtonCount> taken{};
            for (int slot = 0; slot < core::kButtonCount; ++slot) taken[slot] = catalogue.Run(into).Entry(slot).has_value();
            // Entries beyond the category's free places are cut off and counted as not fitting.
            const auto fill = core::FillFreePlaces(taken, static_cast<int>(entries.size()));
            outcome.notFitting += fill.notFitting;
            entries.resize(fill.places.size());
            categories.assign(entries.size(), into);
        } else {
            // A folder name the list files cannot hold makes a category named as an unnamed
            // folder's is, rather than a catalogue no save can write.
            const bool storableName = static_cast<bool>(EncodeExact(core::StorableCategoryField(folder.name)));
            if (!storableName && !entries.empty()) ++outcome.renamed;
            const auto names = core::FolderCategoryNames(storableName ? folder.name : std::wstring(),
                                                         static_cast<int>(entries.size()));
            for (std::size_t n = 0; n < names.size(); ++n) {
                // When AddCategory refuses, the entries not yet given a category are dropped, so
                // entries and categories stay the same length.
                if (!catalogue.AddCategory(names[n])) {
                    // The shell would not load more categories: the rest do not fit.
                    outcome.notFitting += static_cast<int>(entries.size() - categories.size());
                    entries.resize(categories.size());
                    break;
                }
                // Category n takes the n-th run of kButtonCount entries, and the last category
                // takes the remainder. The category just added is always the last one, at Count()
                // - 1.
                const std::size_t inThis =
                    std::min<std::size_t>(core::kButtonCount, entries.size() - n * core::kButtonCount);
                categories.insert(categories.end(), inThis, catalogue.Count() - 1);
            }
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!advance()) {
                outcome.cancelled = true;
                break;
            }
            // kBySave collects its pictures in outcome.pictures, while kWritten writes them now
            // and reports them through added->icon.
            const auto added = pictures == ImportPictures::kBySave
                                   ? AddNamingPicture(catalogue, categories[i], entries[i], iconFolder, named,
                                                      keptBytes, outcome.pictures)
                                   : AddWithPicture(catalogue, categories[i], entries[i], iconFolder);
            // A placement the catalogue refuses is counted as not fitting, and the loop goes on
            // with the next entry.
            if (!added) {
                ++outcome.notFitting;
                continue;
            }
            ++outcome.added;
            outcome.renamed += entries[i].renamed;
            outcome.lastCategory = categories[i];
            outcome.lastSlot = added->slot;
            if (!added->icon.empty()) outcome.icons.push_back(added->icon);
        }
        if (outcome.cancelled) break;
    }
    return outcome;
}

}  // namespace catalogue
