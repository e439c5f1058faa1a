#include "startup/SingleInstance.h"

namespace startup {

SingleInstance::SingleInstance() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\qeshshell.single-instance")) {
    alreadyRunning_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace startup
