/*
 * Binds Win32 windows to C++ objects and routes their messages to virtual hooks. Create registers
 * a class on first use and passes the object through CreateWindowExW, so WindowProc ties the
 * handle to it at WM_NCCREATE. CreateStandard makes a stock control and swaps in StandardProc
 * instead. Both put the object in GWLP_USERDATA and in a process-wide registry keyed by handle,
 * and both clear these at WM_NCDESTROY. HandleMessage looks up a child's object in that registry
 * to hand WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM and WM_CTLCOLOR* back to the control's own
 * object. Free helpers turn twips into pixels at a window's DPI and check WM_DPICHANGED input.
 */
#include "controls/Window.h"

#include <commctrl.h>

#include <mutex>
#include <unordered_map>

#include "controls/DrawKit.h"
#include "core/Layout.h"

namespace controls {
namespace {

// Every window with an object behind it, for reflecting notifications to the child
// object. Kept in the process rather than in window properties or comctl32 subclass
// data: under Wine each property read is a round trip to the server, and a subclassed
// control would pay it on every message.
class Registry {
  public:
    // Add overwrites any older entry, so a handle value reused after Remove simply maps to the new
    // object.
    void Add(HWND hwnd, Window* object) {
        const std::lock_guard lock(mutex_);
        objects_[hwnd] = object;
    }
    void Remove(HWND hwnd) {
        const std::lock_guard lock(mutex_);
        objects_.erase(hwnd);
    }
    // Null for handles never added or already removed at WM_NCDESTROY; every caller must test the
    // result.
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

// Null when the child has no object or its hook declines, which leaves the WM_CTLCOLOR* message to
// the default procedure.
HBRUSH ReflectCtlColor(HWND child, HDC dc) {
    if (Window* object = Window::FromHandle(child))
        return object->OnReflectedCtlColor(dc);
    return nullptr;
}

}  // namespace

// When this base destructor runs, the object is already a plain Window, so the messages
// DestroyWindow sends reach only the base HandleMessage and base hooks, not a derived class's
// overrides.
Window::~Window() {
    if (hwnd_) {
        HWND hwnd = hwnd_;
        DestroyWindow(hwnd);
        // WM_NCDESTROY clears hwnd_; a window of another thread cannot be destroyed here.
        hwnd_ = nullptr;
    }
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return Objects().Find(hwnd);
}

bool Window::Create(const ClassSpec& spec, DWORD exStyle, DWORD style, const std::wstring& text, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof(wc)};
    // The class is registered under spec.name only on first use; later calls find it here and
    // reuse it, so the other fields of a later spec have no effect.
    if (!GetClassInfoExW(instance, spec.name, &wc)) {
        // GetClassInfoExW may have written into wc before failing, so it is reset before being
        // filled.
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
    // Passing this as the create parameter lets WindowProc bind the object at WM_NCCREATE, before
    // WM_CREATE reaches OnCreate; hwnd_ is set there, not here.
    return CreateWindowExW(exStyle, spec.name, text.c_str(), style, x, y, width, height, parent, menuOrId,
                           instance, this) != nullptr;
}

bool Window::CreateStandard(const wchar_t* className, DWORD exStyle, DWORD style, const std::wstring& text,
                            int x, int y, int width, int height, HWND parent, int id) {
    // No create parameter: the standard class's own procedure runs through creation, so
    // WM_NCCREATE and WM_CREATE never reach this object.
    HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                nullptr);
    if (!hwnd)
        return false;
    hwnd_ = hwnd;
    // The registry entry and user data are set before the procedure swap, so StandardProc finds
    // the object on the very first message it receives.
    Objects().Add(hwnd, this);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    standardProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StandardProc)));
    // SetWindowLongPtrW returns the procedure it replaced; zero counts as failure.
    return standardProc_ != nullptr;
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    // WM_NCCREATE is the first message that carries the create parameter; any message sent before
    // it finds no user data and goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        Objects().Add(hwnd, self);
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The object still handles WM_NCDESTROY itself; only afterwards are the registry entry, user
    // data and hwnd_ cleared, so any later message to the handle falls to DefWindowProcW.
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->Dispatch(message, wParam, lParam);
        Objects().Remove(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return result;
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Window::StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The procedure stays in place (others may have subclassed on top of it); the
        // control's own procedure ends the window.
        const WNDPROC standard = self->standardProc_;
        Objects().Remove(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        // DefaultProc needs hwnd_, which is now null, so the saved procedure is called directly
        // with the handle.
        return CallWindowProcW(standard, hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return HandleMessage(message, wParam, lParam);
    } catch (...) {
        // No exception may cross into the system; the message gets its default.
        return DefaultProc(message, wParam, lParam);
    }
}

// standardProc_ is set only by CreateStandard, so windows of our own class end in DefWindowProcW.
LRESULT Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return standardProc_ ? CallWindowProcW(standardProc_, hwnd_, message, wParam, lParam)
                         : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // A subclassed control skips OnCreate and the message goes to its own procedure; for
            // our own windows, returning -1 makes CreateWindowExW fail.
            if (standardProc_)
                break;
            return OnCreate() ? 0 : -1;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_ERASEBKGND:
            // Erasing is suppressed when the object paints, because OnPaint covers the whole
            // client area and erasing first would flicker.
            if (HasPaint())
                return TRUE;
            break;
        case WM_PAINT:
            if (HasPaint()) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd_, &ps);
                RECT client;
                GetClientRect(hwnd_, &client);
                // A zero-size client area still needs BeginPaint and EndPaint to validate the
                // update region, but gets no buffer.
                if (!IsRectEmpty(&client)) {
                    BufferedPaint buffer(dc, client);
                    OnPaint(buffer.dc(), client);
                }
                EndPaint(hwnd_, &ps);
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (HasPaint()) {
                RECT client;
                GetClientRect(hwnd_, &client);
                // WM_PRINTCLIENT supplies the target DC in wParam; it is drawn into directly,
                // without a buffer.
                OnPaint(reinterpret_cast<HDC>(wParam), client);
                return 0;
            }
            break;
        case WM_TIMER:
            // WM_TIMER always returns 0 here and never reaches DefaultProc.
            OnTimer(wParam);
            return 0;
        case WM_DPICHANGED:
            // A WM_DPICHANGED that fails the checks skips the hook but still reaches the default
            // procedure.
            if (const auto change = ReadDpiChange(wParam, lParam)) OnDpiChanged(change->dpi);
            break;
        case WM_COMMAND:
            // lParam is null for menu and accelerator commands; a control's notification goes
            // first to the child's object and, only if that declines, to this window's OnCommand.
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
            // Menu items carry no control handle, so only control items are reflected.
            if (item->CtlType != ODT_MENU) {
                if (Window* child = FromHandle(item->hwndItem); child && child->OnReflectedDrawItem(*item))
                    return TRUE;
            }
            break;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_MENU) {
                // MEASUREITEMSTRUCT has no window handle, so the child is found by its ID among
                // this window's children; an unknown ID gives a null handle and FromHandle then
                // yields null.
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
            if (HBRUSH brush = ReflectCtlColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        default:
            break;
    }
    return DefaultProc(message, wParam, lParam);
}

