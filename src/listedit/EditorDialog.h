// The list editor's one window: a modeless dialog with the categories on the left and,
// for the chosen category, its 24 button places and the fields of the chosen one.
// Every change goes into the catalogue at once; nothing reaches the disk before Save.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CatalogueNames.h"
#include "FilePicker.h"
#include "ImageLists.h"
#include "ImportDialog.h"
#include "Pictures.h"
#include "core/EditorModel.h"
#include "window/Effects.h"
#include "window/Window.h"
#include "platform/Handles.h"
#include "platform/LauncherPath.h"

namespace listedit {

// A dialog of the window base: its messages pass the same exception boundary as every
// window of ours (a handler that runs out of memory loses the edit; the window and the
// files stay).
class EditorDialog : public controls::Window {
public:
    // `programFolder` holds the `ini` and `icon` folders. The window asks its questions
    // through the message box of `effects` (empty members act on the system), so tests
    // answer them instead of a user.
    // The lists' pictures are decoded by `pictures`, which outlives the window.
    EditorDialog(std::filesystem::path programFolder, picture::Pipeline& pictures, controls::Effects effects = {});
    ~EditorDialog() override;

    // Creates the window hidden and loads the lists; the caller shows it.
    bool Create(HINSTANCE instance);

    void SetFileWriter(FileWriter& writer) { writer_ = &writer; }
    // How the lists are read; tests make it fail. Set before Create.
    using Loader = std::function<LoadedCatalogue(const std::filesystem::path& iniFolder)>;
    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    // How files are chosen (the system's open-file box unless set); tests answer it.
    void SetFilePicker(FilePicker picker) { pickFile_ = std::move(picker); }
    // The process ends when the window is gone (the program's main window).
    void QuitWhenClosed() { quitWhenClosed_ = true; }
    // Another editor is the catalogue's writer: nothing is recovered or written, and the
    // lists are read as the shell reads them, with `why` as the read-only reason.
    // Called before Create.
    void OpenAsReader(std::wstring why);

    // Saves the changes; true when they are on disk (or there were none).
    bool Save();
    struct AddOutcome {
        int added = 0;
        int notFitting = 0;  // the category's places were all taken
        std::vector<std::wstring> rejected;  // missing, or a path the lists cannot hold
        ExitCode code = kExitOk;
        bool started = false;    // an import under way on its worker: `done` tells how it ended
        bool cancelled = false;  // an import the user cancelled: nothing was added
    };
    // Entries for these files on the next free places of category `category` (0-based;
    // -1: the one shown), in order. With `tell`, what was not added is said in a message
    // box, otherwise only on the status line.
    AddOutcome AddFiles(const std::vector<std::wstring>& paths, int category, bool tell);
    // Puts back the lists kept in a history folder (ini\backup\<name>) as a normal save.
    bool RestoreVersion(const std::wstring& folder);
    // Asks about unsaved changes and closes the window unless the user cancels.
    void Close();
    // Imports the shortcuts, programs and internet shortcuts of `folder` and its
    // sub-folders (Importing.h) into the free places of `category` (0-based), or into one
    // new category per folder for `category` < 0; unsaved, in one change. The import runs
    // on the import window's worker, with its progress and its cancel button: what is
    // returned is a refusal, or `started`, and `done` hears the outcome when it ends.
    using ImportDone = std::function<void(const AddOutcome& outcome)>;
    AddOutcome ImportFolder(const std::wstring& folder, int category, bool tell, ImportDone done = {});
    // Takes a finished import made on a copy of the catalogue: the copy becomes the
    // window's, or, when it was cancelled, the icons it wrote are removed.
    AddOutcome TakeImport(core::Catalogue changed, const ImportOutcome& imported, bool tell);
    // Opens the import window ("导入..."): the programs of the Start menu and the desktop,
    // for the user to choose; this window waits (disabled) until it closes.
    void OpenImport();
    // Tests list their own folders instead, and may watch the import's worker.
    using ImportSetupHook = std::function<void(ImportDialog::Setup& setup)>;
    void SetImportSetup(ImportSetupHook hook) { importSetup_ = std::move(hook); }
    // The open import window, for tests to drive; null when there is none.
    ImportDialog* ImportWindow() const { return importDialog_ && importDialog_->hwnd() ? importDialog_.get() : nullptr; }
    // Shows category `category` (0-based) with button place `slot` chosen (-1: the
    // category alone); nothing for a category the catalogue does not have.
    void ChooseEntry(int category, int slot);

