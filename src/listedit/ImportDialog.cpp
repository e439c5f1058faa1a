#include "ImportDialog.h"

#include <exception>
#include <mutex>
#include <utility>

#include "CatalogueNames.h"
#include "core/ImportPlan.h"
#include "platform/Com.h"
#include "platform/SystemLibrary.h"
#include "platform/NoFollow.h"
#include "resource.h"

namespace listedit {
namespace {

// The worker's notices, posted to the window's thread.
constexpr UINT kImportProgress = WM_APP + 1;
constexpr UINT kImportDone = WM_APP + 2;
// A check box was clicked or toggled with the space bar: its folder's items follow it.
constexpr UINT kCheckToggled = WM_APP + 3;
// The worker has listed the folders.
constexpr UINT kListed = WM_APP + 4;

constexpr int kUnchecked = 1;  // state image indexes of a check-box tree
constexpr int kChecked = 2;
constexpr LPARAM kFolderNode = -1;
constexpr int kProgressRange = 1000;

bool Checked(HWND tree, HTREEITEM node) {
    const auto state = static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node),
                                                      TVIS_STATEIMAGEMASK));
    return (state >> 12) == kChecked;
}

void SetChecked(HWND tree, HTREEITEM node, bool checked) {
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = node;
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked);
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

HTREEITEM Next(HWND tree, HTREEITEM node, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(node)));
}

LPARAM DataOf(HWND tree, HTREEITEM node) {
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = node;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

}  // namespace

ImportDialog::~ImportDialog() {
    Destroy();
    // The worker uses the members: it was told to stop when the window went.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

bool ImportDialog::Create(HINSTANCE instance, HWND owner, Setup setup) {
    // comctl32 is no KnownDLL: taken from the system folder at run time, never imported.
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
    if (const auto init = platform::SystemFunction<InitFn>(L"comctl32.dll", "InitCommonControlsEx")) init(&classes);
    setup_ = std::move(setup);
    if (!CreateDialogWindow(instance, MAKEINTRESOURCEW(IDD_IMPORT), owner)) {
        // No window, so no OnDestroy: the owner hears it here.
        if (!closedTold_ && setup_.closed) {
            closedTold_ = true;
            setup_.closed();
        }
        return false;
    }
    ShowWindow(hwnd(), SW_SHOW);
    return true;
}

LRESULT ImportDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInit();
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            if (LOWORD(wParam) == IDOK) OnImport();
            if (LOWORD(wParam) == IDCANCEL) OnCancel();
            return 0;
        case WM_CLOSE:
            OnCancel();
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom != tree_) break;
            // A click or the space bar may toggle a box, after this notice: looked at once
            // it has.
            if (header->code == NM_CLICK ||
                (header->code == TVN_KEYDOWN && reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE))
                PostMessageW(hwnd(), kCheckToggled, 0, 0);
            return 0;
        }
        case kCheckToggled:
            if (phase_ == Phase::kChoosing) FollowFolderChecks();
            return 0;
        case kListed:
            OnListed();
            return 0;
        case kImportProgress:
            OnProgress();
            return 0;
        case kImportDone:
            OnDone();
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void ImportDialog::OnInit() {
    tree_ = GetDlgItem(hwnd(), IDC_IMPORT_TREE);
    // Check boxes are asked for once the tree exists, before it holds anything.
    SetWindowLongPtrW(tree_, GWL_STYLE, GetWindowLongPtrW(tree_, GWL_STYLE) | TVS_CHECKBOXES);
    ShowWindow(GetDlgItem(hwnd(), IDC_IMPORT_PROGRESS), SW_HIDE);
    SendDlgItemMessageW(hwnd(), IDC_IMPORT_PROGRESS, PBM_SETRANGE32, 0, kProgressRange);
    // Into the shown category only when there is one; one category per folder suits a
    // whole Start menu best.
    const bool hasShown = setup_.shownCategory >= 0 && setup_.shownCategory < setup_.catalogue.Count();
    EnableWindow(GetDlgItem(hwnd(), IDC_IMPORT_INTO_SHOWN), hasShown);
    CheckRadioButton(hwnd(), IDC_IMPORT_INTO_SHOWN, IDC_IMPORT_PER_FOLDER, IDC_IMPORT_PER_FOLDER);
    EnableWindow(GetDlgItem(hwnd(), IDOK), FALSE);
    SetDlgItemTextW(hwnd(), IDC_IMPORT_STATUS, L"正在查找快捷方式和程序……");

    if (!setup_.folder.empty()) {
        StartImport({}, setup_.into);
        return;
    }
    // Reading hundreds of shortcuts takes a while: on the worker, the window answering.
    phase_ = Phase::kListing;
    worker_ = std::thread([this, window = hwnd()] {
        // The apartment is left before the window hears that the work is done.
        {
            const platform::ComApartment com;
            try {
                if (setup_.listing) setup_.listing();
                // Every item's key first: the same program listed twice starts checked once.
                std::vector<std::wstring> keys;
                for (const ImportSource& source : setup_.sources) {
                    if (cancel_) break;
                    listing_.emplace_back(source.label, ListImportSource(source));
                    for (const ListedFolder& listed : listing_.back().second) {
                        for (const auto& file : listed.folder.files) {
                            if (cancel_) break;
                            const auto entry = EntryForFileIn(file, setup_.programFolder);
                            const auto& folder = setup_.programFolder;
                            keys.push_back(entry ? ImportKey(entry->path, entry->arguments, folder) : L"");
                        }
                    }
                }
                keys.resize(ListedCount(), L"");
                checks_ = core::InitialChecks(keys, CatalogueKeys(setup_.catalogue, setup_.programFolder));
            } catch (const std::exception&) {
                listing_.clear();
                checks_.clear();
            }
        }
        EndWork(window, kListed);
    });
}

