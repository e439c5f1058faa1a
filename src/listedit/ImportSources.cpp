/*
 * Finds the Start menu and desktop folders through the shell's known-folder lookup and lists each
 * source as one merged tree. Each source's roots are scanned in turn by ScanImportFolder. Folders
 * are keyed by their path relative to their own root, so the same sub-folder under the user's root
 * and the common root becomes a single ListedFolder. Once all roots are read, each folder's files
 * are sorted by file name.
 */
#include "ImportSources.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <optional>

#include "core/ImportPlan.h"

namespace listedit {
namespace {

std::optional<std::filesystem::path> KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    const HRESULT got = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    // A failed lookup or an empty path leaves the optional empty, so SourceOf leaves that root
    // out.
    if (SUCCEEDED(got) && path && path[0] != L'\0') folder = std::filesystem::path(path);
    // Freed whether or not the call succeeded.
    CoTaskMemFree(path);
    return folder;
}

ImportSource SourceOf(std::wstring label, std::initializer_list<const KNOWNFOLDERID*> ids) {
    ImportSource source{std::move(label), {}};
    for (const KNOWNFOLDERID* id : ids)
        if (auto folder = KnownFolder(*id)) source.roots.push_back(std::move(*folder));
    return source;
}

}  // namespace

std::vector<ImportSource> StartMenuAndDesktop() {
    return {SourceOf(L"开始菜单", {&FOLDERID_Programs, &FOLDERID_CommonPrograms}),
            SourceOf(L"桌面", {&FOLDERID_Desktop, &FOLDERID_PublicDesktop})};
}

std::vector<ListedFolder> ListImportSource(const ImportSource& source) {
    std::vector<ListedFolder> listed;
    std::map<std::wstring, std::size_t> byPath;  // folded relative path -> index in `listed`
    for (const auto& root : source.roots) {
        for (ImportFolder& folder : ScanImportFolder(root)) {
            std::wstring relative = folder.folder.lexically_relative(root).wstring();
            // The root itself comes back from lexically_relative as ".". It is stored as the empty
            // relative path, and its folder is named after the source's label.
            if (relative == L".") relative.clear();
            if (relative.empty()) folder.name = source.label;
            // When a later root holds the same relative path, emplace finds the earlier entry.
            // That folder then keeps the first root's path and name and only takes on the other
            // root's files.
            const auto [at, isNew] = byPath.emplace(core::LaunchKey(relative, L""), listed.size());
            if (isNew) {
                listed.push_back({std::move(relative), std::move(folder)});
            } else {
                auto& files = listed[at->second].folder.files;
                files.insert(files.end(), folder.files.begin(), folder.files.end());
            }
        }
    }
    for (auto& item : listed) {
        // The sort is stable, so files from different roots that NameLess ranks equal keep the
        // order of the roots.
        std::stable_sort(item.folder.files.begin(), item.folder.files.end(),
                         [](const std::filesystem::path& a, const std::filesystem::path& b) {
                             return core::NameLess(a.filename().wstring(), b.filename().wstring());
                         });
    }
    return listed;
}

}  // namespace listedit