    bool Modified() const { return model_.Modified(); }
    bool ReadOnly() const { return model_.ReadOnly(); }
    const std::wstring& ReadOnlyReason() const { return model_.ReadOnlyReason(); }
    const core::Catalogue& catalogue() const { return model_.catalogue(); }
    bool HasPreview() const { return !preview_.Empty(); }
    // The preview's picture is still being decoded.
    bool PreviewPending() const { return previewPending_; }
    // The side of the pictures in the category and entry lists, in pixels.
    int ListPictureSide() const { return listPictureSide_; }
    // Whether the path field of an entry names an existing file, as the shell decides
    // whether its button is enabled (a bare name is looked for in the program folder,
    // where the shell is normally started).
    // Relative paths from the program folder; network paths are not probed.
    platform::LauncherPathState CheckPath(const std::wstring& path, platform::DriveKinds& drives) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // A move to a screen of another DPI: the controls, their font and the list pictures
    // are sized for it.
    bool OnDpiChanged(const controls::DpiChange& change) override;

private:
    void OnInit();
    // A new image list and category row height for the list pictures at dpi_.
    void SizeListPictures();
    void OnControl(WORD id, WORD code);
    void OnEntryListChanged(const NMLISTVIEW& change);
    void OnFieldEdited(WORD id);
    void OnDrawPreview(const DRAWITEMSTRUCT& item);
    void OnDrawCategory(const DRAWITEMSTRUCT& item);
    // A list's picture in `box`: the named file from the icon folder as the shell draws
    // it, a red cross when it cannot be read, nothing when no picture is named or while
    // it is decoded (`source` tells when it has come).
    void DrawListPicture(HDC dc, const RECT& box, const std::wstring& name, PictureSource& source);
    // A picture the lists or the preview asked for has been decoded: what shows it is drawn again.
    void OnEntryPictureArrived(const std::wstring& file);
    void OnPreviewPictureArrived(const std::wstring& file);
    // Draws image `slot` of the entry list for the picture `name`; false when none is named.
    bool SetEntryImage(int slot, const std::wstring& name);

    void Reload(int category, int slot);
    void FillCategories();
    void FillEntries();
    void FillEntryRow(int slot);
    // `drives` answers for the whole fill: the kinds of the drives the launchers name.
    void FillEntryRow(int slot, platform::DriveKinds& drives);
    void FillCategoryFields();
    void FillEntryFields();
    void SelectCategory(int index);
    void SelectSlot(int slot);
    void UpdatePreview();
    void UpdatePathState();
    void UpdateControls();
    void MarkModified();
    void ShowStatus(const std::wstring& text);
    // `text` on the status line, and with `tell` in a message box as well.
    void Say(const std::wstring& text, UINT flags, bool tell);
    // A refusal of the model's said as Say says it, and its exit code; nothing for none.
    std::optional<ExitCode> Refuse(const std::optional<core::Refusal>& refusal, bool tell);

    void AddCategory();
    void RemoveCategory();
    void MoveCategory(int by);
    void AddEntry();
    void RemoveEntry();
    void MoveEntry(int by);
    void PickPicture(WORD editId);
    void TakeIconFromProgram();
    // Icon files this window wrote that no save has taken up yet; dropped with the changes.
    void ForgetWrittenIcons(bool remove);
    void BrowsePath();
    bool ConfirmDiscard();
    bool CommitPlan(SavePlan plan);
    void ChooseVersion();

