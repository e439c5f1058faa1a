/*
 * Builds the answer to WM_GETOBJECT for a window's client object. It creates the system's standard
 * accessible object, wraps it in a COM object that puts the control's own name, description, role,
 * state and child answers in front, and hands it out through LresultFromObject. The wrapper keeps
 * only window handles and finds the control through Window::FromHandle on every call, so once
 * either window is gone every call falls through to the standard object. Child ids from 1 up to
 * the control's count are answered by the control, ids above that count get E_INVALIDARG, and all
 * other calls go to the standard object unchanged.
 */
#include "window/Accessible.h"

#include <oleacc.h>

#include <atomic>

#include "window/Window.h"
#include "platform/SystemLibrary.h"

namespace controls {
namespace {

// Only a VT_I4 holding CHILDID_SELF counts as the object itself; a variant of any other type is
// never the object itself.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Used both to build role and state answers and to ask Source and ChildSource about the object
// itself.
VARIANT I4(long value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Takes an explicit length, so the text needs no terminator; the result is null only when
// allocation fails, which callers report as E_OUTOFMEMORY.
BSTR ToBstr(const std::wstring& text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The standard object with our answers in front. It holds window handles, not the
// control: a screen reader may keep the object after the control is gone.
class Wrapper final : public IAccessible {
  public:
    // Takes over the caller's reference to `standard`, which the destructor releases; refs_ starts
    // at 1, which is the creator's reference.
    Wrapper(HWND hwnd, HWND sourceWindow, IAccessible* standard)
        : hwnd_(hwnd), sourceWindow_(sourceWindow), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // These three answer with the wrapper itself, so a client that reaches it through any of
        // them gets the overridden answers.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Other interfaces of the standard object (IEnumVARIANT, IOleWindow) come from it.
        return standard_->QueryInterface(riid, out);
    }
    // The count is atomic so AddRef and Release keep a correct total from any thread; at zero the
    // object deletes itself.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return standard_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* info, UINT* arg) override {
        return standard_->Invoke(id, riid, lcid, flags, params, result, info, arg);
    }

    // IAccessible: our answers for the object itself, the standard ones otherwise.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Order of answers: the control's name for the object itself, then the control's name for
        // one of its listed children, then E_INVALIDARG for an id beyond its count, then the
        // standard answer. With a count of 3: child 2 asks AccessibleChildName(2), child 5 fails,
        // and child 0 with a nullopt name goes to the standard object.
        if (const AccessibleSource* s = Source(child); s && name) {
            if (auto text = s->AccessibleName()) return (*name = ToBstr(*text)) ? S_OK : E_OUTOFMEMORY;
        }
        if (const AccessibleSource* s = ChildSource(child); s && name)
            return (*name = ToBstr(s->AccessibleChildName(child.lVal))) ? S_OK : E_OUTOFMEMORY;
        if (ChildOutOfRange(child)) return E_INVALIDARG;
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (const AccessibleSource* s = Source(child); s && description) {
            if (auto text = s->AccessibleDescription()) {
                // An empty description is reported as S_FALSE with a null BSTR, meaning no
                // description, so a control can hide the standard description by returning an
                // empty string instead of nullopt.
                if (text->empty()) {
                    *description = nullptr;
                    return S_FALSE;
                }
                return (*description = ToBstr(*text)) ? S_OK : E_OUTOFMEMORY;
            }
        }
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (const AccessibleSource* s = Source(child); s && role) {
            // A control role replaces the standard one only for the object itself; children are
            // handled below.
            if (auto value = s->AccessibleRole()) {
                VariantInit(role);
                role->vt = VT_I4;
                role->lVal = *value;
                return S_OK;
            }
        }
        if (const AccessibleSource* s = ChildSource(child); s && role) {
            *role = I4(s->AccessibleChildRole(child.lVal));
            return S_OK;
        }
        if (ChildOutOfRange(child)) return E_INVALIDARG;
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The state of a listed child comes wholly from the control. The object's own state starts
        // from the standard bits (0 if the standard call failed or gave no VT_I4), which
        // AccessibleState may add to or clear.
        if (const AccessibleSource* s = ChildSource(child); s && state) {
            *state = I4(s->AccessibleChildState(child.lVal));
            return S_OK;
        }
        if (ChildOutOfRange(child)) return E_INVALIDARG;
        const HRESULT hr = standard_->get_accState(child, state);
        if (const AccessibleSource* s = Source(child); s && state) {
            const long standard = SUCCEEDED(hr) && state->vt == VT_I4 ? state->lVal : 0;
            VariantInit(state);
            state->vt = VT_I4;
            state->lVal = s->AccessibleState(standard);
            return S_OK;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        // This method has no child argument, so the control is asked about the object itself.
        if (const AccessibleSource* s = Source(I4(CHILDID_SELF)); s && count) {
            if (auto n = s->AccessibleChildCount()) {
                *count = *n;
                return S_OK;
            }
        }
        return standard_->get_accChildCount(count);
    }
    // S_FALSE with a null pointer marks the child as a simple element, so the client asks this
    // object about it by id, and the calls above answer.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        // Our children are simple elements: the parent answers for them.
        if (ChildSource(child) && out) {
            *out = nullptr;
            return S_FALSE;
        }
        return standard_->get_accChild(child, out);
    }
    // Value, help, focus, selection, location, navigation, hit testing, actions and the setters
    // pass straight to the standard object.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        return standard_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    // Private, so only Release can delete the wrapper; it gives up the reference to the standard
    // object.
    ~Wrapper() { standard_->Release(); }

