// The accessible object our controls hand to screen readers: the standard object of the
// window with the control's own name, description, role, state and rows in front, read
// in-process through AccessibleObjectFromWindow as a screen reader's client would.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccessibleTestSupport.h"
#include "WindowTestSupport.h"
#include "window/Accessible.h"
#include "widgets/Sidebar.h"

namespace {

using testing_support::HostWindow;

// An owner-drawn BUTTON that answers WM_GETOBJECT through AnswerGetObject, with itself as the
// AccessibleSource. Its public fields are read straight back by the overrides at each call, so a
// test can change them after fetching the object and expect the object to report the new values.
class SpeakingButton : public controls::Window, public controls::AccessibleSource {
  public:
    bool Create(HWND parent) {
        // The caption "记事本" is the name the tests expect, since no name override is given here;
        // control id 100 and the 80×60 box do not matter to the tests.
        return Window::Create({Standard(L"BUTTON"), 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, L"记事本",
                               {0, 0, 80, 60}, parent, 100});
    }
    std::wstring description = L"编辑纯文本";
    std::vector<std::wstring> rows;
    // While false, AccessibleChildCount returns nullopt instead of a count, even when rows is
    // filled; RowsAsChildren sets it before fetching the object.
    bool listRows = false;

    std::optional<std::wstring> AccessibleDescription() const override { return description; }
    std::optional<long> AccessibleRole() const override { return ROLE_SYSTEM_PUSHBUTTON; }
    // Drops the unavailable and focused bits from the standard state and sets them again from the
    // window itself. After EnableWindow(FALSE) the state reads unavailable and not focused; after
    // re-enabling and SetFocus it reads focused.
    long AccessibleState(long standard) const override {
        return (standard & ~(STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED)) |
               (IsWindowEnabled(hwnd()) ? 0 : STATE_SYSTEM_UNAVAILABLE) |
               (GetFocus() == hwnd() ? STATE_SYSTEM_FOCUSED : 0);
    }
    std::optional<long> AccessibleChildCount() const override {
        return listRows ? std::optional<long>(static_cast<long>(rows.size())) : std::nullopt;
    }
    // Child ids are 1-based: child 3 maps to rows[2]; at() throws for id 0 or ids past the end.
    std::wstring AccessibleChildName(long child) const override { return rows.at(static_cast<std::size_t>(child - 1)); }
    // Child 1 plays a header as a grouping, every other child a list item.
    long AccessibleChildRole(long child) const override {
        return child == 1 ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_LISTITEM;
    }
    // Only child 2 is selected, which RowsAsChildren checks as the whole state.
    long AccessibleChildState(long child) const override { return child == 2 ? STATE_SYSTEM_SELECTED : 0; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A zero answer means AnswerGetObject gave none, so the message falls through to
        // Window::HandleMessage.
        if (message == WM_GETOBJECT)
            if (const LRESULT answer = controls::AnswerGetObject(hwnd(), *this, wParam, lParam)) return answer;
        return Window::HandleMessage(message, wParam, lParam);
    }
};

// Wraps a child id in the VARIANT that the raw IAccessible calls below take.
VARIANT Child(long id) { return testing_support::AccChild(id); }
using testing_support::Hear;
using testing_support::Heard;

// Each test gets its own COM apartment, host and SpeakingButton. acc holds at most one reference;
// it is released when Object is called again and in TearDown before CoUninitialize, while COM is
// still initialised.
class AccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(button.Create(host.hwnd()));
    }
    void TearDown() override {
        if (acc) acc->Release();
        CoUninitialize();
    }
    // Returns the client object of hwnd, or nullptr with a failed expectation. The fixture owns
    // the reference, so callers must not Release it.
    IAccessible* Object(HWND hwnd) {
        if (acc) acc->Release();
        acc = nullptr;
        // IID by __uuidof: MinGW's oleacc import library also exports IID_IAccessible
        // as data, and a plain reference to it can link to the import thunk instead.
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&acc)),
                  S_OK);
        return acc;
    }

    HostWindow host;
    SpeakingButton button;
    IAccessible* acc = nullptr;
};

