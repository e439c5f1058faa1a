#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ListFixtures.h"
#include "picture/Picture.h"

namespace {

// The 48 x 48 pixels, row by row, of what `draw` leaves on white.
template <typename Draw>
std::vector<COLORREF> DrawnOnWhite(Draw draw) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 48, 48);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT box{0, 0, 48, 48};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

using listedit::AdoptPicture;
using testing_support::TempDir;

TEST(Pictures, PickedPicturesEndUpInTheIconFolderUnderAStorableName) {
    struct Case {
        const wchar_t* picked;    // under the temporary folder
        const wchar_t* expected;  // name in the icon folder
        bool copied;
    };
    const Case cases[] = {
        {L"icon/own.ico", L"own.ico", false},
        {L"elsewhere/new.ico", L"new.ico", true},
        {L"elsewhere/same.ico", L"same.ico", false},       // the icon folder has it already
        {L"elsewhere/clash.ico", L"clash (2).ico", true},  // a different picture has the name
        {L"elsewhere/a=b.ico", L"a_b.ico", true},          // "=" would end a run line's value
        {L"elsewhere/한.ico", L"picture.ico", true},       // not in the ANSI code page
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write(L"icon/own.ico", "own");
        dir.Write(L"icon/same.ico", "same");
        dir.Write(L"icon/clash.ico", "old");
        const std::string content = c.copied ? "picked picture" : "same";
        if (std::wstring(c.picked) != L"icon/own.ico") dir.Write(c.picked, content);
        const auto before = listedit_test::Snapshot(dir / L"icon");

        const auto name = AdoptPicture(dir / c.picked, dir / L"icon");
        ASSERT_TRUE(name) << std::filesystem::path(c.picked).string();
        EXPECT_EQ(*name, c.expected);
        const auto after = listedit_test::Snapshot(dir / L"icon");
        EXPECT_EQ(after.size(), before.size() + (c.copied ? 1 : 0));
        if (c.copied) {
            EXPECT_EQ(dir.Read(std::wstring(L"icon/") + c.expected), content);
        }
        EXPECT_EQ(dir.Read(L"icon/clash.ico"), "old");  // never overwritten
    }
}

TEST(Pictures, AMissingIconFolderIsCreated) {
    TempDir dir;
    dir.Write(L"pics/p.ico", "p");
    EXPECT_EQ(AdoptPicture(dir / L"pics/p.ico", dir / L"icon"), L"p.ico");
    EXPECT_EQ(dir.Read(L"icon/p.ico"), "p");
    EXPECT_FALSE(AdoptPicture(dir / L"pics/missing.ico", dir / L"icon"));
}

TEST(Pictures, PreviewLoadsWhatThePictureLoaderReads) {
    TempDir dir;
    dir.Write(L"text.ico", "not a picture");
    listedit::Picture picture;
    EXPECT_FALSE(picture.Load(dir / L"text.ico"));
    EXPECT_FALSE(picture.Load(dir / L"missing.ico"));
    EXPECT_TRUE(picture.Empty());
    for (const wchar_t* file : {L"icon/notepad.ico", L"ini/google.gif"}) {
        ASSERT_TRUE(picture.Load(listedit_test::DemoFolder() / file)) << std::filesystem::path(file).string();

        // Drawn on white, the picture leaves something not white.
        const auto pixels = DrawnOnWhite([&](HDC dc) { picture.Draw(dc, RECT{0, 0, 48, 48}, 32); });
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 48 + x)]; };
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) { return c != RGB(255, 255, 255); }), 0);
        // Never beyond the 32 pixels asked for: the border of the box stays white.
        for (int i = 0; i < 48; ++i) {
            EXPECT_EQ(at(i, 2), RGB(255, 255, 255));
            EXPECT_EQ(at(45, i), RGB(255, 255, 255));
        }
    }
}

// The preview is the shell's decoder and drawing: the same pixels for every kind of
// picture the shell reads (PNG among them), and nothing for a file the shell cannot show.
TEST(Pictures, ThePreviewShowsExactlyWhatTheShellShows) {
    const auto fixtures = listedit_test::BuildPath(QESH_PICTURE_FIXTURES);
    const std::vector<COLORREF> white(48 * 48, RGB(255, 255, 255));
    for (const wchar_t* file : {L"half-white-green.png", L"multi-size.ico", L"blue-square.gif", L"grey-32x16.jpg",
                                L"red-20x10.bmp"}) {
        const auto path = fixtures / file;
        listedit::Picture preview;
        ASSERT_TRUE(preview.Load(path)) << path.string();
        const auto shell = picture::Picture::Load(path.wstring(), 256);
        ASSERT_TRUE(shell) << path.string();
        const auto previewed = DrawnOnWhite([&](HDC dc) { preview.Draw(dc, RECT{0, 0, 48, 48}, 32); });
        EXPECT_NE(previewed, white) << path.string();
        // The 32-pixel square in the middle of the box, as the shell draws into it.
        EXPECT_EQ(previewed, DrawnOnWhite([&](HDC dc) { shell->Draw(dc, RECT{8, 8, 40, 40}); })) << path.string();
    }
}

}  // namespace
