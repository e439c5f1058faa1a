// What a save leaves in an ini folder, for the tests that cut saves short: the list files
// with their bytes, the history's folders, and anything else that should not be there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ListFixtures.h"
#include "catalogue/SaveJournal.h"

namespace listedit_test {

using Files = std::map<std::wstring, std::string>;

// The list files of a folder (ItemList.ini and run<k>.ini) with their bytes.
inline Files ListFiles(const std::filesystem::path& folder) {
    Files files;
    for (const auto& [name, bytes] : Snapshot(folder)) {
        if (catalogue::IsListFileName(name)) files[name] = bytes;
    }
    return files;
}

// The saved versions' folders in ini\backup, sorted.
inline std::vector<std::wstring> HistoryFolders(const std::filesystem::path& ini) {
    std::vector<std::wstring> names;
    if (!std::filesystem::exists(ini / L"backup")) return names;
    for (const auto& entry : std::filesystem::directory_iterator(ini / L"backup"))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// Everything in the ini folder that is neither a list file, nor the history folder, nor
// one of the demo's other files (settings, engine pictures).
inline std::vector<std::wstring> Strays(const std::filesystem::path& ini) {
    std::vector<std::wstring> strays;
    const auto demo = Snapshot(DemoFolder() / L"ini");
    for (const auto& [name, bytes] : Snapshot(ini)) {
        const bool demoFile = std::any_of(demo.begin(), demo.end(), [&](const auto& file) { return file.first == name; });
        if (!catalogue::IsListFileName(name) && name != L"backup" && !demoFile) strays.push_back(name);
    }
    return strays;
}

}  // namespace listedit_test
