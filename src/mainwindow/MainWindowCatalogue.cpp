// The main window follows the catalogue on disk: a change of the lists is read again once
// settled, off the window's thread, and shown in place.
#include "mainwindow/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/ListText.h"
#include "catalogue/CatalogueFiles.h"
#include "sysapi/qeshapi.h"

namespace mainwindow {

void MainWindow::FollowCatalogue() {
    if (!hwnd() || watch_.Watching()) return;
    if (!watch_.Start(catalogue::ItemListPath(values_.programFolder).parent_path(), hwnd(), kCatalogueChanged)) return;
    // A change between the start's read and the watch is not missed: the lists are looked
    // at once more (shown only when they differ).
    OnCatalogueChanged();
}

void MainWindow::OnCatalogueChanged() {
    follow_.Changed(std::chrono::steady_clock::now());
    FollowCatalogueOn();
}

void MainWindow::OnCatalogueQuiet() { FollowCatalogueOn(); }

void MainWindow::FollowCatalogueOn() {
    const auto now = std::chrono::steady_clock::now();
    if (follow_.StartRead(now)) {
        if (catalogueReader_.joinable()) catalogueReader_.join();  // ended: it posted its read
        const HWND window = hwnd();
        const std::filesystem::path ini = catalogue::ItemListPath(values_.programFolder).parent_path();
        catalogueReader_ = std::thread([window, ini] {
            auto read = std::make_unique<ListsRead>(ReadSettledLists(ini));
            if (PostMessageW(window, kCatalogueRead, 0, reinterpret_cast<LPARAM>(read.get()))) read.release();
        });
        return;
    }
    // The timer runs only while a change settles: none while nothing changes.
    if (const auto wait = follow_.Wait(now))
        SetTimer(hwnd(), kCatalogueQuietTimer, static_cast<UINT>(std::max<long long>(wait->count(), 1)), nullptr);
}

void MainWindow::OnCatalogueRead(std::unique_ptr<ListsRead> read) {
    if (catalogueReader_.joinable()) catalogueReader_.join();
    if (!read) return;
    core::CatalogueFollow::Outcome outcome = core::CatalogueFollow::Outcome::kUnreadable;
    switch (read->kind) {
        case ListsRead::Kind::kRead:
            outcome = core::CatalogueFollow::Outcome::kShown;
            // Lists written again with the same text change nothing on screen.
            if (read->texts.itemList != values_.ItemListText || read->texts.runs != values_.RunText)
                TakeCatalogue(std::move(read->texts.itemList), std::move(read->texts.runs));
            break;
        case ListsRead::Kind::kNotSettled:
            outcome = core::CatalogueFollow::Outcome::kNotSettled;
            break;
        case ListsRead::Kind::kUnreadable:
            // What is shown stays; the next change tries again.
            ++catalogueRefusals_;
            break;
    }
    follow_.ReadEnded(outcome, std::chrono::steady_clock::now());
    FollowCatalogueOn();
}

void MainWindow::TakeCatalogue(std::wstring itemList, std::vector<std::wstring> runs) {
    if (runs.empty()) runs.assign(1, std::wstring());
    const int shownBefore = core::CategoryOfId(shownCategoryId_, values_.CategoryCount()).value_or(0);
    const HWND focus = GetFocus();
    const int focusedLauncher = FocusedLauncher();
    const bool sidebarFocused = focus && (focus == bl_.hwnd() || focus == bl_.ListWindow());

    values_.ItemListText = std::move(itemList);
    values_.RunText = std::move(runs);
    findIndex_.reset();
    const int count = values_.CategoryCount();

    // The sidebar's categories in place: the entries kept change only where their line did.
    controls::SidebarBand* band = bl_.Band(L"主边栏");
    controls::SidebarChildBand* categories = band ? band->ChildBand(L"类别") : nullptr;
    if (categories) {
        const int lbcps = settings_.loadinia(L"lbcps");
        const auto lines = core::CategoryLinesOf(values_.ItemListText, count);
        bl_.BeginUpdate();
        categories->KeepTools(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            controls::SidebarTool& tool = i < categories->ToolCount() ? categories->Tool(i) : categories->AddTool(1, L"tBold");
            SetCategoryTool(tool, i, lines[i], lbcps);
        }
        bl_.EndUpdate();
    }

    // The category shown stays by its position, or the last one when it went away.
    if (shownBefore > 0 && count > 0) shownCategoryId_ = core::kCategoryIdBase + std::min(shownBefore, count);
    if (const std::optional<int> shown = core::CategoryOfId(shownCategoryId_, count);
        categories && shown && static_cast<std::size_t>(*shown) <= categories->ToolCount())
        bl_.Select(&categories->Tool(static_cast<std::size_t>(*shown) - 1));
    // The find box keeps its text and shows its results from the new lists.
    if (Finding())
        RefreshFind();
    else
        loadlist(shownCategoryId_);

    // The focus stays where it was: on the same place of the grid while it is there.
    if (focusedLauncher >= 0) {
        auto& button = shellA_[static_cast<std::size_t>(focusedLauncher)];
        if (button.IsVisible() && button.IsEnabled())
            SetFocus(button.hwnd());
        else
            FocusFirst();
    } else if (sidebarFocused && GetFocus() != focus) {
        SetFocus(focus);
    }
    ++catalogueShows_;
}

}  // namespace mainwindow
