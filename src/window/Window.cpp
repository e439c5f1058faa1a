/*
 * Binds each HWND to a Window object in one of three ways. Classes registered here use WindowProc
 * and attach at WM_NCCREATE through the create parameter. Standard controls are subclassed after
 * creation and use StandardProc, which forwards to the original procedure. Dialogs attach at
 * WM_INITDIALOG through DialogProc. All three paths call Dispatch, which answers WM_GETOBJECT for
 * accessible controls and otherwise calls the virtual HandleMessage. HandleMessage turns paint,
 * timer, DPI and reflected child notifications into hooks and ends in DefaultProc. The object
 * pointer sits both in the window's user data and in a process registry that FromHandle reads, and
 * both are cleared at WM_NCDESTROY or in ~Window.
 */
#include "window/Window.h"

#include <commctrl.h>

#include <mutex>
#include <unordered_map>
#include <utility>

#include "window/Accessible.h"
#include "window/DrawKit.h"
#include "core/Layout.h"
#include "platform/Handles.h"
#include "platform/SystemLibrary.h"

namespace controls {
namespace {

// Every window with an object behind it, for reflecting notifications to the child
// object. Kept in the process rather than in window properties or comctl32 subclass
// data: under Wine each property read is a round trip to the server, and a subclassed
// control would pay it on every message.
class Registry {
  public:
    // Overwrites any earlier entry, since a handle may be reused once its window is gone.
    void Add(HWND hwnd, Window* object) {
        const std::lock_guard lock(mutex_);
        objects_[hwnd] = object;
    }
    void Remove(HWND hwnd) {
        const std::lock_guard lock(mutex_);
        objects_.erase(hwnd);
    }
    Window* Find(HWND hwnd) {
        const std::lock_guard lock(mutex_);
        const auto found = objects_.find(hwnd);
        return found == objects_.end() ? nullptr : found->second;
    }

  private:
    std::mutex mutex_;  // windows of test threads register too
    std::unordered_map<HWND, Window*> objects_;
};

Registry& Objects() {
    static Registry registry;
    return registry;
}

// A child with no object, or a hook that returns null, leaves the message to the parent's default
// handling.
HBRUSH ReflectCtlColor(HWND child, HDC dc) {
    if (Window* object = Window::FromHandle(child))
        return object->OnReflectedCtlColor(dc);
    return nullptr;
}

}  // namespace

Window::~Window() {
    // The parts of a derived class are gone by now, so the window must not reach its
    // hooks: it goes as a window without an object. Classes whose OnDestroy matters call
    // Destroy() from their own destructor first.
    if (hwnd_) {
        // Detaching first makes WindowProc and StandardProc find no object from here on, and
        // restoring the original procedure lets a subclassed control handle its own destruction.
        // For classes registered here `standard` is null, and WindowProc passes everything to
        // DefWindowProcW.
        HWND hwnd = hwnd_;
        const WNDPROC standard = standardProc_;
        Detach();
        if (standard) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(standard));
        // A window of another thread cannot be destroyed here; it no longer knows us.
        DestroyWindow(hwnd);
    }
}

void Window::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);  // WM_NCDESTROY detaches us
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return Objects().Find(hwnd);
}

// Dialogs keep the pointer in DWLP_USER, the slot DialogProc reads back; other windows keep it in
// GWLP_USERDATA, which WindowProc and StandardProc read.
void Window::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    Objects().Add(hwnd, this);
    SetWindowLongPtrW(hwnd, dialog_ ? DWLP_USER : GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Must run while hwnd_ is still set: both the registry entry and the user data are found through
// it.
void Window::Detach() {
    Objects().Remove(hwnd_);
    SetWindowLongPtrW(hwnd_, dialog_ ? DWLP_USER : GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

bool Window::Create(const CreateArgs& args) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const ClassSpec& spec = args.windowClass;
    const int width = args.rect.right - args.rect.left, height = args.rect.bottom - args.rect.top;
    // A menu handle wins over the id; for a child window the id travels in the same parameter.
    const HMENU menuOrId =
        args.menu ? args.menu : reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id));
    // A standard control is created with its class's own procedure and subclassed afterwards, so
    // its WM_NCCREATE and WM_CREATE never reach the object.
    if (spec.standard) {
        HWND hwnd = CreateWindowExW(args.exStyle, spec.name, args.text.c_str(), args.style, args.rect.left,
                                    args.rect.top, width, height, args.parent, menuOrId, instance, nullptr);
        if (!hwnd)
            return false;
        Attach(hwnd);
        standardProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StandardProc)));
        return standardProc_ != nullptr;
    }
    WNDCLASSEXW wc{sizeof(wc)};
    // A class is registered by the first Create that uses its name; later Creates with the same
    // name reuse that registration, whatever their spec holds.
    if (!GetClassInfoExW(instance, spec.name, &wc)) {
        wc = WNDCLASSEXW{sizeof(wc)};
        wc.style = spec.style;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = spec.icon;
        wc.hIconSm = spec.smallIcon;
        wc.hCursor = spec.cursor ? spec.cursor : LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = spec.background;
        wc.lpszClassName = spec.name;
        if (!RegisterClassExW(&wc))
            return false;
    }
    // `this` travels as the create parameter and is attached at WM_NCCREATE. OnCreate returning
    // false makes WM_CREATE return -1, so creation fails and this returns false.
    return CreateWindowExW(args.exStyle, spec.name, args.text.c_str(), args.style, args.rect.left, args.rect.top,
                           width, height, args.parent, menuOrId, instance, this) != nullptr;
}

