// One running copy per user session.
#pragma once

#include "platform/Handles.h"

namespace startup {

class SingleInstance {
public:
    // Claims the session-wide name; AlreadyRunning tells whether another copy had it.
    // A restarted copy waits up to `waitForPreviousMs` for the copy that started it to end.
    explicit SingleInstance(unsigned long waitForPreviousMs = 0);
    bool AlreadyRunning() const { return alreadyRunning_; }

private:
    platform::UniqueKernelHandle mutex_;
    bool alreadyRunning_ = false;
};

}  // namespace startup
