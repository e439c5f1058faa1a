// The find box over the launcher grid: an edit control that opens when the user types
// with the focus in the grid or the sidebar. Screen readers hear it as "查找", with the
// number of results as its description, announced whenever it changes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "window/Accessible.h"
#include "window/Window.h"

namespace mainwindow {

class FindBox : public controls::Window, public controls::AccessibleSource {
public:
    static constexpr wchar_t kName[] = L"查找";

    bool Create(HWND parent, int id, const RECT& r);
    // Tells the number of results (shown in nothing, heard by screen readers).
    void SetResultCount(int count);
    int ResultCount() const { return resultCount_; }
    // "找到 N 项" / "没有找到".
    static std::wstring CountText(int count);

    // The text changed (typing, pasting, an input method's result).
    std::function<void()> onChange;

    bool OnReflectedCommand(WORD code) override;
    std::optional<std::wstring> AccessibleName() const override { return std::wstring(kName); }
    std::optional<std::wstring> AccessibleDescription() const override { return CountText(resultCount_); }

protected:
    const controls::AccessibleSource* ScreenReaderSource() const override { return this; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int resultCount_ = 0;
};

}  // namespace mainwindow
