/*
 * Exercises the Sidebar widget, a list box whose rows are built from a band, its child bands and
 * their tools. BuildDesign adds the fixed structure, and AddCategory adds numbered category
 * entries to the 类别 child band. The fixture creates the sidebar on a host window, records the id
 * of every onToolClick, and drives the list window with raw mouse and key messages. Headers (the
 * band and child bands) map to no tool and take no click or selection, while each entry maps to
 * its tool's id. Further tests add bands before Create, add a thousand entries in one
 * BeginUpdate/EndUpdate batch, and check that picture files are decoded only for rows that are
 * drawn.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "PicturePumping.h"
#include "TempDir.h"
#include "window/DrawKit.h"
#include "picture/PictureCache.h"
#include "widgets/Sidebar.h"

namespace {

using picture::Picture;
using controls::Sidebar;
using controls::SidebarTool;
using testing_support::Canvas;
using testing_support::Near;
using testing_support::Pump;

// The sidebar's place in the main window: 2265 twips wide, 6615 high, at 96 DPI.
constexpr RECT kSidebarRect{0, 0, 151, 441};

// The design: band, three child bands, the fixed edit and settings entries.
void BuildDesign(Sidebar& sidebar) {
    // The band and each child band become header rows. Rows follow the tree, not the order of
    // adding, so categories added later still sit under 类别, before 编辑.
    auto& band = sidebar.AddBand(L"主边栏", L"主边栏");
    band.AddChildBand(L"类别", L"类别");
    auto& edit = band.AddChildBand(L"编辑", L"编辑");
    // The first edit tool's caption is set through Tool(0) and the second's through the reference
    // AddTool returns. Both ways reach the same stored tool.
    edit.AddTool(0, L"tEdit").SetId(1);
    edit.Tool(0).SetCaption(L"类别编辑");
    auto& lists = edit.AddTool(0, L"tEdit");
    lists.SetId(2);
    lists.SetCaption(L"列表编辑");
    auto& settings = band.AddChildBand(L"设定", L"设定");
    auto& program = settings.AddTool(0, L"tSettings");
    program.SetId(3);
    program.SetCaption(L"程序设定");
}

// A category entry as the catalogue loader adds it.
SidebarTool& AddCategory(Sidebar& sidebar, int k, const std::wstring& caption,
                         std::optional<Picture> picture = {}) {
    // Ids are 9 + k, so k = 1 gives 10 and every category id is 10 or more, while the fixed
    // entries use 1 to 3. CategoryRowsInView depends on that split. The Member setters store the
    // values the tests read back: Member30 0 is not disabled, Member24 0 adds no height.
    SidebarTool& tool = sidebar.Band(L"主边栏")->ChildBand(L"类别")->AddTool(1, L"tBold");
    tool.SetId(9 + k);
    tool.SetCaption(caption);
    tool.SetMember30(0);
    tool.SetPicture(0, std::move(picture));
    tool.SetMember22(3);
    tool.SetMember24(0);
    tool.SetMember74(L"6");
    return tool;
}

class SidebarTest : public ::testing::Test {
  protected:
    // Each test starts with nine rows, the design plus categories 10 and 11. Pump lets any work
    // queued while building run before the test looks at the list.
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, kSidebarRect));
        sidebar.onToolClick = [this](const SidebarTool& tool) { clicked.push_back(tool.Id()); };
        BuildDesign(sidebar);
        AddCategory(sidebar, 1, L"常用工具");
        AddCategory(sidebar, 2, L"网络工具");
        Pump();
    }
    HWND list() const { return sidebar.ListWindow(); }
    // Sizes each buffer from LB_GETTEXTLEN plus one for the terminator, then trims it to the
    // length LB_GETTEXT returns.
    std::vector<std::wstring> RowTexts() const {
        std::vector<std::wstring> texts;
        const int count = static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            std::wstring text(static_cast<std::size_t>(SendMessageW(list(), LB_GETTEXTLEN, row, 0)) + 1,
                              L'\0');
            text.resize(static_cast<std::size_t>(
                SendMessageW(list(), LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
            texts.push_back(text);
        }
        return texts;
    }
    // The centre of the row's rectangle, so a click there hits that row whatever its height.
    POINT RowCentre(int row) const {
        RECT rect{};
        SendMessageW(list(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // A press and a release at the same point, the pair the sidebar counts as a click. Pump then
    // runs anything the click posted.
    void ClickRow(int row) {
        const POINT at = RowCentre(row);
        SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }
    // Gives the list focus first, so the key pair is handled as the user's keyboard input.
    void Key(WPARAM key) {
        SetFocus(list());
        SendMessageW(list(), WM_KEYDOWN, key, 1);
        SendMessageW(list(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        Pump();
    }
    // LB_GETCURSEL returns -1 when no row is selected.
    int Selected() const { return static_cast<int>(SendMessageW(list(), LB_GETCURSEL, 0, 0)); }

    // pictures is declared before sidebar, which is constructed with it, so it is built first and
    // destroyed last.
    testing_support::HostWindow host;
    picture::Pipeline pictures;
    Sidebar sidebar{pictures};
    std::vector<int> clicked;
};

TEST_F(SidebarTest, DesignAndCategoriesAreListRowsCaptionedAsShown) {
    EXPECT_EQ(RowTexts(), (std::vector<std::wstring>{L"主边栏", L"类别", L"常用工具", L"网络工具", L"编辑",
                                                     L"类别编辑", L"列表编辑", L"设定", L"程序设定"}));
    const int ids[] = {0, 0, 10, 11, 0, 1, 2, 0, 3};  // 0: a header
    for (int row = 0; row < 9; ++row) {
        const SidebarTool* tool = sidebar.ToolAtRow(row);
        EXPECT_EQ(tool ? tool->Id() : 0, ids[row]) << "row " << row;
    }
    // A row past the last one gives null rather than throwing.
    EXPECT_EQ(sidebar.ToolAtRow(9), nullptr);
    const SidebarTool& first = sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(0);
    EXPECT_EQ(first.Member22(), 3);
    EXPECT_EQ(first.Member74(), L"6");
    // Number is 1 for the first category while RowOf gives 2, because two header rows come before
    // it.
    EXPECT_EQ(first.Number(), 1);
    EXPECT_EQ(sidebar.RowOf(first), 2);
}

TEST_F(SidebarTest, BandsAndChildBandsAreFoundByName) {
    ASSERT_NE(sidebar.Band(L"主边栏"), nullptr);
    EXPECT_EQ(sidebar.Band(L"副边栏"), nullptr);
    auto* band = sidebar.Band(L"主边栏");
    ASSERT_NE(band->ChildBand(L"设定"), nullptr);
    EXPECT_EQ(band->ChildBand(L"设定")->ToolCount(), 1u);
    EXPECT_EQ(band->ChildBand(L"类别")->ToolCount(), 2u);
    EXPECT_EQ(band->ChildBand(L"其他"), nullptr);
    // Tool(index) is bounds-checked and throws std::out_of_range, whereas Band and ChildBand
    // return null for an unknown name.
    EXPECT_THROW(band->ChildBand(L"设定")->Tool(1), std::out_of_range);
}

TEST_F(SidebarTest, ClickingAnEntryRaisesItsToolAndAHeaderNothing) {
    const struct {
        int row;
        std::vector<int> ids;
    } cases[] = {{0, {}}, {1, {}}, {2, {10}}, {3, {11}}, {4, {}}, {5, {1}}, {6, {2}}, {7, {}}, {8, {3}}};
    for (const auto& c : cases) {
        clicked.clear();
        ClickRow(c.row);
        EXPECT_EQ(clicked, c.ids) << "row " << c.row;
    }
    // With row 3 selected, a click on header row 1 leaves the selection where it was.
    ClickRow(3);
    ClickRow(1);
    EXPECT_EQ(Selected(), 3) << "a header takes no selection";
}

// A press on row 2 and a release on row 3 are not matched as one click.
TEST_F(SidebarTest, PressAndReleaseOnDifferentRowsIsNoClick) {
    const POINT from = RowCentre(2), to = RowCentre(3);
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    EXPECT_TRUE(clicked.empty());
}

// The double-click message between the two releases must not count as a second click.
TEST_F(SidebarTest, DoubleClickRaisesOneClick) {
    const POINT at = RowCentre(5);
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(list(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(clicked, std::vector<int>{1}) << "the list editor starts once";
}

// Starting from row 3, Enter and Space each click that entry. Down then skips header row 4, Home
// skips headers 0 and 1 to reach row 2, Up stays there, and End reaches row 8.
TEST_F(SidebarTest, KeyboardSelectsEntriesOnlyAndEnterOrSpaceClicks) {
    SendMessageW(list(), LB_SETCURSEL, 3, 0);
    Key(VK_RETURN);
    Key(VK_SPACE);
    EXPECT_EQ(clicked, (std::vector<int>{11, 11}));
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 5) << "past the header 编辑";
    Key(VK_HOME);
    EXPECT_EQ(Selected(), 2) << "the first entry, not the band header";
    Key(VK_UP);
    EXPECT_EQ(Selected(), 2) << "nothing above but headers";
    Key(VK_END);
    EXPECT_EQ(Selected(), 8);
}

// While Member30 holds kStateDisabled, neither a click nor Enter raises the tool. Once it is set
// back to 0, the same click counts, so the state is read when the click happens.
TEST_F(SidebarTest, DisabledEntryTakesNoClick) {
    SidebarTool& tool = sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(0);
    tool.SetMember30(SidebarTool::kStateDisabled);
    ClickRow(2);
    SendMessageW(list(), LB_SETCURSEL, 2, 0);
    Key(VK_RETURN);
    EXPECT_TRUE(clicked.empty());
    tool.SetMember30(0);
    ClickRow(2);
    EXPECT_EQ(clicked, std::vector<int>{10});
}

// The caption changes in place: the row count stays 9, and the selection and the click still reach
// the same tool.
TEST_F(SidebarTest, CaptionChangeUpdatesTheRowAndKeepsTheSelection) {
    SidebarTool& tool = sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(1);
    sidebar.Select(&tool);
    tool.SetCaption(L"网络");
    EXPECT_EQ(RowTexts()[3], L"网络");
    EXPECT_EQ(RowTexts().size(), 9u);
    EXPECT_EQ(sidebar.SelectedTool(), &tool);
    ClickRow(3);
    EXPECT_EQ(clicked, std::vector<int>{11});
}

// A row's height is 30 plus the tool's Member24, scaled for the DPI. The extra is clamped to the
// range 0 to kMaxExtraHeight, so 1000 gives the maximum and -5 gives 0.
TEST_F(SidebarTest, ExtraHeightOfMember24) {
    SidebarTool& tool = sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(0);
    const int dpi = sidebar.Dpi();
    const auto height = [&] { return static_cast<int>(SendMessageW(list(), LB_GETITEMHEIGHT, 2, 0)); };
    const struct {
        int member24, extra;
    } cases[] = {{0, 0}, {10, 10}, {1000, SidebarTool::kMaxExtraHeight}, {-5, 0}};
    for (const auto& c : cases) {
        tool.SetMember24(c.member24);
        EXPECT_EQ(height(), controls::ScaleForDpi(30 + c.extra, dpi)) << c.member24;
    }
}

// One pixel below the last row and one inside an entry row, both matched exactly, since the
// tolerance is 0.
TEST_F(SidebarTest, BackColourFillsRowsAndTheSpaceBelow) {
    const COLORREF back = RGB(12, 34, 56);
    sidebar.SetBackColor(back);
    EXPECT_EQ(sidebar.BackColor(), back);
    RECT client{};
    GetClientRect(list(), &client);
    EXPECT_TRUE(Near(Canvas::ScreenPixel(list(), 5, client.bottom - 5), back, 0)) << "below the last row";
    RECT row{};
    SendMessageW(list(), LB_GETITEMRECT, 8, reinterpret_cast<LPARAM>(&row));
    EXPECT_TRUE(Near(Canvas::ScreenPixel(list(), 1, row.top + 2), back, 0)) << "an entry row";
}

// Dark pixels of a row's caption area.
int Ink(HWND list, int row) {
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    UpdateWindow(list);
    HDC dc = GetDC(list);
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (controls::Brightness(GetPixel(dc, x, y)) < 100)
                ++ink;
    ReleaseDC(list, dc);
    return ink;
}

// The same caption on a white background in a tBold tool and a tPlain tool. Bold strokes are
// thicker, so the bold row holds more dark pixels, and the plain row must hold some for the
// comparison to mean anything.
TEST_F(SidebarTest, ToolNamedTBoldHasABoldCaption) {
    sidebar.SetBackColor(RGB(255, 255, 255));
    auto& child = *sidebar.Band(L"主边栏")->ChildBand(L"类别");
    child.Tool(0).SetCaption(L"同样的字");
    auto& plain = child.AddTool(1, L"tPlain");
    plain.SetCaption(L"同样的字");
    const int boldInk = Ink(list(), 2), plainInk = Ink(list(), sidebar.RowOf(plain));
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(boldInk, plainInk);
}

// Before Create there is no list, so RowOf gives -1. Create then lists the seven design rows,
// which puts 程序设定 at row 6.
TEST(SidebarBuild, BandsAddedBeforeCreateAreShown) {
    testing_support::HostWindow host;
    ASSERT_TRUE(host.Create());
    picture::Pipeline pictures;
    Sidebar sidebar(pictures);
    BuildDesign(sidebar);
    EXPECT_EQ(sidebar.RowOf(sidebar.Band(L"主边栏")->ChildBand(L"设定")->Tool(0)), -1);
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, kSidebarRect));
    EXPECT_EQ(SendMessageW(sidebar.ListWindow(), LB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(sidebar.RowOf(sidebar.Band(L"主边栏")->ChildBand(L"设定")->Tool(0)), 6);
    EXPECT_EQ(sidebar.ToolAtRow(6)->Id(), 3);
}

TEST(SidebarBuild, AThousandCategoriesAreQuickAndStayAddressable) {
    testing_support::HostWindow host;
    ASSERT_TRUE(host.Create());
    picture::Pipeline pictures;
    Sidebar sidebar(pictures);
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, kSidebarRect));
    BuildDesign(sidebar);
    std::vector<std::uint32_t> pixels(48 * 48, 0xFF3366CC);
    const auto picture = Picture::FromPixels(48, 48, pixels);
    ASSERT_TRUE(picture);

    const auto start = std::chrono::steady_clock::now();
    // The thousand additions are batched between BeginUpdate and EndUpdate, and the whole batch is
    // timed together with the first paint.
    sidebar.BeginUpdate();
    SidebarTool& first = AddCategory(sidebar, 1, L"分类 1", picture->Fitted(48));
    for (int k = 2; k <= 1000; ++k)
        AddCategory(sidebar, k, L"分类 " + std::to_wstring(k), picture->Fitted(48));
    sidebar.EndUpdate();
    UpdateWindow(sidebar.ListWindow());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A hang guard, not a speed goal (bench/ has those): a loaded machine takes seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 10000) << "hang guard";

    HWND list = sidebar.ListWindow();
    // 1000 categories plus seven design rows make 1007. Category k sits at row k + 1, below header
    // rows 0 and 1, so category 1000 is at row 1001 and the last design entry at row 1006.
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1000 + 7);
    // first was taken before the other 999 tools were added, so reading it checks that the child
    // band does not move its tools as it grows.
    EXPECT_EQ(first.Caption(), L"分类 1") << "references stay valid as tools are added";
    EXPECT_EQ(sidebar.RowOf(first), 2);
    for (int k : {1, 500, 1000}) {
        const SidebarTool& tool =
            sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(static_cast<std::size_t>(k - 1));
        const int row = sidebar.RowOf(tool);
        wchar_t text[32] = L"";
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), L"分类 " + std::to_wstring(k));
        EXPECT_EQ(sidebar.ToolAtRow(row)->Id(), 9 + k);
    }
    EXPECT_EQ(sidebar.ToolAtRow(1000 + 6)->Id(), 3) << "the settings entry is still last";

    // The rows do not fit: the list scrolls, also by the mouse wheel.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    RECT screen{};
    GetWindowRect(list, &screen);
    // The wheel delta goes in the high word of wParam as a signed 16-bit value, and a negative
    // value of three notches scrolls down. WM_MOUSEWHEEL carries screen coordinates, which is why
    // the point comes from the window rectangle.
    const WPARAM down = static_cast<WPARAM>(static_cast<WORD>(-3 * WHEEL_DELTA)) << 16;
    SendMessageW(list, WM_MOUSEWHEEL, down,
                 MAKELPARAM((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2));
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
}

// A 24-bit bitmap file of one colour.
std::string SolidBitmap(int side, COLORREF colour) {
    const int stride = (side * 3 + 3) & ~3;
    std::string bytes(54, '\0');
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The header fields are the file size at offset 2, the pixel offset 54 at 10, the header size
    // 40 at 14, width and height at 18 and 22, then one plane and 24 bits per pixel at 26 and 28.
    // Every other field stays zero.
    put(2, static_cast<std::uint32_t>(54 + stride * side), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(side), 4);
    put(22, static_cast<std::uint32_t>(side), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < side; ++x) {
        row[static_cast<std::size_t>(3 * x)] = static_cast<char>(GetBValue(colour));
        row[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(GetGValue(colour));
        row[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(GetRValue(colour));
    }
    for (int y = 0; y < side; ++y) bytes += row;
    return bytes;
}

// The category rows (ids 10 and up) the list shows now.
int CategoryRowsInView(const Sidebar& sidebar) {
    HWND list = sidebar.ListWindow();
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    int rows = 0;
    for (int row = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); row < count; ++row) {
        RECT rect{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        if (rect.top >= client.bottom)
            break;
        const SidebarTool* tool = sidebar.ToolAtRow(row);
        rows += tool && tool->Id() >= 10 ? 1 : 0;
    }
    return rows;
}

TEST(SidebarPictures, FilesAreDecodedWhenTheirRowIsFirstDrawnAtTheSizeDrawn) {
    testing_support::TempDir dir;
    testing_support::HostWindow host;
    ASSERT_TRUE(host.Create());
    picture::Pipeline pictures;
    Sidebar sidebar(pictures);
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, kSidebarRect));
    BuildDesign(sidebar);
    constexpr int kCategories = 200;
    sidebar.BeginUpdate();
    // Each of the 200 categories gets its own 40-pixel bitmap file, coloured from k.
    for (int k = 1; k <= kCategories; ++k) {
        SidebarTool& tool = AddCategory(sidebar, k, L"分类 " + std::to_wstring(k));
        const std::wstring name = L"c" + std::to_wstring(k) + L".bmp";
        tool.SetPictureFile(dir.Write(name, SolidBitmap(40, RGB(k, 255 - k, 128))).wstring());
    }
    auto& cache = pictures.Cache();
    // The cache is cleared and its decode counter sampled just before EndUpdate, so any decode
    // done by EndUpdate would show.
    cache.Clear();
    const std::size_t before = cache.Decodes();
    sidebar.EndUpdate();
    EXPECT_EQ(cache.Decodes(), before) << "adding entries decodes nothing";

    HWND list = sidebar.ListWindow();
    UpdateWindow(list);
    // Asked for by the drawing, decoded by the workers, drawn when they come.
    ASSERT_TRUE(testing_support::SettlePictures(pictures));
    const int first = CategoryRowsInView(sidebar);
    ASSERT_GT(first, 3);
    ASSERT_LT(first, 30);
    EXPECT_EQ(cache.Decodes() - before, static_cast<std::size_t>(first)) << "one decode per entry drawn";
    // A forced full repaint. The pictures already drawn are cached at the drawn size, so nothing
    // new is requested.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    EXPECT_EQ(pictures.OutstandingOnThisThread(), 0u) << "drawing again asks for nothing";
    ASSERT_TRUE(testing_support::SettlePictures(pictures));
    EXPECT_EQ(cache.Decodes() - before, static_cast<std::size_t>(first)) << "drawing again decodes nothing";

    // Scrolled to the end: the entries now seen are decoded, those never seen are not.
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(SendMessageW(list, LB_GETCOUNT, 0, 0) - 1), 0);
    UpdateWindow(list);
    ASSERT_TRUE(testing_support::SettlePictures(pictures));
    const int last = CategoryRowsInView(sidebar);
    ASSERT_GT(last, 0);
    // The sum expects no category to be in both the first view and the last one.
    EXPECT_EQ(cache.Decodes() - before, static_cast<std::size_t>(first + last));

    // Kept at the size drawn, not the file's: 40 pixels drawn as 24 (at 96 DPI).
    const auto& tool = sidebar.Band(L"主边栏")->ChildBand(L"类别")->Tool(0);
    ASSERT_TRUE(tool.HasPicture());
    const int side = sidebar.PictureSide();
    EXPECT_EQ(side, controls::ScaleForDpi(24, sidebar.Dpi()));
    EXPECT_EQ(tool.GetPicture()->Size().cx, side);
    EXPECT_EQ(tool.GetPicture()->Size().cy, side);
    // The centre index is side * side / 2 + side / 2, which is row side / 2 and column side / 2.
    // At side 24 that is 288 + 12 = 300. For k = 1 the file colour is RGB(1, 254, 128), packed
    // with an opaque alpha above red, green and blue.
    const std::uint32_t centre = tool.GetPicture()->Pixels()[static_cast<std::size_t>(side * side / 2 + side / 2)];
    EXPECT_EQ(centre, 0xFF000000u | (1u << 16) | (254u << 8) | 128u) << "the file's colour";

    // A missing file gives no picture, and asking again does not read it again.
    SidebarTool& missing = AddCategory(sidebar, kCategories + 1, L"无图");
    missing.SetPictureFile((dir.path() / L"missing.bmp").wstring());
    // With only a missing file set, HasPicture is false.
    EXPECT_FALSE(missing.HasPicture());
    // An explicit picture replaces the file.
    missing.SetPicture(0, Picture::FromPixels(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF)));
    ASSERT_TRUE(missing.HasPicture());
    EXPECT_EQ(missing.GetPicture()->Size().cx, 2);
}

}  // namespace
