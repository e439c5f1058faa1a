#include "startup/SingleInstance.h"

namespace startup {

SingleInstance::SingleInstance(unsigned long waitForPreviousMs) {
    const ULONGLONG deadline = GetTickCount64() + waitForPreviousMs;
    for (;;) {
        mutex_.reset(CreateMutexW(nullptr, FALSE, L"Local\\qeshshell.single-instance"));
        alreadyRunning_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
        // The name lives while any copy holds it: the old copy ends after starting this one.
        if (!alreadyRunning_ || GetTickCount64() >= deadline) return;
        mutex_.reset();
        Sleep(50);
    }
}

}  // namespace startup
