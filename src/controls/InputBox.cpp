/*
 * Shows a modal one-line question and returns the typed answer. InputBox builds an empty in-memory
 * dialog template and passes an InputDialog on its stack to DialogProc. DialogProc keeps that
 * state in DWLP_USER, creates the label, field and buttons at WM_INITDIALOG, lays them out for the
 * dialog's DPI, and sizes and centres the window. OK copies the field into the state before the
 * dialog ends; every other way out clears it.
 */
#include "controls/InputBox.h"

#include <algorithm>

#include "controls/CommandButton.h"
#include "platform/Handles.h"
#include "controls/SkinEngine.h"
#include "controls/SkinPaint.h"
#include "controls/TextBox.h"

namespace controls {
namespace {

constexpr int kPromptId = 100;
constexpr int kAnswerId = 101;

// Its references point at InputBox's arguments and it lives on InputBox's stack, so it is valid
// for the whole modal loop and no longer.
struct InputDialog {
    const std::wstring& prompt;
    const std::wstring& title;
    const std::wstring& defaultAnswer;
    HWND owner;
    HWND promptLabel = nullptr;
    TextBox answer;
    CommandButton ok;
    CommandButton cancel;
    std::wstring result;
};

std::wstring CaptionOf(HWND hwnd) {
    if (!hwnd)
        return {};
    // One extra character makes room for the terminator GetWindowTextW writes; the string is then
    // cut to the count actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring TitleFor(const InputDialog& dialog) {
    if (!dialog.title.empty())
        return dialog.title;
    // With no title given, the caption of the owner's top-level window is used, and the default
    // title only when that is empty too.
    std::wstring caption = CaptionOf(dialog.owner ? GetAncestor(dialog.owner, GA_ROOT) : nullptr);
    return caption.empty() ? std::wstring(kInputBoxDefaultTitle) : caption;
}

RECT Pixels(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

void Place(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the dialog out for a DPI: the prompt on the left with the buttons beside it, the
// field across the bottom. Returns the client size.
SIZE Layout(HWND dialog, InputDialog& state, int dpi) {
    const int margin = ScaleForDpi(12, dpi);
    const int promptWidth = ScaleForDpi(264, dpi);
    const int buttonWidth = ScaleForDpi(75, dpi);
    const int buttonHeight = ScaleForDpi(23, dpi);
    const int gap = ScaleForDpi(10, dpi);
    const int fieldHeight = ScaleForDpi(22, dpi);

    RECT text{0, 0, promptWidth, 0};
    HDC dc = GetDC(dialog);
    {
        // The prompt is measured in the same font the label gets below, so the wrapped height
        // matches what is drawn.
        platform::SelectRestorer font(dc, SongTiFont(dpi));
        // An empty prompt is measured as one space so the label still gets the height of one line.
        DrawTextW(dc, state.prompt.empty() ? L" " : state.prompt.c_str(), -1, &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    }
    ReleaseDC(dialog, dc);
    const int promptHeight = text.bottom - text.top;
    // Two buttons stacked with a 6-unit gap; the prompt area is as tall as the taller of the
    // prompt and this stack.
    const int buttonsHeight = 2 * buttonHeight + ScaleForDpi(6, dpi);
    const int top = std::max(promptHeight, buttonsHeight);
    // Taking the figures before scaling, this is 12 + 264 + 10 + 75 + 12 = 373.
    const int width = margin + promptWidth + gap + buttonWidth + margin;

    Place(state.promptLabel, Pixels(margin, margin, promptWidth, promptHeight));
    const int buttonLeft = margin + promptWidth + gap;
    Place(state.ok.hwnd(), Pixels(buttonLeft, margin, buttonWidth, buttonHeight));
    Place(state.cancel.hwnd(),
          Pixels(buttonLeft, margin + buttonHeight + ScaleForDpi(6, dpi), buttonWidth, buttonHeight));
    const int fieldTop = margin + top + gap;
    Place(state.answer.hwnd(), Pixels(margin, fieldTop, width - 2 * margin, fieldHeight));
    SendMessageW(state.promptLabel, WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(dpi)), TRUE);
    return {width, fieldTop + fieldHeight + margin};
}

// Sizes the dialog to a client size and centres it on its owner, inside the owner's
// monitor's work area.
void SizeAndCentre(HWND dialog, HWND owner, SIZE client) {
    RECT window, inside;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &inside);
    // The client rect starts at 0,0, so window size minus client size is the frame, which is added
    // to the wanted client size.
    const int width = client.cx + (window.right - window.left) - inside.right;
    const int height = client.cy + (window.bottom - window.top) - inside.bottom;

    const HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    MONITORINFO monitor{sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(root ? root : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT around = monitor.rcWork;
    // The dialog is centred on the owner's window only while that window is visible and not
    // minimized; otherwise it is centred on the work area.
    if (root && IsWindowVisible(root) && !IsIconic(root))
        GetWindowRect(root, &around);
    int left = around.left + ((around.right - around.left) - width) / 2;
    int top = around.top + ((around.bottom - around.top) - height) / 2;
    // The upper bound never drops below the lower one, as std::clamp requires, so a dialog wider
    // than the work area is pinned to its left edge. For example, with a work area of 0..1000 and
    // a width of 1200 the bound is max(0, -200) = 0, so left becomes 0.
    left = std::clamp<int>(left, monitor.rcWork.left,
                           std::max<int>(monitor.rcWork.left, monitor.rcWork.right - width));
    top = std::clamp<int>(top, monitor.rcWork.top,
                          std::max<int>(monitor.rcWork.top, monitor.rcWork.bottom - height));
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL Answer(HWND dialog, LRESULT value) {
    // A dialog procedure returns message results through DWLP_MSGRESULT; its own return value only
    // says whether the message was handled.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, value);
    return TRUE;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // This is null for messages that arrive before WM_INITDIALOG stores the state, which is why
    // the cases below check it.
    auto* state = reinterpret_cast<InputDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    try {
        switch (message) {
            case WM_INITDIALOG: {
                state = reinterpret_cast<InputDialog*>(lParam);
                SetWindowLongPtrW(dialog, DWLP_USER, lParam);
                SetWindowTextW(dialog, TitleFor(*state).c_str());
                // The controls start at 1 x 1 pixel; Layout places them once all of them exist.
                const RECT none{0, 0, 1, 1};
                state->promptLabel =
                    CreateWindowExW(0, L"STATIC", state->prompt.c_str(),
                                    WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, 0, 1,
                                    1, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPromptId)),
                                    GetModuleHandleW(nullptr), nullptr);
                state->answer.Create(dialog, kAnswerId, none);
                state->ok.Create(dialog, IDOK, L"确定", none);
                state->cancel.Create(dialog, IDCANCEL, L"取消", none);
                state->ok.SetDefault(true);
                SizeAndCentre(dialog, state->owner, Layout(dialog, *state, DpiOf(dialog)));
                // The text is set after layout, and selecting all of it lets typing replace the
                // default answer.
                state->answer.SetText(state->defaultAnswer);
                SetFocus(state->answer.hwnd());
                SendMessageW(state->answer.hwnd(), EM_SETSEL, 0, -1);
                // Returning TRUE would make the dialog manager set the focus to the control named
                // in wParam.
                return FALSE;  // we set the focus
            }
            case WM_COMMAND:
                if (!state || HIWORD(wParam) != BN_CLICKED)
                    break;
                if (LOWORD(wParam) == IDOK) {
                    state->result = state->answer.Text();
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                if (LOWORD(wParam) == IDCANCEL) {
                    state->result.clear();
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                }
                break;
            case DM_GETDEFID:
                // Reports OK as the default button, so Enter in the field acts as OK.
                return Answer(dialog, MAKELONG(IDOK, DC_HASDEFID));
            case WM_DRAWITEM: {
                const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                // Children that are controls::Window objects paint themselves through
                // OnReflectedDrawItem.
                if (Window* child = Window::FromHandle(item->hwndItem);
                    child && child->OnReflectedDrawItem(*item))
                    return Answer(dialog, TRUE);
                break;
            }
            case WM_CTLCOLORDLG:
                return reinterpret_cast<INT_PTR>(SkinEngine::Instance().Brush(SkinBrush::Window));
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORSTATIC: {
                const auto control = reinterpret_cast<HWND>(lParam);
                const auto dc = reinterpret_cast<HDC>(wParam);
                // A controls::Window child picks its own colours, and a null brush from it falls
                // through to default handling. The plain prompt label is not such a child, so it
                // gets the skin's window colours with readable text.
                if (Window* child = Window::FromHandle(control)) {
                    if (HBRUSH brush = child->OnReflectedCtlColor(dc))
                        return reinterpret_cast<INT_PTR>(brush);
                    break;
                }
                SkinEngine& skin = SkinEngine::Instance();
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc,
                             ReadableTextColor(skin.Color(SkinBrush::Window), skin.Color(SkinBrush::Text)));
                return reinterpret_cast<INT_PTR>(skin.Brush(SkinBrush::Window));
            }
            case WM_DPICHANGED: {
                const auto change = ReadDpiChange(wParam, lParam);
                if (!state || !change)
                    break;
                // The dialog is laid out again at the new DPI, and its window size keeps the
                // current frame around the new client size.
                const SIZE client = Layout(dialog, *state, change->dpi);
                RECT window, inside;
                GetWindowRect(dialog, &window);
                GetClientRect(dialog, &inside);
                // Without a usable suggestion the dialog keeps its place and takes its new size.
                const POINT at = change->suggested ? POINT{change->suggested->left, change->suggested->top}
                                                   : POINT{window.left, window.top};
                SetWindowPos(dialog, nullptr, at.x, at.y, client.cx + (window.right - window.left) - inside.right,
                             client.cy + (window.bottom - window.top) - inside.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
                return TRUE;
            }
            case WM_CLOSE:
                // The close box and Alt+F4 end the box as a cancel.
                if (state)
                    state->result.clear();
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            default:
                break;
        }
    } catch (...) {
        // Nothing may cross into the dialog manager; the box closes as if cancelled.
        if (state)
            state->result.clear();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    // FALSE leaves the message to the dialog manager's default handling.
    return FALSE;
}

}  // namespace

std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                      const std::wstring& defaultAnswer) {
    // An in-memory template without items: the controls are ours, made at WM_INITDIALOG.
    struct alignas(4) Template {
        // A DLGTEMPLATE must be DWORD-aligned; the three zero WORDs after it mean no menu, the
        // default dialog class and an empty title.
        DLGTEMPLATE header;
        WORD menu;
        WORD windowClass;
        WORD title;
    } dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
    // These are dialog units; WM_INITDIALOG replaces them with the pixel size Layout computes.
    dialogTemplate.header.cx = 240;
    dialogTemplate.header.cy = 90;

    InputDialog state{prompt, title, defaultAnswer, owner};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner,
                                                   DialogProc, reinterpret_cast<LPARAM>(&state));
    // Cancel, close and failure all return an empty string, as does OK on an empty field, so the
    // caller cannot tell them apart.
    return result == IDOK ? state.result : std::wstring();
}

}  // namespace controls
