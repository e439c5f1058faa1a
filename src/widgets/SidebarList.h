// The list box that shows the rows, a standard list box wrapped by the window base. Its
// own messages come here first: header rows take no selection, a press and release on
// one row is a click, hover is tracked. The sidebar itself draws and measures the rows
// (it hears WM_DRAWITEM and WM_MEASUREITEM as the list's parent).
#pragma once

#include <windows.h>

#include "widgets/Sidebar.h"
#include "window/Window.h"

namespace controls {

class Sidebar::List : public Window {
  public:
    // The list's control id among the sidebar's children.
    static constexpr int kListId = 1;

    explicit List(Sidebar& owner) : owner_(owner) {}
    ~List() override { Destroy(); }

    bool Create(HWND parent, const RECT& r);

    int CurrentRow() const { return static_cast<int>(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0)); }
    void ForgetPointer() {
        hot_ = -1;
        pressed_ = -1;
    }
    void InvalidateRow(int row) {
        RECT rect{};
        if (row >= 0 && SendMessageW(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(hwnd(), &rect, FALSE);
    }
    int HotRow() const { return hot_; }

  protected:
    // The sidebar answers for its list: the system's object does not know which rows
    // are headers.
    const AccessibleSource* ScreenReaderSource() const override { return &owner_; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    int RowAt(LPARAM point) const;
    void Hover(int row);
    // Keyboard moves that land on a header go on to the next tool in the same
    // direction, or back to where they came from when there is none.
    void SkipHeaders(int before);

    Sidebar& owner_;
    int hot_ = -1;
    int pressed_ = -1;
    HoverTracker pointer_;
};

}  // namespace controls
