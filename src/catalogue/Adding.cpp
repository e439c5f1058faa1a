/*
 * Turns start arguments into a StartCommand and files into catalogue entries. ParseStartCommand
 * accepts /recover alone, /category and /entry pairs, or /add or /import with a path and options.
 * Any other form gives nullopt, and no arguments gives the default command. EntryForFile resolves
 * a file to a full path, reads its target through TargetOf and builds a NewEntry: its path and
 * arguments must be storable as they are, while its tooltip and caption are mended instead. AddTo
 * writes an entry into a category's run list, and AddWithPicture adds it, then saves its icon and
 * records the icon's name.
 */
#include "Adding.h"

#include "PortablePaths.h"

#include <windows.h>

#include <cwctype>

#include "CatalogueStore.h"
#include "FileKinds.h"
#include "LowerCase.h"
#include "platform/LauncherPath.h"
#include "platform/NoFollow.h"

namespace catalogue {

namespace {

// One to four ASCII digits with a value of at least 1: "0042" gives 42, while "0" and "12345" give
// nothing, so the result stays in 1..9999.
std::optional<int> CategoryNumber(const std::wstring& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value < 1) return std::nullopt;
    return value;
}

// Both the run list's field rule and EncodeExact must accept the text.
bool Storable(const std::wstring& text) { return core::IsStorableRunField(text) && EncodeExact(text); }

}  // namespace

std::optional<StartCommand> ParseStartCommand(const std::vector<std::wstring>& arguments) {
    StartCommand command;
    if (arguments.empty()) return command;
    // Options match without regard to case; the path argument keeps its case.
    const std::wstring first = LowerCase(arguments[0]);
    if (first == L"/recover") {
        if (arguments.size() != 1) return std::nullopt;
        command.mode = StartCommand::Mode::kRecover;
        return command;
    }
    if (first == L"/category" || first == L"/entry") {
        // Open with an entry chosen: "/category K /entry N", in either order.
        for (std::size_t i = 0; i < arguments.size(); i += 2) {
            const std::wstring option = LowerCase(arguments[i]);
            if (i + 1 >= arguments.size()) return std::nullopt;
            const auto number = CategoryNumber(arguments[i + 1]);
            if (!number) return std::nullopt;
            if (option == L"/category" && command.category == 0) {
                command.category = *number;
            } else if (option == L"/entry" && command.entry == 0 && *number <= core::kButtonCount) {
                command.entry = *number;
            } else {
                return std::nullopt;
            }
        }
        if (command.category == 0) return std::nullopt;
        return command;
    }
    // /add and /import need a non-empty path as the second argument.
    if ((first != L"/add" && first != L"/import") || arguments.size() < 2 || arguments[1].empty()) return std::nullopt;
    command.mode = first == L"/import" ? StartCommand::Mode::kImport : StartCommand::Mode::kAdd;
    command.path = arguments[1];
    // What follows may hold /save once and /category once, the latter followed by its number;
    // anything else refuses.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::wstring option = LowerCase(arguments[i]);
        if (option == L"/save" && !command.save) {
            command.save = true;
        } else if (option == L"/category" && command.category == 0 && i + 1 < arguments.size()) {
            const auto number = CategoryNumber(arguments[++i]);
            if (!number) return std::nullopt;
            command.category = *number;
        } else {
            return std::nullopt;
        }
    }
    return command;
}

std::optional<NewEntry> EntryForFileIn(const std::filesystem::path& file, const std::filesystem::path& programFolder) {
    auto entry = EntryForFile(file);
    // A failed lookup passes through; only a found entry has its path rewritten by StoredPath
    // against programFolder.
    if (entry) entry->path = StoredPath(entry->path, programFolder);
    return entry;
}

