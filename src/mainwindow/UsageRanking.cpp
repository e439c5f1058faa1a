// What the user starts most comes first in the find box; the grid's places never change.
#include "core/ImportPlan.h"
#include "core/LaunchCounts.h"
#include "catalogue/CatalogueFiles.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

// The counts reach the disk at most this often; at exit at once.
constexpr UINT kUsageSaveDelayMs = 5000;

}  // namespace

void MainWindow::RecordLaunch(const core::LaunchEntry& started) {
    if (!shellOptions_.Value().launchCounts) return;
    usage_.Record(core::LaunchKey(started.path, started.arguments), UnixNow());
    // Written after the launch, from the message loop: a slow or failing disk never
    // holds up a start.
    if (!usageSave_.Running()) usageSave_.Start(kUsageSaveDelayMs, [this] { SaveUsageNow(); });
}

void MainWindow::SaveUsageNow() {
    usageSave_.Stop();
    usage_.SaveIfChanged();
}

void MainWindow::EnsureFindIndex() {
    if (findIndex_) return;
    findIndex_.emplace(core::CatalogueEntries(values_.ItemListText, values_.RunText));
    findKeys_.clear();
    findKeys_.reserve(findIndex_->Entries().size());
    // Keyed as a start records them: the entry resolved and expanded as it is started.
    for (const core::CatalogueEntry& e : findIndex_->Entries()) {
        const core::LaunchEntry resolved = catalogue::ResolvedEntry(values_.programFolder, e.entry);
        findKeys_.push_back(core::LaunchKey(resolved.path, resolved.arguments));
    }
    scoresMade_ = false;
}

std::span<const double> MainWindow::FindScores() {
    if (!shellOptions_.Value().launchCounts || !findIndex_) return {};
    if (!scoresMade_ || scoresGeneration_ != usage_.Generation()) {
        const std::int64_t now = UnixNow();
        findScores_.assign(findKeys_.size(), 0.0);
        if (usage_.Counts().Size() > 0)
            for (std::size_t i = 0; i < findKeys_.size(); ++i) findScores_[i] = usage_.Counts().Score(findKeys_[i], now);
        scoresGeneration_ = usage_.Generation();
        scoresMade_ = true;
    }
    return findScores_;
}

void MainWindow::OpenMostUsed() {
    EnsureFindIndex();
    mostUsedShown_ = true;
    find_.Show(true);
    SetFocus(find_.hwnd());
    if (!find_.Text().empty())
        find_.SetText(L"");  // raises EN_CHANGE: the list below
    else
        RefreshFind();
}

}  // namespace mainwindow