    // The control behind the window, while both windows live; only for the object itself.
    const AccessibleSource* Source(const VARIANT& child) const {
        // Both windows are checked on each call because a screen reader may keep the wrapper after
        // the control is gone. The registry stores Window pointers, so dynamic_cast finds the
        // AccessibleSource base, and yields null when the window's object has none.
        if (!IsSelf(child) || !IsWindow(hwnd_) || !IsWindow(sourceWindow_)) return nullptr;
        return dynamic_cast<const AccessibleSource*>(Window::FromHandle(sourceWindow_));
    }

    // The control, when it lists its own children and `child` is one of them.
    const AccessibleSource* ChildSource(const VARIANT& child) const {
        // Returns the control only when it reports a count and the id is between 1 and that count;
        // with a count of 3, ids 1 to 3 qualify and 0 or 4 do not.
        if (child.vt != VT_I4 || child.lVal <= 0) return nullptr;
        const AccessibleSource* s = Source(I4(CHILDID_SELF));
        if (!s) return nullptr;
        const auto count = s->AccessibleChildCount();
        return count && child.lVal <= *count ? s : nullptr;
    }
    // True only when the control reports a count and the id is above it; with a nullopt count, any
    // id goes to the standard object.
    bool ChildOutOfRange(const VARIANT& child) const {
        if (child.vt != VT_I4 || child.lVal <= 0) return false;
        const AccessibleSource* s = Source(I4(CHILDID_SELF));
        const auto count = s ? s->AccessibleChildCount() : std::nullopt;
        return count && child.lVal > *count;
    }

    HWND hwnd_;          // the window the object describes
    HWND sourceWindow_;  // the control that answers for it (the same window, or its owner)
    IAccessible* standard_;  // owned reference
    std::atomic<ULONG> refs_{1};
};

}  // namespace

LRESULT AnswerGetObject(HWND hwnd, const AccessibleSource& source, WPARAM wParam, LPARAM lParam) {
    // OBJID_CLIENT is negative, and lParam arrives sign-extended on 64-bit, so both sides are
    // compared as 32-bit longs.
    if (static_cast<long>(lParam) != static_cast<long>(OBJID_CLIENT)) return 0;
    // The object looks the control up by its window at every call; that is this window
    // unless a control answers for a system window of its own (the sidebar's list box).
    const auto* owner = dynamic_cast<const Window*>(&source);
    // A Window source with a live handle is looked up by that handle, so a list box's object still
    // asks the control that owns it.
    const HWND sourceWindow = owner && owner->hwnd() ? owner->hwnd() : hwnd;
    // oleacc.dll is no KnownDLL: loaded from the system folder, never imported.
    using CreateStdFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using LresultFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    // The two functions are resolved once per process, on the first call; if either is missing, 0
    // sends the message to the default procedure.
    static const auto CreateStdAccessibleObject =
        platform::SystemFunction<CreateStdFn>(L"oleacc.dll", "CreateStdAccessibleObject");
    static const auto LresultFromObject = platform::SystemFunction<LresultFn>(L"oleacc.dll", "LresultFromObject");
    if (!CreateStdAccessibleObject || !LresultFromObject) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    // If allocation fails, the standard object is released here because no wrapper took it over.
    auto* wrapper = new (std::nothrow) Wrapper(hwnd, sourceWindow, standard);
    if (!wrapper) {
        standard->Release();
        return 0;
    }
    // On failure LresultFromObject returns a negative HRESULT, which becomes 0 so the caller falls
    // back to default handling.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(wrapper));
    // LresultFromObject took its own reference when it succeeded.
    wrapper->Release();
    return result > 0 ? result : 0;
}

void NotifyAccessibleChange(HWND hwnd, DWORD event) {
    // Always names the client object itself, never a child.
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// Example: with the current selection on row 2 and the list focused, row 2 is selectable,
// focusable, selected and focused, and row 3 is selectable and focusable only.
long ListRowState(HWND list, int row) {
    long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, so then no row matches.
    if (static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)) == row) {
        state |= STATE_SYSTEM_SELECTED;
        if (GetFocus() == list) state |= STATE_SYSTEM_FOCUSED;
    }
    RECT item{}, client{};
    GetClientRect(list, &client);
    // A row whose rectangle cannot be read (an index out of range) or that lies wholly above or
    // below the client area counts as invisible and off screen.
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
        item.bottom <= client.top || item.top >= client.bottom)
        state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    return state;
}

}  // namespace controls
