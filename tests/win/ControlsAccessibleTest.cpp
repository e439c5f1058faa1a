// The accessible object our controls hand to screen readers: the standard object of the
// window with the control's own name, description, role, state and rows in front, read
// in-process through AccessibleObjectFromWindow as a screen reader's client would.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/Accessible.h"

namespace {

using testing_support::HostWindow;

// Owner-drawn BUTTON child that fills in the AccessibleSource answers; the tests change its public
// fields and window between reads to show that every accessible call asks the control again.
class SpeakingButton : public controls::Window, public controls::AccessibleSource {
  public:
    bool Create(HWND parent) {
        return CreateStandard(L"BUTTON", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, L"记事本", 0, 0, 80,
                              60, parent, 100);
    }
    // Read by AccessibleDescription on every call, so clearing it makes the next read return an
    // empty description.
    std::wstring description = L"编辑纯文本";
    // Child names, where child id n reads rows[n - 1]; only exposed while listRows is true.
    std::vector<std::wstring> rows;
    bool listRows = false;

    std::optional<std::wstring> AccessibleDescription() const override { return description; }
    std::optional<long> AccessibleRole() const override { return ROLE_SYSTEM_PUSHBUTTON; }
    // Takes the standard state, clears the unavailable and focused bits, then sets them again from
    // the live window. For example, a disabled window without focus keeps its other standard bits
    // and gains only STATE_SYSTEM_UNAVAILABLE.
    long AccessibleState(long standard) const override {
        return (standard & ~(STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED)) |
               (IsWindowEnabled(hwnd()) ? 0 : STATE_SYSTEM_UNAVAILABLE) |
               (GetFocus() == hwnd() ? STATE_SYSTEM_FOCUSED : 0);
    }
    // With listRows false this returns nullopt, so the control gives no child count of its own.
    std::optional<long> AccessibleChildCount() const override {
        return listRows ? std::optional<long>(static_cast<long>(rows.size())) : std::nullopt;
    }
    // Child ids start at 1, so child 1 is rows[0]; at() throws std::out_of_range for an index past
    // the end of rows.
    std::wstring AccessibleChildName(long child) const override { return rows.at(static_cast<std::size_t>(child - 1)); }
    // Child 1 reads as a group header and every other row as a list item.
    long AccessibleChildRole(long child) const override {
        return child == 1 ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_LISTITEM;
    }
    // Only child 2 is marked selected; every other row has state 0.
    long AccessibleChildState(long child) const override { return child == 2 ? STATE_SYSTEM_SELECTED : 0; }

  protected:
    // WM_GETOBJECT goes to AnswerGetObject first, and its result is used only when nonzero. A zero
    // answer falls through to the base handler.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETOBJECT)
            if (const LRESULT answer = controls::AnswerGetObject(hwnd(), *this, wParam, lParam)) return answer;
        return Window::HandleMessage(message, wParam, lParam);
    }
};

// IAccessible getters take the element as a VT_I4 VARIANT; CHILDID_SELF (0) names the object
// itself, and 1..n name its rows.
VARIANT Child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// What a screen reader learns of one element.
struct Heard {
    HRESULT hr = E_FAIL;
    std::wstring name, description;
    long role = -1, state = -1;
};

// Only the name's HRESULT is kept. If another getter fails, its field keeps its default (empty, or
// -1 for role and state), and the test's comparison shows the failure.
Heard Hear(IAccessible* acc, long child) {
    Heard h;
    BSTR text = nullptr;
    h.hr = acc->get_accName(Child(child), &text);
    if (text) h.name = text;
    // The BSTR is copied into the std::wstring before it is freed; SysFreeString accepts a null
    // BSTR when no name came back.
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(acc->get_accDescription(Child(child), &text)) && text) h.description = text;
    SysFreeString(text);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accRole(Child(child), &v)) && v.vt == VT_I4) h.role = v.lVal;
    // Resets the VARIANT before it is reused for the state; a VT_I4 role holds nothing that needs
    // clearing.
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accState(Child(child), &v)) && v.vt == VT_I4) h.state = v.lVal;
    return h;
}

class AccessibleTest : public ::testing::Test {
  protected:
    // COM is initialised before any window is created; a failed ASSERT here stops the test before
    // its body runs.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(button.Create(host.hwnd()));
    }
    // The held object is released while COM is still initialised.
    void TearDown() override {
        if (acc) acc->Release();
        CoUninitialize();
    }
    // Releases any earlier object so the fixture holds at most one reference, and TearDown
    // releases the last one.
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
    // The name, description, enabled state and focus all change here without recreating the object
    // that is already held.
    SetWindowTextW(button.hwnd(), L"命令行");
    button.description.clear();
    EnableWindow(button.hwnd(), FALSE);
    h = Hear(acc, CHILDID_SELF);
    EXPECT_EQ(h.name, L"命令行");
    EXPECT_EQ(h.description, L"");
    EXPECT_NE(h.state & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(h.state & STATE_SYSTEM_FOCUSED, 0);  // a disabled window lost the focus
    // The window is enabled again before SetFocus, because a disabled window does not take the
    // focus.
    EnableWindow(button.hwnd(), TRUE);
    SetFocus(button.hwnd());
    EXPECT_NE(Hear(acc, CHILDID_SELF).state & STATE_SYSTEM_FOCUSED, 0);
}

// With three rows listed the count is 3, and ids 1 to 3 map to rows[0] to rows[2]. Id 4 is past
// the rows and is refused with E_INVALIDARG.
TEST_F(AccessibleTest, RowsAsChildren) {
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
    EXPECT_EQ(acc->get_accName(Child(4), &name), E_INVALIDARG);
    // Starts as a non-null pointer so the test proves get_accChild cleared it when it answered
    // S_FALSE: the rows are simple elements, not objects of their own.
    IDispatch* element = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(acc->get_accChild(Child(2), &element), S_FALSE);
    EXPECT_EQ(element, nullptr);
}

TEST_F(AccessibleTest, OtherObjectsAndAGoneControlGetTheStandardAnswers) {
    ASSERT_NE(Object(button.hwnd()), nullptr);
    // The window object (frame) is not ours.
    IAccessible* window = nullptr;
    // OBJID_WINDOW asks for the frame object rather than the client object, and the control must
    // not put its own description there.
    ASSERT_EQ(AccessibleObjectFromWindow(button.hwnd(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&window)),
              S_OK);
    BSTR description = nullptr;
    window->get_accDescription(Child(CHILDID_SELF), &description);
    EXPECT_TRUE(!description || std::wstring(description) != L"编辑纯文本");
    SysFreeString(description);
    window->Release();
    VARIANT role;
    // A screen reader may hold the object after the control is gone.
    DestroyWindow(button.hwnd());
    // After DestroyWindow the held object must not still claim the push-button role; either
    // failing or giving another role passes.
    VariantInit(&role);
    const HRESULT hr = acc->get_accRole(Child(CHILDID_SELF), &role);
    EXPECT_FALSE(SUCCEEDED(hr) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_PUSHBUTTON);
}

}  // namespace
