#include "startup/LoadingWindow.h"

#include <string_view>
#include <vector>

#include "core/ListText.h"
#include "core/Tables.h"
#include "catalogue/CatalogueFiles.h"
#include "mainmod/mainmod.h"
#include "mainwindow/MainWindow.h"
#include "platform/FailureReport.h"

namespace startup {
namespace {

enum ChildId { kNiceFrom = 100, kLabel1, kBar1, kLabel2, kBar2, kCommand1 };

// Twips, inside the container.
constexpr core::TwipRect kNiceFromRect{0, 0, 4695, 2535};
constexpr core::TwipRect kLabel1Rect{480, 600, 1710, 180};
constexpr core::TwipRect kBar1Rect{480, 840, 3735, 255};
constexpr core::TwipRect kLabel2Rect{480, 1320, 975, 180};
constexpr core::TwipRect kBar2Rect{480, 1560, 3735, 255};
constexpr core::TwipRect kCommand1Rect{3240, 2100, 1335, 285};

}  // namespace

bool LoadingWindow::Create(mainwindow::MainWindow::Inputs inputs, mainwindow::MainWindow::Effects effects) {
    inputs_.emplace(std::move(inputs));
    if (!inputs_->values.progress)
        inputs_->values.progress = [this](int step, int overall, const std::wstring& text) {
            SetProgress(step, overall, text);
        };
    effects_ = std::move(effects);
    static const ClassSpec spec{L"QeshLoadingWindow"};
    // No border, no task-bar button; its own caption is never visible.
    return Window::Create({spec, WS_EX_TOOLWINDOW, WS_POPUP | WS_CLIPCHILDREN, L"Form2", {0, 0, 1, 1}});
}

bool LoadingWindow::OnCreate() {
    const int dpi = Dpi();
    // Made anywhere, then placed once by Layout, which a DPI change runs again.
    constexpr RECT kUnplaced{0, 0, 1, 1};
    const core::ProgressRow& initial = core::Progress(0);
    niceFrom_.Create(hwnd(), kNiceFrom, L"qesh Shell For Windows - 正在加载...", kUnplaced);
    const HWND frame = niceFrom_.hwnd();
    label1_.Create(frame, kLabel1, std::wstring(initial.text), kUnplaced, true);
    bar1_.Create(frame, kBar1, kUnplaced);
    bar1_.SetValue(initial.step);
    label2_.Create(frame, kLabel2, L"总体进度：", kUnplaced, false);
    bar2_.Create(frame, kBar2, kUnplaced);
    bar2_.SetValue(initial.overall);
    command1_.Create(frame, kCommand1, L"技术支持", kUnplaced);
    Layout(dpi);
    return true;
}

void LoadingWindow::Layout(int dpi) {
    controls::PlaceInTwips({{niceFrom_, kNiceFromRect},
                            {label1_, kLabel1Rect},
                            {bar1_, kBar1Rect},
                            {label2_, kLabel2Rect},
                            {bar2_, kBar2Rect},
                            {command1_, kCommand1Rect}},
                           dpi);
    // The window takes the container's size: height first, then width.
    RECT frame;
    GetWindowRect(niceFrom_.hwnd(), &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hwnd(), nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void LoadingWindow::ShowLoading() {
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
}

void LoadingWindow::SetProgress(int step, int overall, const std::wstring& text) {
    bar1_.SetValue(0);
    bar1_.SetValue(step);
    bar2_.SetValue(overall);
    label1_.SetText(text);
    UpdateWindow(hwnd());
}

std::unique_ptr<mainwindow::MainWindow> LoadingWindow::loadlb() {
    mainmod::StartValues& values = inputs_->values;
    catalogue::CatalogueTexts texts =
        catalogue::ReadCatalogue(catalogue::ItemListPath(values.programFolder).parent_path());
    values.ItemListText = std::move(texts.itemList);
    mainmod::ShowLoadProgressRow(values, 2);

    // The count line and one line per category are all that is used.
    const auto lines =
        core::SplitLines(values.ItemListText, static_cast<std::size_t>(core::kMaxCategories) + 1);
    const int count = texts.count;
    mainmod::ShowLoadProgressRow(values, 3);

    // One line per category, an empty one where the list stops short of the count.
    std::vector<std::wstring_view> categories(static_cast<std::size_t>(count));
    for (std::size_t k = 1; k < lines.size() && k <= categories.size(); ++k) categories[k - 1] = lines[k];
    std::unique_ptr<mainwindow::MainWindow> form;
    mainwindow::MainWindow* target = mainwindow::MainWindow::Existing();
    if (target) {
        // One main window at a time: the open one takes the categories as it is, and the
        // run texts stay here.
        values.RunText = std::move(texts.runs);
    } else {
        // Opening the main window loads it. It takes the run texts, the bulk of the
        // catalogue, without a copy; the category list the lines point into stays here.
        mainwindow::MainWindow::Inputs handed = *inputs_;
        handed.values.RunText = std::move(texts.runs);
        form = mainwindow::MainWindow::Open(std::move(handed), effects_);
        if (!form) platform::ReportLastError(hwnd(), L"open the main window");
        target = form.get();
    }
    if (target)
        target->AddCategories(categories);
    mainmod::ShowLoadProgressRow(values, 8);
    return form;
}

void LoadingWindow::Unload() {
    Destroy();
}

}  // namespace startup