void ImportDialog::EndWork(HWND window, UINT notice) {
    {
        const std::lock_guard<std::mutex> lock(ending_);
        if (abandoned_) {
            // Nobody takes this import: the pictures it wrote go with it.
            for (const std::wstring& name : outcome_.icons)
                platform::DeleteConfined(setup_.programFolder, setup_.programFolder / L"icon" / name);
            outcome_.icons.clear();
        } else {
            endPosted_ = PostMessageW(window, notice, 0, 0) != FALSE;
        }
    }
    workerEnded_ = true;
}

std::size_t ImportDialog::ListedCount() const {
    std::size_t count = 0;
    for (const auto& source : listing_)
        for (const ListedFolder& listed : source.second) count += listed.folder.files.size();
    return count;
}

void ImportDialog::OnListed() {
    if (!worker_.joinable()) return;
    worker_.join();
    std::size_t next = 0;
    for (auto& [label, listing] : listing_) {
        const HTREEITEM sourceNode = Insert(TVI_ROOT, label, kFolderNode);
        for (ListedFolder& listed : listing) {
            const HTREEITEM folderNode =
                listed.relative.empty() ? sourceNode : FolderNode(sourceNode, label, listed.relative);
            const std::size_t folder = folders_.size();
            for (const auto& file : listed.folder.files) {
                const auto index = static_cast<LPARAM>(items_.size());
                items_.push_back({folder, file, Insert(folderNode, file.stem().wstring(), index)});
                SetChecked(tree_, items_.back().node, next < checks_.size() && checks_[next]);
                ++next;
            }
            folders_.push_back(std::move(listed.folder));
        }
        ShowFolderChecks(sourceNode);
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(sourceNode));
    }
    listing_.clear();
    phase_ = Phase::kChoosing;
    EnableWindow(GetDlgItem(hwnd(), IDOK), !items_.empty());
    SetDlgItemTextW(hwnd(), IDC_IMPORT_STATUS,
                    items_.empty() ? L"没有找到可以导入的快捷方式或程序。" : L"已在列表中的项目没有选中。");
}

HTREEITEM ImportDialog::FolderNode(HTREEITEM sourceNode, const std::wstring& label, const std::wstring& relative) {
    HTREEITEM parent = sourceNode;
    std::wstring path;
    for (const auto& part : std::filesystem::path(relative)) {
        path += (path.empty() ? L"" : L"\\") + part.wstring();
        const auto [at, isNew] = folderNodes_.emplace(label + L"\n" + core::LaunchKey(path, L""), nullptr);
        if (isNew) at->second = Insert(parent, part.wstring(), kFolderNode);
        parent = at->second;
    }
    return parent;
}

HTREEITEM ImportDialog::Insert(HTREEITEM parent, const std::wstring& text, LPARAM data) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool ImportDialog::ShowFolderChecks(HTREEITEM node) {
    bool any = false;
    for (HTREEITEM child = Next(tree_, node, TVGN_CHILD); child; child = Next(tree_, child, TVGN_NEXT))
        any = (DataOf(tree_, child) == kFolderNode ? ShowFolderChecks(child) : Checked(tree_, child)) || any;
    SetChecked(tree_, node, any);
    folderChecks_[node] = any;
    return any;
}

void ImportDialog::FollowFolderChecks() {
    // A folder whose box the user changed takes everything below it along.
    for (const auto& [node, was] : folderChecks_) {
        const bool now = Checked(tree_, node);
        if (now != was) CheckBelow(node, now);
    }
    for (HTREEITEM root = Next(tree_, nullptr, TVGN_ROOT); root; root = Next(tree_, root, TVGN_NEXT))
        ShowFolderChecks(root);
}

void ImportDialog::CheckBelow(HTREEITEM node, bool checked) {
    for (HTREEITEM child = Next(tree_, node, TVGN_CHILD); child; child = Next(tree_, child, TVGN_NEXT)) {
        SetChecked(tree_, child, checked);
        CheckBelow(child, checked);
    }
}