std::optional<NewEntry> EntryForFile(const std::filesystem::path& file) {
    // A relative path means the same file it meant to whoever gave it: from the current folder.
    const std::wstring given = file.wstring();
    // The first call returns the size including the terminator and the second the count without
    // it, so written must be below length: 20 and then 19 resizes to 19.
    const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(given.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return std::nullopt;
    full.resize(written);
    // Network paths skip the existence check; a missing local file refuses.
    if (!platform::IsNetworkPath(full) && GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    const auto target = TargetOf(full);
    if (!target) return std::nullopt;
    NewEntry entry;
    entry.path = target->path;
    entry.arguments = target->arguments;
    entry.tooltip = target->tooltip;
    // Path and arguments are never mended: if the list cannot hold either one, the file is
    // refused.
    if (!Storable(entry.path) || !Storable(entry.arguments)) return std::nullopt;
    // The tooltip is only shown: one the list cannot hold (a shortcut's own path with
    // characters outside the code page, or a "=") is mended as a caption is, never a reason
    // to refuse the program.
    if (!Storable(entry.tooltip)) {
        entry.tooltip = core::StorableRunField(entry.tooltip);
        // If the mended tooltip still fails to encode, the path, already known to be storable,
        // stands in for it.
        if (!EncodeExact(entry.tooltip)) entry.tooltip = entry.path;
        ++entry.renamed;
    }
    // A shortcut's own icon location first; Windows' icon for what it opens after that.
    // Nothing on the network is asked about: such an entry gets the generic picture.
    const bool iconFileExists = !target->iconFile.empty() && !platform::IsNetworkPath(target->iconFile) &&
                                GetFileAttributesW(target->iconFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    // The third member is the file Windows is asked for an icon: empty for network targets,
    // otherwise the existing icon file or the full path.
    entry.icon = IconSource{iconFileExists ? target->iconFile : L"", target->iconIndex,
                            target->onNetwork ? L"" : iconFileExists ? target->iconFile : full};
    entry.caption = core::StorableRunField(target->caption);
    // Only a non-empty caption that fails to encode counts as renamed; an empty one falls back to
    // the file's stem without counting, then to the fixed caption.
    if (!entry.caption.empty() && !EncodeExact(entry.caption)) ++entry.renamed;
    if (entry.caption.empty() || !EncodeExact(entry.caption)) {
        entry.caption = core::StorableRunField(std::filesystem::path(full).stem().wstring());
        if (entry.caption.empty() || !EncodeExact(entry.caption)) entry.caption = L"新项目";
    }
    return entry;
}

std::optional<int> AddTo(core::Catalogue& catalogue, int index, const NewEntry& entry) {
    // An index outside the catalogue returns nothing before any list is touched.
    if (index < 0 || index >= catalogue.Count()) return std::nullopt;
    core::RunList& run = catalogue.Run(index);
    const auto slot = run.AddEntry(entry.caption);
    if (!slot) return std::nullopt;
    const std::pair<core::RunField, const std::wstring*> fields[] = {
        {core::RunField::kImage, &entry.image},
        {core::RunField::kPath, &entry.path},
        {core::RunField::kArguments, &entry.arguments},
        {core::RunField::kTooltip, &entry.tooltip},
    };
    // Fields are set in order; the first that fails clears the slot, so no half-written entry
    // remains.
    for (const auto& [field, text] : fields) {
        if (!run.SetField(*slot, field, *text)) {
            run.Clear(*slot);
            return std::nullopt;
        }
    }
    return slot;
}

std::optional<Added> AddWithPicture(core::Catalogue& catalogue, int index, const NewEntry& entry,
                                    const std::filesystem::path& iconFolder) {
    const auto slot = AddTo(catalogue, index, entry);
    if (!slot) return std::nullopt;
    // The entry stays even when no picture is saved; added.icon is then left empty.
    Added added{*slot, {}};
    const auto name = SaveIconOf(entry.icon, entry.caption, iconFolder);
    if (name && catalogue.Run(index).SetField(*slot, core::RunField::kImage, *name)) {
        added.icon = *name;
    } else if (name) {
        // A saved icon whose name could not be recorded is deleted, confined under the icon
        // folder's parent.
        platform::DeleteConfined(iconFolder.parent_path(), iconFolder / *name);
    }
    return added;
}

}  // namespace catalogue
