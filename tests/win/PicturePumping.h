// Waiting, in tests, for pictures the decoding workers bring back: the thread's messages
// are handled while it waits (the results come as posted messages), and the wait ends
// as soon as the condition holds or fails the test after a generous time.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "picture/PicturePipeline.h"

namespace testing_support {

// Handles this thread's messages until done() or the time-out (a hang guard: a slow
// picture can take tens of seconds to decode under a loaded Wine); true when done().
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(90000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Wakes for the next posted message, or after a while to look at done() again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 50)),
                                  QS_ALLINPUT);
    }
}

// Handles messages until every picture this thread asked of `pictures` has come (or was
// decoded, for those only made ready ahead); false after the time-out.
inline bool SettlePictures(const picture::Pipeline& pictures) {
    return PumpUntil([&pictures] { return pictures.OutstandingOnThisThread() == 0; });
}

}  // namespace testing_support
