// The loading window: a borderless box with a status line and two progress bars that
// runs the start-up and closes once the main window is up.
#pragma once

#include <memory>
#include <optional>

#include "widgets/CommandButton.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/SkinnedContainer.h"
#include "skin/SkinHost.h"
#include "window/Window.h"
#include "mainwindow/MainWindow.h"

namespace startup {

class LoadingWindow : public controls::Window, public controls::SkinnedHost {
public:
    // Creates the window hidden, sized to its container and centred on the screen. The
    // main window it opens takes `inputs` (with the catalogue that loadlb reads) and
    // `effects` (empty members act on the system). Progress goes to this window unless
    // the inputs name another receiver.
    bool Create(mainwindow::MainWindow::Inputs inputs, mainwindow::MainWindow::Effects effects = {});
    void ShowLoading();
    // After Create: the start-up's values on their way to the main window. The start-up
    // sets the tray flag here and loadlb the category list (and the run texts, when a
    // main window was open already and no new one takes them).
    mainmod::StartValues& Values() { return inputs_->values; }
    // Reads the catalogue into memory, opens and loads the main window and adds one
    // sidebar entry per category. The caller owns the main window it returns; when one
    // was open already, that one takes the categories and nothing is returned.
    std::unique_ptr<mainwindow::MainWindow> loadlb();
    void SetProgress(int step, int overall, const std::wstring& text);
    void Unload();

    controls::ProgressBar& vkBar1() { return bar1_; }
    controls::ProgressBar& vkBar2() { return bar2_; }
    controls::Label& vkLabel1() { return label1_; }
    // The inputs' engine, which the loading window's controls draw with too.
    controls::SkinEngine& Skin() const override { return inputs_->skins; }

protected:
    bool OnCreate() override;

private:
    void Layout(int dpi);

    // Set by Create; reference members make it unassignable, hence the optional.
    std::optional<mainwindow::MainWindow::Inputs> inputs_;
    mainwindow::MainWindow::Effects effects_;
    controls::SkinnedContainer niceFrom_;
    controls::Label label1_;
    controls::ProgressBar bar1_;
    controls::Label label2_;
    controls::ProgressBar bar2_;
    controls::CommandButton command1_;
};

}  // namespace startup
