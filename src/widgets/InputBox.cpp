#include "widgets/InputBox.h"

#include <algorithm>

#include "widgets/CommandButton.h"
#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinHost.h"
#include "skin/SkinPaint.h"
#include "widgets/TextBox.h"

namespace controls {
namespace {

constexpr int kPromptId = 100;
constexpr int kAnswerId = 101;

// The box itself: a dialog of the window base, so its controls' drawing, colours and
// clicks are reflected to them as in every window of ours.
class InputDialog : public Window, public SkinnedHost {
  public:
    InputDialog(const std::wstring& prompt, const std::wstring& title, const std::wstring& defaultAnswer,
                HWND owner)
        : prompt_(prompt), title_(title), defaultAnswer_(defaultAnswer), owner_(owner), skin_(FindSkin(owner)) {}

    std::wstring Run();
    // The skin of the owner's window; the default skin over a window without one.
    SkinEngine& Skin() const override { return skin_ ? *skin_ : defaultSkin_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    bool OnDpiChanged(const DpiChange& change) override;
    // Nothing may cross into the dialog manager; the box closes as if cancelled.
    LRESULT OnHandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;

  private:
    void Init();
    void Finish(int button);
    std::wstring Title() const;
    SIZE Layout(int dpi);

    const std::wstring& prompt_;
    const std::wstring& title_;
    const std::wstring& defaultAnswer_;
    HWND owner_;
    SkinEngine* skin_;
    mutable SkinEngine defaultSkin_;
    HWND promptLabel_ = nullptr;  // a plain static; the dialog destroys it
    TextBox answer_;
    CommandButton ok_;
    CommandButton cancel_;
    std::wstring result_;
};

RECT Pixels(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

void Place(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sizes the dialog to a client size and centres it on its owner, inside the owner's
// monitor's work area.
void SizeAndCentre(HWND dialog, HWND owner, SIZE client) {
    RECT window, inside;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &inside);
    const int width = client.cx + (window.right - window.left) - inside.right;
    const int height = client.cy + (window.bottom - window.top) - inside.bottom;

    const HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    MONITORINFO monitor{sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(root ? root : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT around = monitor.rcWork;
    if (root && IsWindowVisible(root) && !IsIconic(root))
        GetWindowRect(root, &around);
    int left = around.left + ((around.right - around.left) - width) / 2;
    int top = around.top + ((around.bottom - around.top) - height) / 2;
    left = std::clamp<int>(left, monitor.rcWork.left,
                           std::max<int>(monitor.rcWork.left, monitor.rcWork.right - width));
    top = std::clamp<int>(top, monitor.rcWork.top,
                          std::max<int>(monitor.rcWork.top, monitor.rcWork.bottom - height));
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Lays the dialog out for a DPI: the prompt on the left with the buttons beside it, the
// field across the bottom. Returns the client size.
SIZE InputDialog::Layout(int dpi) {
    const int margin = ScaleForDpi(12, dpi);
    const int promptWidth = ScaleForDpi(264, dpi);
    const int buttonWidth = ScaleForDpi(75, dpi);
    const int buttonHeight = ScaleForDpi(23, dpi);
    const int gap = ScaleForDpi(10, dpi);
    const int fieldHeight = ScaleForDpi(22, dpi);

    RECT text{0, 0, promptWidth, 0};
    {
        const platform::WindowDc dc(hwnd());
        platform::SelectRestorer font(dc.get(), SongTiFont(dpi));
        DrawTextW(dc.get(), prompt_.empty() ? L" " : prompt_.c_str(), -1, &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    }
    const int promptHeight = text.bottom - text.top;
    const int buttonsHeight = 2 * buttonHeight + ScaleForDpi(6, dpi);
    const int top = std::max(promptHeight, buttonsHeight);
    const int width = margin + promptWidth + gap + buttonWidth + margin;

    Place(promptLabel_, Pixels(margin, margin, promptWidth, promptHeight));
    const int buttonLeft = margin + promptWidth + gap;
    Place(ok_.hwnd(), Pixels(buttonLeft, margin, buttonWidth, buttonHeight));
    Place(cancel_.hwnd(),
          Pixels(buttonLeft, margin + buttonHeight + ScaleForDpi(6, dpi), buttonWidth, buttonHeight));
    const int fieldTop = margin + top + gap;
    Place(answer_.hwnd(), Pixels(margin, fieldTop, width - 2 * margin, fieldHeight));
    SendMessageW(promptLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(dpi)), TRUE);
    return {width, fieldTop + fieldHeight + margin};
}

std::wstring InputDialog::Title() const {
    if (!title_.empty())
        return title_;
    std::wstring caption = WindowText(owner_ ? GetAncestor(owner_, GA_ROOT) : nullptr);
    return caption.empty() ? std::wstring(kInputBoxDefaultTitle) : caption;
}

void InputDialog::Init() {
    SetText(Title());
    const RECT none{0, 0, 1, 1};
    promptLabel_ = CreateWindowExW(0, L"STATIC", prompt_.c_str(),
                                   WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, 0, 1, 1,
                                   hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPromptId)),
                                   GetModuleHandleW(nullptr), nullptr);
    answer_.Create(hwnd(), kAnswerId, none);
    ok_.Create(hwnd(), IDOK, L"确定", none);
    cancel_.Create(hwnd(), IDCANCEL, L"取消", none);
    ok_.SetDefault(true);
    ok_.onClick = [this] { Finish(IDOK); };
    cancel_.onClick = [this] { Finish(IDCANCEL); };
    SizeAndCentre(hwnd(), owner_, Layout(Dpi()));
    answer_.SetText(defaultAnswer_);
    SetFocus(answer_.hwnd());
    SendMessageW(answer_.hwnd(), EM_SETSEL, 0, -1);
}

void InputDialog::Finish(int button) {
    if (button == IDOK)
        result_ = answer_.Text();
    else
        result_.clear();
    EndDialog(hwnd(), button);
}

LRESULT InputDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Init();
            return FALSE;  // we set the focus
        case DM_GETDEFID:
            return MAKELONG(IDOK, DC_HASDEFID);
        case WM_CTLCOLORDLG:
            return reinterpret_cast<LRESULT>(Skin().Brush(SkinBrush::Window));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            // Our own controls colour themselves; the prompt takes the skin's window colours.
            if (FromHandle(reinterpret_cast<HWND>(lParam)))
                break;
            const auto dc = reinterpret_cast<HDC>(wParam);
            SkinEngine& skin = Skin();
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, ReadableTextColor(skin.Color(SkinBrush::Window), skin.Color(SkinBrush::Text)));
            return reinterpret_cast<LRESULT>(skin.Brush(SkinBrush::Window));
        }
        case WM_CLOSE:
            Finish(IDCANCEL);
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

bool InputDialog::OnCommand(WORD id, WORD code, HWND /*control*/) {
    // Enter and Esc of the dialog manager when they do not come through a button.
    if (code != BN_CLICKED || (id != IDOK && id != IDCANCEL))
        return false;
    Finish(id);
    return true;
}

bool InputDialog::OnDpiChanged(const DpiChange& change) {
    const SIZE client = Layout(change.dpi);
    RECT window, inside;
    GetWindowRect(hwnd(), &window);
    GetClientRect(hwnd(), &inside);
    // Without a usable suggestion the dialog keeps its place and takes its new size.
    const POINT at = change.suggested ? POINT{change.suggested->left, change.suggested->top}
                                      : POINT{window.left, window.top};
    SetWindowPos(hwnd(), nullptr, at.x, at.y, client.cx + (window.right - window.left) - inside.right,
                 client.cy + (window.bottom - window.top) - inside.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

LRESULT InputDialog::OnHandlerFailed(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) noexcept {
    result_.clear();
    EndDialog(hwnd(), IDCANCEL);
    return TRUE;
}

std::wstring InputDialog::Run() {
    // An in-memory template without items: the controls are ours, made at WM_INITDIALOG.
    struct alignas(4) Template {
        DLGTEMPLATE header;
        WORD menu;
        WORD windowClass;
        WORD title;
    } dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
    dialogTemplate.header.cx = 240;
    dialogTemplate.header.cy = 90;
    return ShowModalDialog(dialogTemplate.header, owner_) == IDOK ? result_ : std::wstring();
}

std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                      const std::wstring& defaultAnswer) {
    InputDialog dialog(prompt, title, defaultAnswer, owner);
    return dialog.Run();
}

}  // namespace controls