INT_PTR Window::ShowModalDialog(const DLGTEMPLATE& dialogTemplate, HWND owner) {
    // Set before the dialog exists: Attach, Detach and DefaultProc choose their behaviour by it.
    dialog_ = true;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate, owner, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

bool Window::CreateDialogWindow(HINSTANCE instance, const wchar_t* resource, HWND owner) {
    dialog_ = true;
    return CreateDialogParamW(instance, resource, owner, DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    // Messages that come before WM_NCCREATE find no object and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->Attach(hwnd);
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = self->Dispatch(message, wParam, lParam);
    // Detaching after dispatch lets the WM_NCDESTROY handler still use hwnd_.
    if (message == WM_NCDESTROY)
        self->Detach();
    return result;
}

LRESULT CALLBACK Window::StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The procedure stays in place (others may have subclassed on top of it); the
        // control's own procedure ends the window.
        const WNDPROC standard = self->standardProc_;
        self->Detach();
        return CallWindowProcW(standard, hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR CALLBACK Window::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Window*>(lParam);
        self->Attach(hwnd);
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (!self)
        return FALSE;
    // A handler may send the dialog further messages; each keeps its own answer.
    const bool outer = std::exchange(self->defaulted_, false);
    const LRESULT result = self->Dispatch(message, wParam, lParam);
    const bool handled = !std::exchange(self->defaulted_, outer);
    if (message == WM_NCDESTROY)
        self->Detach();
    // FALSE asks the dialog manager for its default processing.
    if (!handled)
        return FALSE;
    switch (message) {
        // These answer through the procedure's own result.
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            return static_cast<INT_PTR>(result);
        default:
            // Every other message returns its answer through DWLP_MSGRESULT, and TRUE reports it
            // as handled.
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
            return TRUE;
    }
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // The handler runs through platform::Guarded, with OnHandlerFailed as the fallback, which by
    // default gives the message default processing.
    return platform::Guarded(
        hwnd_, message,
        [&] {
            // AnswerGetObject returns 0 for any object but the client one, so those requests reach
            // HandleMessage as usual.
            if (message == WM_GETOBJECT) {
                if (const AccessibleSource* source = ScreenReaderSource()) {
                    // 0: not the client object, which the default procedure answers.
                    if (const LRESULT answer = AnswerGetObject(hwnd_, *source, wParam, lParam))
                        return answer;
                }
            }
            return HandleMessage(message, wParam, lParam);
        },
        [&]() noexcept { return OnHandlerFailed(message, wParam, lParam); });
}

LRESULT Window::OnHandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return DefaultProc(message, wParam, lParam);
}

LRESULT Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog procedure cannot call the dialog manager's default; instead, DialogProc sees the
    // flag and returns FALSE.
    if (dialog_) {
        defaulted_ = true;  // the dialog manager handles it
        return 0;
    }
    return standardProc_ ? CallWindowProcW(standardProc_, hwnd_, message, wParam, lParam)
                         : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Subclassed controls and dialogs are attached only after WM_CREATE, so OnCreate runs
            // only for classes registered here.
            if (standardProc_ || dialog_)
                break;
            return OnCreate() ? 0 : -1;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_ERASEBKGND:
            // Windows that paint themselves skip erasing, which would flash the background before
            // OnPaint covers it.
            if (HasPaint())
                return TRUE;
            break;
        case WM_PAINT:
            if (HasPaint()) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd_, &ps);
                RECT client;
                GetClientRect(hwnd_, &client);
                // An empty client area is not painted, but EndPaint still validates the update
                // region.
                if (!IsRectEmpty(&client)) {
                    if (PaintsBuffered()) {
                        BufferedPaint buffer(dc, client);
                        OnPaint(buffer.dc(), client);
                    } else {
                        OnPaint(dc, client);
                    }
                }
                EndPaint(hwnd_, &ps);
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (HasPaint()) {
                RECT client;
                GetClientRect(hwnd_, &client);
                // WM_PRINTCLIENT paints straight into the DC given in wParam, without a buffer.
                OnPaint(reinterpret_cast<HDC>(wParam), client);
                return 0;
            }
            break;
        case WM_TIMER:
            // Every timer id reaches OnTimer.
            OnTimer(wParam);
            if (standardProc_)
                break;  // a standard control may run timers of its own
            return 0;
        case WM_DPICHANGED:
            // A DPI change that cannot be read or that OnDpiChanged does not handle goes to the
            // default procedure.
            if (const auto change = ReadDpiChange(wParam, lParam); change && OnDpiChanged(*change))
                return 0;
            break;
        case kDpiChangedAfterParent:
            // This message carries no rectangle, so the hook gets the window's current DPI and no
            // suggested place.
            if (OnDpiChanged(DpiChange{Dpi(), std::nullopt}))
                return 0;
            break;
        case WM_COMMAND:
            // A notification from a child control goes first to that child's object (with its
            // notification code), then to the parent's OnCommand; menus and accelerators send a
            // null lParam and go straight to OnCommand.
            if (lParam) {
                if (Window* child = FromHandle(reinterpret_cast<HWND>(lParam));
                    child && child->OnReflectedCommand(HIWORD(wParam)))
                    return 0;
            }
            if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
                return 0;
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Owner-drawn menu items carry a menu handle, not a window, so they are not reflected.
            if (item->CtlType != ODT_MENU) {
                if (Window* child = FromHandle(item->hwndItem); child && child->OnReflectedDrawItem(*item))
                    return TRUE;
            }
            break;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_MENU) {
                // WM_MEASUREITEM carries no window handle, so the child is found by its id.
                if (Window* child = FromHandle(GetDlgItem(hwnd_, static_cast<int>(item->CtlID)));
                    child && child->OnReflectedMeasureItem(*item))
                    return TRUE;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // Reflected to the child's OnReflectedCtlColor; a null brush means default colours.
            if (HBRUSH brush = ReflectCtlColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        default:
            break;
    }
    return DefaultProc(message, wParam, lParam);
}

