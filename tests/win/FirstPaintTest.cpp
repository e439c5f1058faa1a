// The start-up's first paint on the demo catalogue: the pictures are decoded by the
// workers, and the start-up waits for them within its budget, so the first paint shows
// every picture exactly as a decode on the window's thread would.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "WidgetsTestSupport.h"
#include "PicturePumping.h"
#include "core/ListText.h"
#include "core/StartArgument.h"
#include "catalogue/CatalogueFiles.h"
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
    mainwindow::MainWindow* StartLikeTheProgram() {
        Close();
        values_.progress = [](int, int, const std::wstring&) {};
        const bool created = loading_.Create(Inputs(), Recording());
        EXPECT_TRUE(created) << "error " << GetLastError();
        form_ = loading_.loadlb();
        return form_.get();
    }

    startup::LoadingWindow loading_;
};

TEST_F(FirstPaintTest, TheDemoShowsEveryPictureOnItsFirstPaintAsASynchronousDecodeWould) {
    CopyDemo();
    pictures_.Cache().Clear();
    ASSERT_TRUE(StartLikeTheProgram());
    auto& form = *form_;

    // What the first paint draws: rendered now, before any message is handled (a picture
    // that came late would only arrive through the message loop).
    std::vector<controls_test::Pixels> buttons;
    for (int i = 0; i < core::kButtonCount; ++i) buttons.push_back(Render(form.ShellA(i).hwnd()));
    // The category rows in view: each drew its picture on the first paint.
    const HWND list = form.BL().ListWindow();
    RECT client{};
    GetClientRect(list, &client);
    const auto* categories = form.BL().Band(L"主边栏")->ChildBand(L"类别");
    ASSERT_NE(categories, nullptr);
    int rowsInView = 0;
    for (std::size_t k = 0; k < categories->ToolCount(); ++k) {
        const auto& tool = categories->Tool(k);
        RECT row{};
        if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(form.BL().RowOf(tool)),
                         reinterpret_cast<LPARAM>(&row)) == LB_ERR ||
            row.top >= client.bottom || row.bottom <= 0)
            continue;
        ++rowsInView;
        EXPECT_FALSE(tool.PicturePending()) << "category " << k + 1;
        EXPECT_TRUE(tool.HasPicture()) << "category " << k + 1;
    }
    EXPECT_GT(rowsInView, 3);
    const bool enginePicture = form.DTool().Image1().HasPicture();

    // The same buttons with each picture decoded here, on the window's thread.
    const auto entries = core::LaunchEntries(
        form.Values().RunText[static_cast<std::size_t>(form.ShownCategoryId() - core::kCategoryIdBase)]);
    int pictured = 0;
    for (int i = 0; i < core::kButtonCount; ++i) {
        auto& button = form.ShellA(i);
        const auto& entry = entries[static_cast<std::size_t>(i)];
        if (!entry || !button.IsVisible())
            continue;
        const auto file = catalogue::IconPath(values_.programFolder, entry->image);
        auto direct = file ? picture::Picture::Load(file->wstring(), button.ImageSide()) : std::nullopt;
        pictured += direct.has_value();
        button.SetPicture(std::move(direct));
        const auto expected = Render(button.hwnd());
        EXPECT_TRUE(expected.data == buttons[static_cast<std::size_t>(i)].data)
            << "button " << i << " (" << std::string(entry->caption.begin(), entry->caption.end()) << ")";
    }
    EXPECT_GT(pictured, 5) << "the demo's first category shows pictures";

    // Nothing was left for later: the engine picture too was in.
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    EXPECT_TRUE(enginePicture) << "the engine picture was drawn";
    EXPECT_EQ(form.DTool().Image1().HasPicture(), enginePicture);
    loading_.Unload();
}

}  // namespace
