// Another program's thread that holds a hot-key combination until it goes, pass or fail.
#pragma once

#include <windows.h>

#include <thread>

#include "platform/Handles.h"

namespace testing_support {

class HotKeyHolder {
public:
    HotKeyHolder(UINT modifiers, UINT key) : modifiers_(modifiers), key_(key), thread_([this] { Hold(); }) {
        WaitForSingleObject(registered_.get(), 10000);
    }
    ~HotKeyHolder() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HotKeyHolder(const HotKeyHolder&) = delete;
    HotKeyHolder& operator=(const HotKeyHolder&) = delete;
    bool held() const { return held_; }

private:
    void Hold() {
        threadId_ = GetCurrentThreadId();
        // The queue first: a key registered by a thread without one is tied to no queue,
        // and Wine then keeps it after the thread and its process have ended.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        held_ = RegisterHotKey(nullptr, 7, modifiers_, key_) != FALSE;
        SetEvent(registered_.get());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        }
        if (held_) UnregisterHotKey(nullptr, 7);
    }

    UINT modifiers_, key_;
    platform::UniqueKernelHandle registered_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DWORD threadId_ = 0;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace testing_support
