// The loading window: a borderless box with a status line and two progress bars that
// runs the start-up and closes once the main window is up.
#pragma once

#include <memory>

#include "widgets/CommandButton.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/SkinnedContainer.h"
#include "window/Window.h"
#include "mainwindow/MainWindow.h"

namespace startup {

class LoadingWindow : public controls::Window {
public:
    // Creates the window hidden, sized to its container and centred on the screen. The
    // main window it opens takes `effects` (empty members act on the system).
    bool Create(mainwindow::MainWindow::Effects effects = {});
    void ShowLoading();
    // Reads the catalogue into memory, opens and loads the main window and adds one
    // sidebar entry per category. The caller owns the main window it returns; when one
    // was open already, that one takes the categories and nothing is returned.
    std::unique_ptr<mainwindow::MainWindow> loadlb();
    void SetProgress(int step, int overall, const std::wstring& text);
    void Unload();

    controls::ProgressBar& vkBar1() { return bar1_; }
    controls::ProgressBar& vkBar2() { return bar2_; }
    controls::Label& vkLabel1() { return label1_; }

protected:
    bool OnCreate() override;

private:
    void Layout(int dpi);

    mainwindow::MainWindow::Effects effects_;
    controls::SkinnedContainer niceFrom_;
    controls::Label label1_;
    controls::ProgressBar bar1_;
    controls::Label label2_;
    controls::ProgressBar bar2_;
    controls::CommandButton command1_;
};

}  // namespace startup
