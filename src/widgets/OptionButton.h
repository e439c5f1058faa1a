// A skinned option button: a round mark and its caption on a background colour of its
// own. Options with the same group number and the same parent window form one choice.
// Choosing one, by the user or from code, unchooses the others of its group; only the
// user's choice raises onClick (mouse, Space or BM_CLICK), also when it was chosen
// already. BM_GETCHECK and BM_SETCHECK read and set the value as for a radio button.
#pragma once

#include <functional>
#include <string>

#include "widgets/ButtonBase.h"

namespace controls {

class OptionButton : public ButtonBase {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r, int group,
                COLORREF background);
    // Raises no click.
    void SetValue(bool chosen);
    bool Value() const { return chosen_; }
    int Group() const { return group_; }
    void SetBackColor(COLORREF color);

    // Radio button, checked when chosen: the system sees an owner-drawn push button.
    std::optional<long> AccessibleRole() const override;
    long AccessibleState(long standard) const override;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawFace(HDC dc, const RECT& r, UINT state) override;
    void Clicked() override;

  private:
    void SetChosen(bool chosen);

    bool chosen_ = false;
    int group_ = 0;
    COLORREF background_ = RGB(255, 255, 255);
};

}  // namespace controls