void Window::Show(bool visible) {
    // SW_SHOWNA shows without activating, and nothing happens when the window is already in the
    // requested state.
    if (IsVisible() != visible)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Window::IsVisible() const {
    // Reads the window's own WS_VISIBLE bit, so it is true even while a parent is hidden.
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}
void Window::Enable(bool enabled) {
    EnableWindow(hwnd_, enabled);
}
bool Window::IsEnabled() const {
    return IsWindowEnabled(hwnd_) != FALSE;
}

std::wstring Window::Text() const {
    return WindowText(hwnd_);
}

std::wstring WindowText(HWND hwnd) {
    if (!hwnd)
        return {};
    // The +1 leaves room for the terminator. GetWindowTextLengthW may overstate the length, so the
    // string is cut to the count actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Window::SetText(const std::wstring& text) {
    SetWindowTextW(hwnd_, text.c_str());
}

void Window::Move(int x, int y, int width, int height) {
    SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int Window::Dpi() const {
    return DpiOf(hwnd_);
}

int DpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up at run time so the program still loads where user32 lacks GetDpiForWindow. Without
    // it, or when it returns 0, the screen DC's vertical DPI is used, and 96 if that fails.
    static const auto getDpiForWindow =
        platform::SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        if (const UINT dpi = getDpiForWindow(hwnd))
            return static_cast<int>(dpi);
    }
    const int dpi = GetDeviceCaps(platform::WindowDc(nullptr).get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

RECT TwipsToPixels(const core::TwipRect& twips, int dpi) {
    // Left, top, width and height are each converted on their own, and right and bottom are built
    // from them.
    const int left = core::TwipsToPixels(twips.left, dpi), top = core::TwipsToPixels(twips.top, dpi);
    return {left, top, left + core::TwipsToPixels(twips.width, dpi), top + core::TwipsToPixels(twips.height, dpi)};
}

void PlaceInTwips(Window& child, const core::TwipRect& twips, int dpi) {
    const RECT r = TwipsToPixels(twips, dpi);
    child.Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void PlaceInTwips(std::initializer_list<TwipPlace> places, int dpi) {
    for (const TwipPlace& place : places) PlaceInTwips(place.child, place.twips, dpi);
}

bool HoverTracker::Enter(HWND hwnd) {
    // WM_MOUSELEAVE is requested once per stay over the window. Returns true only on the first
    // Enter after a Leave, so a caller repaints once per entry.
    if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
    }
    return !std::exchange(inside_, true);
}

bool HoverTracker::Leave() {
    // The system ends tracking when it posts WM_MOUSELEAVE, so the next Enter must ask again.
    // Returns whether the pointer was inside.
    tracking_ = false;
    return std::exchange(inside_, false);
}

std::optional<DpiChange> ReadDpiChange(WPARAM wParam, LPARAM lParam) {
    // The new DPI is in the high word of wParam; values outside 24 to 2400 are rejected, while
    // 144, for example, passes.
    const int dpi = HIWORD(wParam);
    if (dpi < 24 || dpi > 2400) return std::nullopt;
    DpiChange change{dpi, std::nullopt};
    if (const auto* rect = reinterpret_cast<const RECT*>(lParam)) {
        // A suggested rectangle is kept only when it is non-empty and within ±65536 on each side;
        // otherwise the change has no suggestion.
        constexpr LONG kLimit = 1 << 16;  // beyond the coordinates of any desktop
        const bool sane = rect->left < rect->right && rect->top < rect->bottom && rect->left > -kLimit &&
                          rect->top > -kLimit && rect->right < kLimit && rect->bottom < kLimit;
        if (sane) change.suggested = *rect;
    }
    return change;
}

}  // namespace controls
