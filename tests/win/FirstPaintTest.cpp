// The start-up's first paint on the demo catalogue: the pictures are decoded by the
// workers, and the start-up waits for them within its budget, so the first paint shows
// every picture exactly as a decode on the window's thread would.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "ControlsBasicTestSupport.h"
#include "PicturePumping.h"
#include "core/ListText.h"
#include "mainmod/CatalogFiles.h"
#include "mainmod/mainmod.h"
#include "picture/Picture.h"
#include "picture/PictureCache.h"
#include "startup/LoadingWindow.h"

namespace {

using controls_test::Render;

class FirstPaintTest : public testing_support::AppFixture {
  protected:
    // The demo catalogue's lists and pictures in the program folder.
    void CopyDemo() {
        std::wstring demo = L"Z:";
        for (const char* p = QESH_DEMO_DIR; *p; ++p) demo += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        for (const wchar_t* folder : {L"ini", L"icon"})
            for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(demo) / folder))
                std::filesystem::copy_file(file.path(), dir_.path() / folder / file.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }

    // Starts as the program does: the loader opens the main window and adds the categories.
    mainwindow::MainWindow& StartLikeTheProgram() {
        Close();
        EXPECT_TRUE(loading_.Create(Recording()));
        form_ = loading_.loadlb();
        EXPECT_TRUE(form_);
        return *form_;
    }

    startup::LoadingWindow loading_;
};

TEST_F(FirstPaintTest, TheDemoShowsEveryPictureOnItsFirstPaintAsASynchronousDecodeWould) {
    CopyDemo();
    picture::PictureCache::Shared().Clear();
    auto& form = StartLikeTheProgram();

    // What the first paint draws: rendered now, before any message is handled (a picture
    // that came late would only arrive through the message loop).
    std::vector<controls_test::Pixels> buttons;
    for (int i = 0; i < core::kButtonCount; ++i) buttons.push_back(Render(form.ShellA(i).hwnd()));
    const auto sidebar = Render(form.BL().ListWindow());
    const bool enginePicture = form.DTool().Image1().HasPicture();

    // The same buttons with each picture decoded here, on the window's thread.
    const auto entries = core::LaunchEntries(mainmod::RunText[static_cast<std::size_t>(
        form.ShownCategoryId() - core::kCategoryIdBase)]);
    int pictured = 0;
    for (int i = 0; i < core::kButtonCount; ++i) {
        auto& button = form.ShellA(i);
        const auto& entry = entries[static_cast<std::size_t>(i)];
        if (!entry || !button.IsVisible())
            continue;
        const auto file = mainmod::IconPath(entry->image);
        auto direct = file ? picture::Picture::Load(file->wstring(), button.ImageSide()) : std::nullopt;
        pictured += direct.has_value();
        button.SetPicture(std::move(direct));
        const auto expected = Render(button.hwnd());
        EXPECT_TRUE(expected.data == buttons[static_cast<std::size_t>(i)].data)
            << "button " << i << " (" << std::string(entry->caption.begin(), entry->caption.end()) << ")";
    }
    EXPECT_GT(pictured, 5) << "the demo's first category shows pictures";

    // Nothing was left for later: the sidebar and the engine picture look the same once
    // every picture is in.
    ASSERT_TRUE(testing_support::SettlePictures());
    EXPECT_TRUE(Render(form.BL().ListWindow()).data == sidebar.data) << "the sidebar's pictures were all drawn";
    EXPECT_TRUE(enginePicture) << "the engine picture was drawn";
    EXPECT_EQ(form.DTool().Image1().HasPicture(), enginePicture);
    loading_.Unload();
}

}  // namespace
