// The window base every window, custom control, wrapped standard control and dialog of
// ours derives from: registers its class once, keeps `this` with the window from its
// first message to WM_NCDESTROY and dispatches every message through one procedure that
// lets no exception out, to HandleMessage and the typed hooks. Standard controls
// (button, list box, edit) that we wrap are subclassed through GWLP_WNDPROC; dialogs
// take their messages from the dialog manager. Every such window is known to the
// process, so a parent can reflect WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* to the
// child object.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "core/Layout.h"
#include "platform/FailureReport.h"

namespace controls {

class AccessibleSource;

// A move of a window to another DPI.
struct DpiChange {
    int dpi;
    std::optional<RECT> suggested;
};

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    // The object behind a window created or wrapped by this base; null for other windows.
    static Window* FromHandle(HWND hwnd);

    void Show(bool visible);
    bool IsVisible() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    std::wstring Text() const;
    void SetText(const std::wstring& text);
    // Position and size in pixels of the parent's client area.
    void Move(int x, int y, int width, int height);
    int Dpi() const;

    // Reflected from the parent. Return true when handled.
    virtual bool OnReflectedCommand(WORD /*code*/) { return false; }
    virtual bool OnReflectedDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnReflectedMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
    // Colour and brush for WM_CTLCOLOR*; null to leave the message to the default.
    virtual HBRUSH OnReflectedCtlColor(HDC /*dc*/) { return nullptr; }
    // The one colour the whole client area paints in, when it is one: a child showing its
    // parent through its corners fills with it instead of having the parent paint into
    // the child's DC. Nullopt (the default): the parent paints.
    virtual std::optional<COLORREF> PlainBackground() const { return std::nullopt; }

    // Destroys the window now, while the whole object is there to hear it: OnDestroy and
    // every other hook run. A class whose hooks use its own members calls this from its
    // destructor, because the base's destructor runs when those members are gone.
    void Destroy();

  protected:
    struct ClassSpec {
        const wchar_t* name;
        UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        HICON icon = nullptr;
        HICON smallIcon = nullptr;
        HCURSOR cursor = nullptr;  // arrow when null
        HBRUSH background = nullptr;
        // A standard control (BUTTON, LISTBOX, EDIT, ...): made by the system's own class
        // and subclassed, so its messages reach HandleMessage and its notifications can
        // be reflected to us.
        bool standard = false;
    };
    static ClassSpec Standard(const wchar_t* className) {
        ClassSpec spec{className};
        spec.standard = true;
        return spec;
    }
    // Everything a window is made from.
    struct CreateArgs {
        ClassSpec windowClass;
        DWORD exStyle = 0;
        DWORD style = 0;
        std::wstring text;
        RECT rect{};  // pixels of the parent's client area, of the screen for a top-level window
        HWND parent = nullptr;
        int id = 0;             // a child's control id
        HMENU menu = nullptr;   // a top-level window's menu bar
    };
    bool Create(const CreateArgs& args);

    // Dialogs from a template, their messages dispatched like any window's: a modal one
    // (the result of EndDialog, -1 when it could not be shown) and a modeless one.
    INT_PTR ShowModalDialog(const DLGTEMPLATE& dialogTemplate, HWND owner);
    bool CreateDialogWindow(HINSTANCE instance, const wchar_t* resource, HWND owner);

    // Every message of the window; the default dispatches to the hooks below and
    // reflects child notifications. Never lets an exception out.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure the window would use without us (DefWindowProcW, the standard
    // control's own procedure, or the dialog manager's handling).
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What screen readers hear of this window: the source its client object asks at every
    // call, or null for the system's standard object. The base answers WM_GETOBJECT with it
    // before HandleMessage sees the message, for every kind of window.
    virtual const AccessibleSource* ScreenReaderSource() const { return nullptr; }
    // A handler threw: what the message answers instead. The default gives it its
    // default handling.
    virtual LRESULT OnHandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    // WM_CREATE; for a dialog, WM_INITDIALOG goes to HandleMessage as it is.
    virtual bool OnCreate() { return true; }
    // WM_DESTROY, once, for every kind of window: our own classes, wrapped standard
    // controls and dialogs, destroyed by the user, by their parent or by Destroy().
    virtual void OnDestroy() {}
    // Paints the whole client area into a memory DC (no flicker).
    virtual void OnPaint(HDC /*dc*/, const RECT& /*client*/) {}
    virtual bool HasPaint() const { return false; }
    // False for a window that keeps its own finished picture: OnPaint then draws on the
    // screen's DC directly instead of through a buffer.
    virtual bool PaintsBuffered() const { return true; }
    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual bool OnCommand(WORD /*id*/, WORD /*code*/, HWND /*control*/) { return false; }
    // The window moved to another DPI: a checked WM_DPICHANGED of a top-level window (with
    // the system's suggested rectangle when it is usable), or the notice a child gets
    // after its top-level window moved (no rectangle; the DPI is the window's new one).
    // True when the window has laid itself out; false leaves the message to the default
    // handling (a dialog's own rescaling, for one).
    virtual bool OnDpiChanged(const DpiChange& /*change*/) { return false; }

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Attach(HWND hwnd);
    void Detach();
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND hwnd_ = nullptr;
    WNDPROC standardProc_ = nullptr;  // the standard control's own procedure, when subclassed
    bool dialog_ = false;
    bool defaulted_ = false;  // a dialog's message was left to the dialog manager
};

// Whether the pointer is over a window, with the WM_MOUSELEAVE notice asked for once per
// stay.
class HoverTracker {
  public:
    // On WM_MOUSEMOVE: true when the pointer has just come in.
    bool Enter(HWND hwnd);
    // On WM_MOUSELEAVE: true when the pointer was in.
    bool Leave();
    // The window was disabled: not hot, though the notice stays asked for.
    void Forget() { inside_ = false; }
    bool Inside() const { return inside_; }

  private:
    bool inside_ = false;
    bool tracking_ = false;
};

// The text of any window (its caption, a control's content); empty for none.
std::wstring WindowText(HWND hwnd);
// The DPI of a window (GetDpiForWindow where the system has it), else of the screen.
int DpiOf(HWND hwnd);
// A rectangle given in twips, in pixels at a DPI (lengths go through core::TwipsToPixels).
RECT TwipsToPixels(const core::TwipRect& twips, int dpi);
// Moves a child to a rectangle given in twips of its parent's client area.
void PlaceInTwips(Window& child, const core::TwipRect& twips, int dpi);
// A window's layout as a table: each child with its rectangle in twips.
struct TwipPlace {
    Window& child;
    core::TwipRect twips;
};
void PlaceInTwips(std::initializer_list<TwipPlace> places, int dpi);

// A WM_DPICHANGED as it arrived, checked: any process can send one. No value when the
// DPI is not one Windows uses (below 24 or above 2400); no suggested rectangle when the
// pointer is null or the rectangle empty, inverted or beyond any screen.
std::optional<DpiChange> ReadDpiChange(WPARAM wParam, LPARAM lParam);

}  // namespace controls
