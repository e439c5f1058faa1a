// The loading window: a borderless box with a status line and two progress bars that
// runs the start-up and closes once the main window is up.
#pragma once

#include "controls/CommandButton.h"
#include "controls/Label.h"
#include "controls/ProgressBar.h"
#include "controls/SkinnedContainer.h"
#include "controls/Window.h"

namespace startup {

class LoadingWindow : public controls::Window {
public:
    // Creates the window hidden, sized to its container and centred on the screen.
    bool Create();
    void ShowLoading();
    // Reads the catalogue into memory, loads the main window and adds one sidebar entry
    // per category.
    void loadlb();
    void SetProgress(int step, int overall, const std::wstring& text);
    void Unload();

    controls::ProgressBar& vkBar1() { return bar1_; }
    controls::ProgressBar& vkBar2() { return bar2_; }
    controls::Label& vkLabel1() { return label1_; }

protected:
    bool OnCreate() override;

private:
    void Layout(int dpi);

    controls::SkinnedContainer niceFrom_;
    controls::Label label1_;
    controls::ProgressBar bar1_;
    controls::Label label2_;
    controls::ProgressBar bar2_;
    controls::CommandButton command1_;
};

}  // namespace startup