    std::wstring ItemText(int id) const;
    void SetItemText(int id, const std::wstring& text);
    int Ask(const std::wstring& text, UINT flags);
    // A question box or window that held the requests closed: they run once whatever
    // opened it has finished.
    void DoneAsking();

    std::filesystem::path programFolder_;
    std::filesystem::path iniFolder_;
    std::filesystem::path iconFolder_;
    // What the window decides: the catalogue, the choice, the state and the rules.
    core::EditorModel model_;
    std::vector<DiskFile> files_;  // the list files as read, which a save checks against
    std::wstring recoveryProblem_;  // the lists on disk are not known to be whole
    std::wstring recoveryDone_;     // what the recovery at start did, told once
    // Set while the program itself fills the controls: their change notices are not edits.
    bool filling_ = false;
    bool quitWhenClosed_ = false;
    Picture preview_;
    bool previewPending_ = false;
    std::wstring previewFile_;  // the file the preview shows or waits for
    PictureSource categoryPictures_;
    PictureSource entryPictures_;
    PictureSource previewPictures_;
    int listPictureSide_ = 16;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;  // the DPI the controls are sized for
    platform::UniqueFont font_;  // the controls' font once a DPI change scaled it; else the template's
    // One image per button place (row i shows image i); the list shares it, this window owns it.
    UniqueImageList entryImages_;
    std::vector<std::wstring> writtenIcons_;
    controls::Effects effects_;
    FileWriter* writer_ = &SystemFileWriter();
    FilePicker pickFile_ = PickFile;
    Loader loader_ = [](const std::filesystem::path& iniFolder) { return LoadCatalogue(iniFolder); };
    std::wstring notWriter_;  // why another editor writes the catalogue; empty when this one does
    // Question boxes, the file picker, the history menu and the import window open now
    // (and imports under way): a request handed over meanwhile waits in `queued_` until
    // the last one closes and whatever asked has finished (a reload would drop it, and a
    // question would be answered about what the request changed).
    int asking_ = 0;
    // Counts what holds the requests for as long as it lives.
    class HoldRequests {
    public:
        explicit HoldRequests(EditorDialog& editor) : editor_(editor) { ++editor_.asking_; }
        ~HoldRequests() { editor_.DoneAsking(); }
        HoldRequests(const HoldRequests&) = delete;
        HoldRequests& operator=(const HoldRequests&) = delete;

    private:
        EditorDialog& editor_;
    };
    struct HandedRequest {
        std::variant<AddRequest, ImportRequest> what;
        HWND replyTo = nullptr;  // a RequestReplyWindow of the sender
    };
    std::vector<HandedRequest> queued_;
    // The sender of the handed-over import under way, told when it ends (or the window goes).
    HWND importReplyTo_ = nullptr;
    ImportSetupHook importSetup_;
    std::unique_ptr<ImportDialog> importDialog_;
    // Import windows that closed while their worker still ran: kept until it has ended.
    std::vector<std::unique_ptr<ImportDialog>> retiredImports_;
    // Opens the import window with `setup` (its `finished` and `closed` are the window's).
    bool OpenImportWindow(ImportDialog::Setup setup, std::function<void(core::Catalogue, const ImportOutcome&)> finished);
    // WM_COPYDATA with an /add or /import from a second start; nothing for other data.
    std::optional<LRESULT> OnHandedRequest(const COPYDATASTRUCT& data, HWND replyTo);
    // Runs a handed-over request: its reply (an ExitCode plus one), or kRequestPending
    // when an import was started and `replyTo` hears its outcome later.
    LRESULT RunRequest(const HandedRequest& request);
    void RunQueued();
    // Requests still waiting when the window goes: nothing was done, and their senders hear it.
    void RefuseWaitingRequests();
    LRESULT OnAddRequest(const AddRequest& request);
};

}  // namespace listedit
