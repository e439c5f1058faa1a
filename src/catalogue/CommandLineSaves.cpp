#include "CommandLineSaves.h"

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "Adding.h"
#include "CatalogueFiles.h"
#include "Importing.h"
#include "SafeSave.h"
#include "platform/FailureReport.h"

namespace catalogue {

// "/add PATH /save": no window; the exit code says what happened.
int AddAndSave(const std::filesystem::path& programFolder, const StartCommand& command) {
    const auto ini = IniFolder(programFolder);
    try {
        if (!Recover(ini, SystemFileWriter()).ok) return kExitReadOnly;
        LoadedCatalogue loaded = LoadCatalogue(ini);
        if (!loaded.readOnlyReason.empty()) return kExitReadOnly;
        const int category = command.category == 0 ? 1 : command.category;
        if (category > loaded.catalogue.Count()) return kExitNoCategory;
        const auto entry = EntryForFileIn(command.path, programFolder);
        if (!entry) return kExitBadPath;
        const auto slot = AddTo(loaded.catalogue, category - 1, *entry);
        if (!slot) return kExitCategoryFull;
        // The picture is written by the save, after its journal names it: a save that fails
        // or is cut short leaves no icon behind.
        const auto icon = PrepareNewIconFile(entry->icon, entry->caption, IconFolder(programFolder));
        const bool withIcon = icon && loaded.catalogue.Run(category - 1).SetField(*slot, core::RunField::kImage, icon->name);
        SavePlan plan = PlanSave(loaded.catalogue, loaded.files);
        if (!plan.unencodable.empty()) return kExitBadPath;
        // As Save in the window: a catalogue naming pictures outside the icon folder is
        // not written (the added entry's own picture is always inside it).
        if (!plan.picturesOutside.empty()) return kExitSaveFailed;
        if (withIcon) plan.creates.emplace_back(L"icon\\" + icon->name, icon->bytes);
        const SaveResult saved = Commit(ini, plan, SystemFileWriter());
        ReportSaveFailure(nullptr, saved);
        return saved.ok ? kExitOk : kExitSaveFailed;
    } catch (const std::exception& failure) {
        platform::ReportFailure(nullptr, L"add to the catalogue and save", platform::FailureCause::Exception(failure.what()));
        return kExitSaveFailed;
    } catch (...) {
        platform::ReportFailure(nullptr, L"add to the catalogue and save", platform::FailureCause::Exception(nullptr));
        return kExitSaveFailed;
    }
}

// "/import FOLDER /save": no window; the whole import is one save, which writes the
// pictures itself once its journal names them: an import cut short leaves none behind.
int ImportAndSave(const std::filesystem::path& programFolder, const StartCommand& command) {
    const auto ini = IniFolder(programFolder);
    try {
        if (!Recover(ini, SystemFileWriter()).ok) return kExitReadOnly;
        LoadedCatalogue loaded = LoadCatalogue(ini);
        if (!loaded.readOnlyReason.empty()) return kExitReadOnly;
        if (command.category > loaded.catalogue.Count()) return kExitNoCategory;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::absolute(command.path, error);
        if (error || !std::filesystem::is_directory(folder, error)) return kExitBadPath;
        ImportOutcome outcome = ImportFolders(loaded.catalogue, ScanImportFolder(folder), command.category - 1,
                                              programFolder, {}, ImportPictures::kBySave);
        if (outcome.added > 0) {
            SavePlan plan = PlanSave(loaded.catalogue, loaded.files);
            if (!plan.unencodable.empty()) return kExitBadPath;
            // As Save in the window: a catalogue naming pictures outside the icon folder is
            // not written (the import's own pictures are always inside it).
            if (!plan.picturesOutside.empty()) return kExitSaveFailed;
            for (PendingPicture& picture : outcome.pictures)
                plan.creates.emplace_back(L"icon\\" + picture.file.name, std::move(picture.file.bytes));
            plan.makeCreate = [&](const std::wstring& name) {
                for (const PendingPicture& picture : outcome.pictures) {
                    if (L"icon\\" + picture.file.name == name) return PictureBytes(picture);
                }
                return std::string();
            };
            const SaveResult result = Commit(ini, plan, SystemFileWriter());
            ReportSaveFailure(nullptr, result);
            if (!result.ok) return kExitSaveFailed;
        }
        return core::ImportCode(outcome.notFitting, outcome.rejected);
    } catch (const std::exception& failure) {
        platform::ReportFailure(nullptr, L"import and save", command.path, platform::FailureCause::Exception(failure.what()));
        return kExitSaveFailed;
    } catch (...) {
        platform::ReportFailure(nullptr, L"import and save", command.path, platform::FailureCause::Exception(nullptr));
        return kExitSaveFailed;
    }
}

}  // namespace catalogue