void Window::Show(bool visible) {
    // SW_SHOWNA shows the window without activating it; the style check avoids a ShowWindow call
    // when nothing would change.
    if (IsVisible() != visible)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Window::IsVisible() const {
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}
void Window::Enable(bool enabled) {
    EnableWindow(hwnd_, enabled);
}
bool Window::IsEnabled() const {
    return IsWindowEnabled(hwnd_) != FALSE;
}

std::wstring Window::Text() const {
    // Sized for the length plus the terminator; the result is then cut to the count GetWindowTextW
    // actually copied, which can be shorter if the text changed in between.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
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
    // Looked up once at run time, so the program still loads on systems whose user32 lacks
    // GetDpiForWindow.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && hwnd) {
        // A zero result, as for an invalid handle, falls through to the screen DPI.
        if (const UINT dpi = getDpiForWindow(hwnd))
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // 96 is the standard DPI, used when the device reports none.
    return dpi > 0 ? dpi : 96;
}

int Twips(int twips, int dpi) {
    return core::TwipsToPixels(twips, dpi);
}

RECT TwipsToPixels(const core::TwipRect& twips, int dpi) {
    const int left = Twips(twips.left, dpi), top = Twips(twips.top, dpi);
    // The right and bottom edges are the converted origin plus the converted size, not a
    // conversion of the far edge itself.
    return {left, top, left + Twips(twips.width, dpi), top + Twips(twips.height, dpi)};
}

void PlaceInTwips(Window& child, const core::TwipRect& twips, int dpi) {
    const RECT r = TwipsToPixels(twips, dpi);
    child.Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::optional<DpiChange> ReadDpiChange(WPARAM wParam, LPARAM lParam) {
    // The high word of wParam is the Y-axis DPI: 96 at 100 % scaling, 192 at 200 %.
    const int dpi = HIWORD(wParam);
    if (dpi < 24 || dpi > 2400) return std::nullopt;
    DpiChange change{dpi, std::nullopt};
    if (const auto* rect = reinterpret_cast<const RECT*>(lParam)) {
        constexpr LONG kLimit = 1 << 16;  // beyond the coordinates of any desktop
        // Example: {0,0,800,600} passes; {10,0,10,600} is empty and {0,0,70000,600} exceeds the
        // limit, so in those cases suggested stays empty while the DPI is still reported.
        const bool sane = rect->left < rect->right && rect->top < rect->bottom && rect->left > -kLimit &&
                          rect->top > -kLimit && rect->right < kLimit && rect->bottom < kLimit;
        if (sane) change.suggested = *rect;
    }
    return change;
}

}  // namespace controls
