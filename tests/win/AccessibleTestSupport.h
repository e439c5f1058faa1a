// Reads what a screen reader's client hears of a window's client object, in-process,
// through AccessibleObjectFromWindow and IAccessible, and the accessibility events a
// window raises.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

inline VARIANT AccChild(long id) {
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

inline Heard Hear(IAccessible* acc, long child) {
    Heard h;
    BSTR text = nullptr;
    h.hr = acc->get_accName(AccChild(child), &text);
    if (text) h.name = text;
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(acc->get_accDescription(AccChild(child), &text)) && text) h.description = text;
    SysFreeString(text);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accRole(AccChild(child), &v)) && v.vt == VT_I4) h.role = v.lVal;
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accState(AccChild(child), &v)) && v.vt == VT_I4) h.state = v.lVal;
    return h;
}

// The client object of a window, released at the end of the scope. COM must be set up.
class AccessibleOf {
  public:
    explicit AccessibleOf(HWND hwnd) {
        // IID by __uuidof: MinGW's oleacc import library also exports IID_IAccessible
        // as data, and a plain reference to it can link to the import thunk instead.
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&acc_)),
                  S_OK);
    }
    ~AccessibleOf() {
        if (acc_) acc_->Release();
    }
    AccessibleOf(const AccessibleOf&) = delete;
    AccessibleOf& operator=(const AccessibleOf&) = delete;

    IAccessible* get() const { return acc_; }
    explicit operator bool() const { return acc_ != nullptr; }
    Heard Self() const { return acc_ ? Hear(acc_, CHILDID_SELF) : Heard{}; }
    Heard Child(long id) const { return acc_ ? Hear(acc_, id) : Heard{}; }
    long ChildCount() const {
        long count = -1;
        if (acc_ && acc_->get_accChildCount(&count) != S_OK) count = -1;
        return count;
    }

  private:
    IAccessible* acc_ = nullptr;
};

// Accessibility events of one kind raised by this process while it lives (delivered as
// the thread pumps messages).
class WinEventRecorder {
  public:
    struct Event {
        HWND hwnd;
        LONG object;
        LONG child;
    };
    explicit WinEventRecorder(DWORD event) {
        Current() = this;
        hook_ = SetWinEventHook(event, event, nullptr, &WinEventRecorder::Callback, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
        EXPECT_NE(hook_, nullptr);
    }
    ~WinEventRecorder() {
        if (hook_) UnhookWinEvent(hook_);
        Current() = nullptr;
    }
    WinEventRecorder(const WinEventRecorder&) = delete;
    WinEventRecorder& operator=(const WinEventRecorder&) = delete;

    // The events for a window's client object, after pumping what waits.
    int ClientEventsOf(HWND hwnd) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        int count = 0;
        for (const Event& e : events_)
            if (e.hwnd == hwnd && e.object == OBJID_CLIENT && e.child == CHILDID_SELF) ++count;
        return count;
    }

  private:
    static WinEventRecorder*& Current() {
        static WinEventRecorder* current = nullptr;
        return current;
    }
    static void CALLBACK Callback(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
        if (WinEventRecorder* self = Current()) self->events_.push_back({hwnd, object, child});
    }

    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Event> events_;
};

}  // namespace testing_support