TEST_F(AccessibleTest, NameDescriptionRoleAndStateOfTheControl) {
    ASSERT_NE(Object(button.hwnd()), nullptr);
    Heard h = Hear(acc, CHILDID_SELF);
    EXPECT_EQ(h.hr, S_OK);
    EXPECT_EQ(h.name, L"记事本");  // the standard name: the window text
    EXPECT_EQ(h.description, L"编辑纯文本");
    EXPECT_EQ(h.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(h.state & STATE_SYSTEM_UNAVAILABLE, 0);

    // The object asks the control at every call: later changes are heard.
    SetFocus(button.hwnd());
    // Name, description and enabled state change after the object was fetched; the same acc must
    // report each of them.
    SetWindowTextW(button.hwnd(), L"命令行");
    button.description.clear();
    EnableWindow(button.hwnd(), FALSE);
    h = Hear(acc, CHILDID_SELF);
    EXPECT_EQ(h.name, L"命令行");
    EXPECT_EQ(h.description, L"");
    EXPECT_NE(h.state & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(h.state & STATE_SYSTEM_FOCUSED, 0);  // a disabled window lost the focus
    EnableWindow(button.hwnd(), TRUE);
    // Focus is set again because re-enabling alone does not give it back after the disabled window
    // lost it.
    SetFocus(button.hwnd());
    EXPECT_NE(Hear(acc, CHILDID_SELF).state & STATE_SYSTEM_FOCUSED, 0);
}

TEST_F(AccessibleTest, RowsAsChildren) {
    // Three rows with listRows set: child 1 is a grouping, child 2 a selected list item, child 3 a
    // plain item.
    button.rows = {L"主边栏", L"常用工具", L"系统管理"};
    button.listRows = true;
    ASSERT_NE(Object(button.hwnd()), nullptr);
    long count = -1;
    ASSERT_EQ(acc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    const Heard header = Hear(acc, 1), tool = Hear(acc, 2), last = Hear(acc, 3);
    EXPECT_EQ(header.name, L"主边栏");
    EXPECT_EQ(header.role, ROLE_SYSTEM_GROUPING);
    EXPECT_EQ(tool.name, L"常用工具");
    EXPECT_EQ(tool.role, ROLE_SYSTEM_LISTITEM);
    EXPECT_EQ(tool.state, STATE_SYSTEM_SELECTED);
    EXPECT_EQ(last.name, L"系统管理");
    BSTR name = nullptr;
    // Child 4 is one past the three rows, so the object refuses it with E_INVALIDARG.
    EXPECT_EQ(acc->get_accName(Child(4), &name), E_INVALIDARG);
    // element starts as a non-null dummy so the test sees get_accChild write nullptr; rows are
    // simple elements with no IDispatch of their own, reported with S_FALSE.
    IDispatch* element = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(acc->get_accChild(Child(2), &element), S_FALSE);
    EXPECT_EQ(element, nullptr);
}

TEST_F(AccessibleTest, OtherObjectsAndAGoneControlGetTheStandardAnswers) {
    ASSERT_NE(Object(button.hwnd()), nullptr);
    // The window object (frame) is not ours.
    IAccessible* window = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(button.hwnd(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&window)),
              S_OK);
    BSTR description = nullptr;
    window->get_accDescription(Child(CHILDID_SELF), &description);
    // The frame's description may be null; the check only requires it is not the control's own
    // description.
    EXPECT_TRUE(!description || std::wstring(description) != L"编辑纯文本");
    SysFreeString(description);
    window->Release();
    VARIANT role;
    // A screen reader may hold the object after the control is gone.
    DestroyWindow(button.hwnd());
    VariantInit(&role);
    // The held acc must not still claim the pushbutton role once the window is gone; a failed call
    // or another role both pass.
    const HRESULT hr = acc->get_accRole(Child(CHILDID_SELF), &role);
    EXPECT_FALSE(SUCCEEDED(hr) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_PUSHBUTTON);
}

// --- the sidebar ----------------------------------------------------------------------

using controls::Sidebar;
using controls::SidebarTool;
using testing_support::AccessibleOf;

// The main window's design: one band, three child bands, the fixed entries, and the
// categories the loader adds to "类别".
void BuildSidebar(Sidebar& sidebar, const std::vector<std::wstring>& categories) {
    // The list gets one band header, three child-band headers, the categories and three fixed
    // entries: n + 7 rows, so 10 rows for three categories and 37 for thirty.
    auto& band = sidebar.AddBand(L"主边栏", L"主边栏");
    auto& kinds = band.AddChildBand(L"类别", L"类别");
    for (std::size_t k = 0; k < categories.size(); ++k) {
        SidebarTool& tool = kinds.AddTool(1, L"tBold");
        // Category tools get ids 10, 11, 12, and so on, in the order given.
        tool.SetId(10 + static_cast<int>(k));
        tool.SetCaption(categories[k]);
    }
    auto& edit = band.AddChildBand(L"编辑", L"编辑");
    edit.AddTool(0, L"tEdit").SetCaption(L"类别编辑");
    edit.AddTool(0, L"tEdit").SetCaption(L"列表编辑");
    band.AddChildBand(L"设定", L"设定").AddTool(0, L"tSettings").SetCaption(L"程序设定");
}

class SidebarAccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(host.Create());
    }
    void TearDown() override { CoUninitialize(); }
    // i counts from 0 within the child band named by child, under the band "主边栏".
    SidebarTool& Tool(const wchar_t* child, std::size_t i) {
        return sidebar.Band(L"主边栏")->ChildBand(child)->Tool(i);
    }

    testing_support::HostWindow host;
    // Declared before sidebar, so it is built before being handed to the sidebar's constructor and
    // destroyed after the sidebar.
    picture::Pipeline pictures;
    Sidebar sidebar{pictures};
};

