// The import window: the programs of the Start menu and the desktop as a tree by folder
// with check boxes, the two placements, and the import itself on a worker thread with a
// progress bar and a cancel button, so the window keeps answering. The import is made on
// a copy of the catalogue, handed back whole (or cancelled) when it ends.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ImportSources.h"
#include "CatalogueNames.h"
#include "window/Window.h"
#include "core/ListWriter.h"

namespace listedit {

class ImportDialog : public controls::Window {
public:
    struct Setup {
        std::vector<ImportSource> sources;
        core::Catalogue catalogue;  // a copy of the editor's: what is there, and what the import changes
        int shownCategory = -1;     // the category the editor shows (0-based), -1: none
        std::filesystem::path programFolder;
        // The import ended (also when cancelled): the changed copy and what was done.
        std::function<void(core::Catalogue changed, const ImportOutcome& outcome)> finished;
        // The window is gone (told once, also when it could not be made).
        std::function<void()> closed;
        // Called on the worker after each step of the import, before it looks whether to
        // go on; tests hold the import there.
        std::function<void(int done, int total)> watch;
        // Called on the worker before it lists the sources (or scans `folder`); tests hold
        // the listing there.
        std::function<void()> listing;
        // Set: no choosing; the window scans this folder and its sub-folders and imports
        // what it finds into category `into` (0-based; -1: one category per folder) at once.
        std::filesystem::path folder;
        int into = -1;
    };

    ImportDialog() = default;
    // Waits for a worker the window left running when it closed.
    ~ImportDialog() override;

    // The worker has ended (or never ran): the object can go without a wait.
    bool WorkerEnded() const { return !worker_.joinable() || workerEnded_.load(); }

    // Shows the window over `owner` and starts listing the sources on the worker.
    bool Create(HINSTANCE instance, HWND owner, Setup setup);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    struct Item {
        std::size_t folder;  // index in folders_
        std::filesystem::path file;
        HTREEITEM node;
    };

    void OnInit();
    // The worker's listing in the tree.
    void OnListed();
    std::size_t ListedCount() const;
    // The node of a folder below a source's node, made with the folders above it as needed.
    HTREEITEM FolderNode(HTREEITEM sourceNode, const std::wstring& label, const std::wstring& relative);
    HTREEITEM Insert(HTREEITEM parent, const std::wstring& text, LPARAM data);
    void CheckBelow(HTREEITEM node, bool checked);
    // Sets each folder's box to whether anything below it is checked, and remembers it;
    // whether anything below `node` is.
    bool ShowFolderChecks(HTREEITEM node);
    // The boxes after a click or a key: a folder the user changed takes its items along.
    void FollowFolderChecks();
    void OnImport();
    // Shows the import under way and starts it on the worker: the chosen folders, or,
    // when none are given, what a scan of the set-up's folder finds.
    void StartImport(std::vector<ImportFolder> chosen, int into);
    // The worker's last act: tells the window, unless the window is gone; then what it
    // wrote is removed, as nothing will take it.
    void EndWork(HWND window, UINT notice);
    void OnCancel();
    void OnProgress();
    void OnDone();
    std::vector<ImportFolder> ChosenFolders() const;

    Setup setup_;
    HWND tree_ = nullptr;
    std::vector<ImportFolder> folders_;
    std::vector<Item> items_;
    std::map<std::wstring, HTREEITEM> folderNodes_;  // source label + folded relative path
    std::map<HTREEITEM, bool> folderChecks_;         // each folder's box as last shown
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> done_{0};
    std::atomic<int> total_{0};
    std::atomic<bool> progressPosted_{false};
    ImportOutcome outcome_;
    enum class Phase { kListing, kChoosing, kImporting };
    Phase phase_ = Phase::kListing;
    // Written by the listing worker, read once it is joined.
    std::vector<std::pair<std::wstring, std::vector<ListedFolder>>> listing_;
    std::vector<bool> checks_;
    std::atomic<bool> workerEnded_{false};
    std::mutex ending_;       // between the worker's end and the window's
    bool abandoned_ = false;  // the window is gone: the worker delivers nothing
    bool endPosted_ = false;  // the worker told the window it ended
    bool delivered_ = false;   // the import's outcome went to `finished`
    bool closedTold_ = false;  // `closed` was called
};

}  // namespace listedit