std::vector<ImportFolder> ImportDialog::ChosenFolders() const {
    std::vector<ImportFolder> chosen;
    std::size_t folder = folders_.size();  // none yet
    for (const Item& item : items_) {
        if (!Checked(tree_, item.node)) continue;
        if (item.folder != folder) {
            folder = item.folder;
            chosen.push_back({folders_[folder].name, folders_[folder].folder, {}});
        }
        chosen.back().files.push_back(item.file);
    }
    return chosen;
}

void ImportDialog::OnImport() {
    if (phase_ != Phase::kChoosing) return;
    std::vector<ImportFolder> chosen = ChosenFolders();
    if (chosen.empty()) {
        SetDlgItemTextW(hwnd(), IDC_IMPORT_STATUS, L"没有选中任何项目。");
        return;
    }
    const auto placement = IsDlgButtonChecked(hwnd(), IDC_IMPORT_INTO_SHOWN) == BST_CHECKED
                               ? core::ImportPlacement::kIntoShownCategory
                               : core::ImportPlacement::kCategoryPerFolder;
    StartImport(std::move(chosen), core::ImportTargetCategory(placement, setup_.shownCategory));
}

void ImportDialog::StartImport(std::vector<ImportFolder> chosen, int into) {
    phase_ = Phase::kImporting;
    for (const int id : {IDC_IMPORT_TREE, IDC_IMPORT_INTO_SHOWN, IDC_IMPORT_PER_FOLDER, IDOK})
        EnableWindow(GetDlgItem(hwnd(), id), FALSE);
    ShowWindow(GetDlgItem(hwnd(), IDC_IMPORT_PROGRESS), SW_SHOW);
    SetDlgItemTextW(hwnd(), IDC_IMPORT_STATUS, L"正在导入……");
    const HWND window = hwnd();
    // The worker alone touches the copy of the catalogue and the outcome until it posts
    // kImportDone; the window's thread joins it before reading them.
    worker_ = std::thread([this, window, into, chosen = std::move(chosen)]() mutable {
        {
            const platform::ComApartment com;
            try {
                const auto progress = [&](int done, int total) {
                    done_ = done;
                    total_ = total;
                    if (setup_.watch) setup_.watch(done, total);
                    // One notice waits at a time, however fast the files go.
                    if (!progressPosted_.exchange(true)) PostMessageW(window, kImportProgress, 0, 0);
                    return !cancel_.load();
                };
                bool cancelled = false;
                if (!setup_.folder.empty()) {
                    if (setup_.listing) setup_.listing();
                    ScanControl control;
                    control.cancelled = [this] { return cancel_.load(); };
                    ScanResult scanned = ScanImportFolder(setup_.folder, control);
                    chosen = std::move(scanned.folders);
                    cancelled = scanned.cancelled;
                    outcome_.leftOut = scanned.leftOut;
                }
                if (cancelled) {
                    outcome_.cancelled = true;
                } else {
                    const std::size_t leftOut = outcome_.leftOut;
                    outcome_ = ImportFolders(setup_.catalogue, chosen, into, setup_.programFolder, progress);
                    outcome_.leftOut = leftOut;
                }
            } catch (const std::exception&) {
                // Out of memory halfway: nothing of it is taken.
                outcome_.cancelled = true;
            }
        }
        EndWork(window, kImportDone);
    });
}

void ImportDialog::OnCancel() {
    if (phase_ != Phase::kImporting) {
        Destroy();
        return;
    }
    cancel_ = true;
    EnableWindow(GetDlgItem(hwnd(), IDCANCEL), FALSE);
    SetDlgItemTextW(hwnd(), IDC_IMPORT_STATUS, L"正在取消……");
}

void ImportDialog::OnProgress() {
    progressPosted_ = false;
    const int total = total_.load();
    if (total <= 0) return;
    const long long position = static_cast<long long>(done_.load()) * kProgressRange / total;
    SendDlgItemMessageW(hwnd(), IDC_IMPORT_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void ImportDialog::OnDone() {
    if (!worker_.joinable()) return;
    worker_.join();
    delivered_ = true;
    core::Catalogue changed = std::move(setup_.catalogue);
    const ImportOutcome outcome = outcome_;
    // The editor is itself again before it says what the import did.
    auto finished = std::move(setup_.finished);
    Destroy();
    if (finished) finished(std::move(changed), outcome);
}

void ImportDialog::OnDestroy() {
    // The window goes at once: a worker still listing or importing is told to stop and
    // left to end by itself (the object waits for it when it goes).
    cancel_ = true;
    {
        const std::lock_guard<std::mutex> lock(ending_);
        abandoned_ = true;
        // Ended, with its notice still on the way: its outcome is here to drop.
        if (endPosted_ && !delivered_) {
            for (const std::wstring& name : outcome_.icons)
                platform::DeleteConfined(setup_.programFolder, setup_.programFolder / L"icon" / name);
            outcome_.icons.clear();
        }
    }
    if (!closedTold_ && setup_.closed) {
        closedTold_ = true;
        setup_.closed();
    }
}

}  // namespace listedit
