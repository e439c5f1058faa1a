/*
 * Loads the list files through ReadLists, decodes them exactly from the code page, and builds a
 * catalogue that is marked read-only, with a reason listing every problem found, when it could not
 * be written back unchanged. The loaded DiskFile vector is the shared snapshot: ChangedSinceLoad
 * compares the disk against it, and PlanSave compares the edited catalogue's texts against it, so
 * only changed files are written and run files of removed categories are removed. SystemFileWriter
 * confines each change to the root that CatalogueRootOf finds, and LinkInCatalogue looks for links
 * over the catalogue's places.
 */
#include "CatalogueStore.h"
#include "SafeSave.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/ListText.h"
#include "core/SaveJournal.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/NoFollow.h"
#include "WriterLock.h"

namespace catalogue {

namespace {

// Reads a whole list file. Nothing in `bytes` means it does not exist; false means it
// exists but could not be read, or is larger than any list file is.
bool ReadFileBytes(const std::filesystem::path& file, std::optional<std::string>& bytes) {
    // Cleared first, so any read that fails leaves `bytes` empty, which callers read as a missing
    // file.
    bytes.reset();
    platform::WholeFile read = platform::ReadWholeFile(file.wstring(), core::kMaxListFileBytes);
    if (read.read()) {
        bytes = std::move(read.bytes);
        // Kept for the whole session, one per list file: without the reader's first block.
        bytes->shrink_to_fit();
    }
    // Only a whole read or a missing file counts as success; every other outcome returns false.
    return read.outcome == platform::ReadOutcome::kRead || read.outcome == platform::ReadOutcome::kMissing;
}

std::wstring Describe(const std::wstring& where, const wchar_t* what, const std::wstring& text) {
    return where + L"的" + what + L"“" + text + L"”";
}

std::wstring CategoryName(const core::Catalogue& catalogue, int index) {
    const std::wstring caption = catalogue.Category(index).caption;
    // The index is 0-based and messages count from 1: index 2 gives category 3. The caption
    // follows in quotes only when it is not empty.
    return L"第 " + std::to_wstring(index + 1) + L" 个类别" + (caption.empty() ? L"" : L"“" + caption + L"”");
}

// Where a field stands, as the save's messages say it: a category (slot -1) or one of its places.
std::wstring Where(const core::Catalogue& catalogue, int index, int slot) {
    const std::wstring category = CategoryName(catalogue, index);
    // Slot 4 is shown as place 5 after the category's name; slot -1 names only the category.
    return slot < 0 ? category : category + L"中第 " + std::to_wstring(slot + 1) + L" 项";
}

// Every text field of the catalogue: `visit(index, slot, fieldName, isPicture, text)`,
// slot -1 for the category's own fields.
template <typename Visit>
void ForEachField(const core::Catalogue& catalogue, Visit visit) {
    struct NamedField {
        core::RunField field;
        const wchar_t* name;
    };
    // The five run fields with the names the messages show; only kImage is visited as a picture.
    static constexpr NamedField kRunFields[] = {
        {core::RunField::kCaption, L"名称"}, {core::RunField::kImage, L"图片"},
        {core::RunField::kPath, L"路径"},    {core::RunField::kArguments, L"参数"},
        {core::RunField::kTooltip, L"提示"},
    };
    // Each category's caption and picture come first, then the five fields of each of its
    // kButtonCount places, so messages come out category by category.
    for (int i = 0; i < catalogue.Count(); ++i) {
        const core::CategoryLine category = catalogue.Category(i);
        visit(i, -1, L"名称", false, category.caption);
        visit(i, -1, L"图片", true, category.picture);
        const core::RunList& run = catalogue.Run(i);
        for (int slot = 0; slot < core::kButtonCount; ++slot)
            for (const NamedField& named : kRunFields)
                visit(i, slot, named.name, named.field == core::RunField::kImage, run.FieldText(slot, named.field));
    }
}

void FindPicturesOutside(const core::Catalogue& catalogue, std::vector<std::wstring>& found) {
    ForEachField(catalogue, [&](int i, int slot, const wchar_t* field, bool picture, const std::wstring& text) {
        // An empty picture name means no picture and is allowed; only names that IsIconFolderName
        // rejects are reported.
        if (picture && !text.empty() && !core::IsIconFolderName(text))
            found.push_back(Describe(Where(catalogue, i, slot), field, text));
    });
}

void FindUnencodable(const core::Catalogue& catalogue, std::vector<std::wstring>& found) {
    ForEachField(catalogue, [&](int i, int slot, const wchar_t* field, bool, const std::wstring& text) {
        // Every field is checked, empty ones included; a field is reported when EncodeExact cannot
        // convert it both ways.
        if (!EncodeExact(text)) found.push_back(Describe(Where(catalogue, i, slot), field, text));
    });
}

// The match is exact and case-sensitive; nullptr means the name was not loaded, so PlanSave always
// writes that file.
const DiskFile* FindLoaded(const std::vector<DiskFile>& loaded, const std::wstring& name) {
    for (const DiskFile& file : loaded) {
        if (file.name == name) return &file;
    }
    return nullptr;
}

// Every change goes through the link-checked operations, confined to the program folder
// the path lies in.
class SystemWriter final : public FileWriter {
public:
    // Each operation is confined to the root of the path it changes: the destination for Copy and
    // the source for Replace.
    bool EnsureFolder(const std::filesystem::path& folder) override {
        return platform::EnsureFolderConfined(CatalogueRootOf(folder), folder);
    }
    bool Write(const std::filesystem::path& file, std::string_view bytes) override {
        return platform::WriteConfined(CatalogueRootOf(file), file, bytes);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return platform::CopyConfined(CatalogueRootOf(to), from, to);
    }
    bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return platform::MoveConfined(CatalogueRootOf(from), from, to, true);
    }
    bool Remove(const std::filesystem::path& file) override {
        return platform::DeleteConfined(CatalogueRootOf(file), file);
    }
    bool Exists(const std::filesystem::path& file) override {
        // Only a plain attribute look, with no confinement check.
        return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

}  // namespace

std::filesystem::path CatalogueRootOf(const std::filesystem::path& path) {
    // Walks up from the path itself to the nearest component named ini or icon, in any case, and
    // returns that component's parent. For C:\P\ini\backup\x.ini this gives C:\P. The walk stops
    // at the drive root.
    for (std::filesystem::path at = path; at.has_relative_path(); at = at.parent_path()) {
        const std::wstring name = at.filename().wstring();
        if (CompareStringOrdinal(name.c_str(), -1, L"ini", -1, TRUE) == CSTR_EQUAL ||
            CompareStringOrdinal(name.c_str(), -1, L"icon", -1, TRUE) == CSTR_EQUAL)
            return at.parent_path();
    }
    // When no such folder lies on the way, the root is the path's own folder.
    return path.parent_path();
}

std::wstring LinkOnTheWay(const std::filesystem::path& path) {
    const std::filesystem::path root = CatalogueRootOf(path);
    // The path below the root, or only its file name when it does not lie below the root.
    const std::wstring relative = platform::PathBelow(root, path).value_or(path.filename().wstring());
    // Each folder on the way, then the object itself.
    for (std::size_t end = relative.find(L'\\'); end != std::wstring::npos; end = relative.find(L'\\', end + 1)) {
        const std::wstring shown = relative.substr(0, end);
        if (platform::CheckConfined(root, root / shown) == platform::Confinement::kLink) return shown;
    }
    return relative;
}

std::wstring LinkInCatalogue(const std::filesystem::path& iniFolder) {
    const std::filesystem::path root = iniFolder.parent_path();
    // The fixed places: the ini folder, its backup folder, the icon folder, ItemList.ini, the
    // journal and the journal's temporary file.
    std::vector<std::filesystem::path> places{iniFolder, iniFolder / core::kBackupFolderName, root / L"icon",
                                              iniFolder / ItemListName(), iniFolder / core::kJournalName,
                                              iniFolder / core::kJournalTempName};
    WIN32_FIND_DATAW found{};
    const platform::UniqueFind search(FindFirstFileW((iniFolder / L"*").c_str(), &found));
    if (search) {
        do {
            // Also checks every list file and lock file found in the ini folder, whatever their
            // number.
            if (core::IsListFileName(found.cFileName) ||
                CompareStringOrdinal(found.cFileName, -1, kLockName, -1, TRUE) == CSTR_EQUAL)
                places.push_back(iniFolder / found.cFileName);
        } while (FindNextFileW(search.get(), &found));
    }
    for (const std::filesystem::path& place : places) {
        // Only the first link found is reported. It is named by the first link on its way, so the
        // user sees the folder to fix; an empty result means no link was found.
        if (platform::CheckConfined(root, place) == platform::Confinement::kLink) {
            platform::ReportRefusedLink(place);
            return LinkOnTheWay(place);
        }
    }
    return {};
}

std::wstring ItemListName() { return L"ItemList.ini"; }
std::wstring RunFileName(int category) { return L"run" + std::to_wstring(category) + L".ini"; }

LoadedCatalogue LoadCatalogue(const std::filesystem::path& iniFolder, ListsRead how) {
    LoadedCatalogue result;
    ListsOnDisk lists = ReadLists(iniFolder, how);
    std::wstring problems;
    // Each problem adds a line to `problems`, and any line at all makes the catalogue read-only.
    if (!lists.oneVersion) problems += L"列表文件在读取时一直在变化。\r\n";
    for (const std::wstring& name : lists.unreadable) problems += L"无法读取 " + name + L"。\r\n";
    if (!lists.cutFrom.empty()) {
        problems += L"列表文件合计超过 " + std::to_wstring(core::kMaxCatalogueBytes >> 20) + L" MB，从 " +
                    lists.cutFrom + L" 起没有读取。\r\n";
    }
    const auto text = [&](const DiskFile& file) -> std::wstring {
        if (!file.bytes) return {};
        const auto exact = DecodeExact(*file.bytes);
        if (!exact) problems += file.name + L" 含有系统代码页无法原样转换的字节。\r\n";
        // Bytes that do not round-trip are still shown, decoded by FromAnsi, but they mark the
        // catalogue read-only.
        return exact ? *exact : platform::FromAnsi(*file.bytes);
    };
    const std::wstring itemList = text(lists.files.front());
    core::CatalogueProblem problem = core::CatalogueProblem::kNone;
    // The strict count sets `problem` and gives nothing when the first line is not a usable count.
    const std::optional<int> count = core::Catalogue::StatedCount(itemList, &problem);
    if (problem == core::CatalogueProblem::kCountNotNumber) {
        problems += L"ItemList.ini 的第一行不是类别的数目。\r\n";
    } else if (problem == core::CatalogueProblem::kCountTooLarge) {
        problems += L"ItemList.ini 中的类别数目超过 " + std::to_wstring(core::kMaxCategories) + L"。\r\n";
    }
    // The strict count never asks for more run files than the reader read.
    const std::size_t runCount = std::min<std::size_t>(count.value_or(0), lists.files.size() - 1);
    lists.files.resize(runCount + 1);
    std::vector<std::wstring> runs;
    for (std::size_t k = 1; k <= runCount; ++k) runs.push_back(text(lists.files[k]));
    // When Parse fails, the result keeps a default catalogue.
    if (auto catalogue = core::Catalogue::Parse(itemList, runs, nullptr))
        result.catalogue = std::move(*catalogue);
    result.files = std::move(lists.files);
    if (!problems.empty()) {
        result.readOnlyReason = problems + L"列表以只读方式打开，不会被改写。";
    }
    return result;
}

std::vector<DiskFile> ReadDiskFiles(const std::filesystem::path& iniFolder, const std::vector<DiskFile>& names) {
    std::vector<DiskFile> files;
    for (const DiskFile& file : names) {
        DiskFile now{file.name, std::nullopt};
        // A file that exists but cannot be read is recorded here as missing.
        if (!ReadFileBytes(iniFolder / file.name, now.bytes)) now.bytes.reset();
        files.push_back(std::move(now));
    }
    return files;
}

std::vector<std::wstring> ChangedSinceLoad(const std::filesystem::path& iniFolder,
                                           const std::vector<DiskFile>& loaded) {
    std::vector<std::wstring> changed;
    for (const DiskFile& file : loaded) {
        std::optional<std::string> now;
        // A failed read counts as changed, and so does a file that was missing at load and exists
        // now.
        if (!ReadFileBytes(iniFolder / file.name, now) || now != file.bytes) changed.push_back(file.name);
    }
    return changed;
}

SavePlan PlanSave(const core::Catalogue& edited, const std::vector<DiskFile>& loaded) {
    SavePlan plan;
    FindUnencodable(edited, plan.unencodable);
    FindPicturesOutside(edited, plan.picturesOutside);
    const auto add = [&](const std::wstring& name, const std::wstring& text) {
        // Run files are encoded first and ItemList.ini last, which is the order `writes` keeps for
        // replacement.
        const auto bytes = EncodeExact(text);
        if (!bytes) {
            // Fields are checked one by one above; this names what they do not cover.
            if (plan.unencodable.empty()) plan.unencodable.push_back(name);
            return;
        }
        const DiskFile* old = FindLoaded(loaded, name);
        // A file loaded as missing counts as unchanged only when its new text is empty; a name
        // that was never loaded is always written.
        const bool unchanged = old && (old->bytes ? *old->bytes == *bytes : bytes->empty());
        if (!unchanged) plan.writes.emplace_back(name, *bytes);
    };
    for (int i = 0; i < edited.Count(); ++i) add(RunFileName(i + 1), edited.Run(i).Text());
    add(ItemListName(), edited.ItemListText());
    // Each run file loaded with bytes that no category now names is removed: with run1 to run4
    // loaded and 3 categories left, run4.ini is removed.
    for (const DiskFile& file : loaded) {
        if (!file.bytes || file.name == ItemListName()) continue;
        bool kept = false;
        for (int i = 0; i < edited.Count() && !kept; ++i) kept = file.name == RunFileName(i + 1);
        if (!kept) plan.removals.push_back(file.name);
    }
    for (const DiskFile& file : loaded) {
        if (!file.bytes) continue;
        const bool touched =
            std::any_of(plan.writes.begin(), plan.writes.end(), [&](const auto& write) { return write.first == file.name; }) ||
            std::find(plan.removals.begin(), plan.removals.end(), file.name) != plan.removals.end();
        // Existing files that are neither written nor removed.
        if (!touched) plan.unchanged.push_back(file.name);
    }
    // The whole snapshot, so that the save can stop if any file moved on after loading.
    plan.expected = loaded;
    return plan;
}

FileWriter& SystemFileWriter() {
    // One shared writer, which holds no state of its own.
    static SystemWriter writer;
    return writer;
}

}  // namespace catalogue