TEST_F(SidebarAccessibleTest, RowsAreHeardByCaptionWithTheBandsAsGroupings) {
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, RECT{0, 0, 151, 441}));
    BuildSidebar(sidebar, {L"常用工具", L"网络工具", L"系统管理"});
    // Disables 网络工具 (row 4), whose expected state is then only UNAVAILABLE, without selectable or
    // focusable; the next line checks 列表编辑 (row 8).
    Tool(L"类别", 1).SetMember30(SidebarTool::kStateDisabled);
    Tool(L"编辑", 1).SetMember30(SidebarTool::kStateChecked);
    sidebar.Select(&Tool(L"类别", 0));
    SetFocus(sidebar.ListWindow());

    AccessibleOf list(sidebar.ListWindow());
    ASSERT_TRUE(list);
    const Heard self = list.Self();
    EXPECT_EQ(self.name, L"主边栏");
    EXPECT_EQ(self.role, ROLE_SYSTEM_LIST);
    EXPECT_NE(self.state & STATE_SYSTEM_FOCUSED, 0);
    ASSERT_EQ(list.ChildCount(), 10);

    // Every enabled item carries these two bits; group headers have state 0.
    constexpr long kSelectable = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    struct Row {
        long child;
        const wchar_t* name;
        long role;
        long state;
    };
    const Row rows[] = {
        {1, L"主边栏", ROLE_SYSTEM_GROUPING, 0},
        {2, L"类别", ROLE_SYSTEM_GROUPING, 0},
        {3, L"常用工具", ROLE_SYSTEM_LISTITEM, kSelectable | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
        {4, L"网络工具", ROLE_SYSTEM_LISTITEM, STATE_SYSTEM_UNAVAILABLE},
        {5, L"系统管理", ROLE_SYSTEM_LISTITEM, kSelectable},
        {6, L"编辑", ROLE_SYSTEM_GROUPING, 0},
        {7, L"类别编辑", ROLE_SYSTEM_LISTITEM, kSelectable},
        {8, L"列表编辑", ROLE_SYSTEM_LISTITEM, kSelectable | STATE_SYSTEM_CHECKED},
        {9, L"设定", ROLE_SYSTEM_GROUPING, 0},
        {10, L"程序设定", ROLE_SYSTEM_LISTITEM, kSelectable},
    };
    for (const Row& row : rows) {
        const Heard h = list.Child(row.child);
        EXPECT_EQ(h.hr, S_OK) << row.child;
        EXPECT_EQ(h.name, row.name) << row.child;
        EXPECT_EQ(h.role, row.role) << row.child;
        EXPECT_EQ(h.state, row.state) << row.child;
    }
    // Child 11 is one past the ten rows.
    EXPECT_EQ(list.Child(11).hr, E_INVALIDARG);

    // Asked again, the object tells what changed since: the selection, the focus, a caption.
    sidebar.Select(&Tool(L"设定", 0));
    SetFocus(host.hwnd());
    Tool(L"类别", 2).SetCaption(L"系统工具");
    EXPECT_EQ(list.Child(3).state, kSelectable);
    EXPECT_EQ(list.Child(10).state, kSelectable | STATE_SYSTEM_SELECTED);
    EXPECT_EQ(list.Child(5).name, L"系统工具");
    EXPECT_EQ(list.Self().state & STATE_SYSTEM_FOCUSED, 0);
    // The rows' item data stay keys the sidebar looks up, never addresses.
    for (int row = 0; row < 10; ++row) {
        const LRESULT data = SendMessageW(sidebar.ListWindow(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
        // Each of the ten rows must hold item data from 1 to 64.
        EXPECT_GT(data, 0);
        EXPECT_LE(data, 64) << "row " << row;
    }
}

TEST_F(SidebarAccessibleTest, RowsScrolledOutOfViewAreOffScreen) {
    // 120 pixels show the band header, the child header and two category rows.
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, RECT{0, 0, 151, 120}));
    std::vector<std::wstring> categories;
    for (int k = 1; k <= 30; ++k) categories.push_back(L"分类" + std::to_wstring(k));
    BuildSidebar(sidebar, categories);
    AccessibleOf list(sidebar.ListWindow());
    ASSERT_TRUE(list);
    constexpr long kHidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    struct Case {
        long child;
        const wchar_t* name;
        bool hidden;
    };
    // Rows 1 and 3 fit in the 120 pixels; row 20 is 分类18 (3 + 17) and row 37 is 程序设定, both below
    // the view. Any bit of kHidden counts as hidden.
    const Case top[] = {{1, L"主边栏", false}, {3, L"分类1", false}, {20, L"分类18", true}, {37, L"程序设定", true}};
    for (const Case& c : top) {
        const Heard h = list.Child(c.child);
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ((h.state & kHidden) != 0, c.hidden) << c.child;
    }
    // Scrolled to the end, the last rows show and the first are gone.
    sidebar.Select(&Tool(L"设定", 0));
    const Case end[] = {{1, L"主边栏", true}, {3, L"分类1", true}, {37, L"程序设定", false}};
    for (const Case& c : end) {
        const Heard h = list.Child(c.child);
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ((h.state & kHidden) != 0, c.hidden) << c.child;
    }
    EXPECT_NE(list.Child(37).state & STATE_SYSTEM_SELECTED, 0);
}

TEST_F(SidebarAccessibleTest, AGoneSidebarLeavesTheStandardAnswers) {
    ASSERT_TRUE(sidebar.Create(host.hwnd(), 10, RECT{0, 0, 151, 441}));
    BuildSidebar(sidebar, {L"常用工具"});
    AccessibleOf list(sidebar.ListWindow());
    ASSERT_TRUE(list);
    EXPECT_EQ(list.Child(1).role, ROLE_SYSTEM_GROUPING);
    // After the sidebar window is destroyed, the held object must no longer report row 1 as a
    // grouping.
    DestroyWindow(sidebar.hwnd());
    const Heard h = list.Child(1);
    EXPECT_NE(h.role, ROLE_SYSTEM_GROUPING);
}

}  // namespace
