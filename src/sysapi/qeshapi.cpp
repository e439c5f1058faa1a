/*
 * The settings members read and write one section of one profile file, both set on the object,
 * through ANSI calls, and trim spaces from what they read. Wait pauses for a number of
 * milliseconds on a timer while it keeps dispatching messages. api() hands out one process-wide
 * instance for all of this.
 */
#include "sysapi/qeshapi.h"

#include <shlwapi.h>

#include <vector>

#include "platform/CodePage.h"
#include "platform/FailureReport.h"

namespace {

std::wstring TrimBlanks(std::wstring text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    const auto last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

// Dispatches every waiting message. A WM_QUIT is put back for the caller's loop.
bool PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Re-posting the quit lets the outer message loop still end, and the false return
            // makes Wait stop at once.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace

qeshapi::~qeshapi() = default;

bool qeshapi::FileExists(std::wstring FileName) const {
    if (FileName.empty()) return false;
    return PathFileExistsA(platform::ToAnsi(FileName).c_str()) != FALSE;
}

std::wstring qeshapi::ReadText(const std::wstring& key, const char* missing, DWORD bufferSize) const {
    std::vector<char> buffer(bufferSize, '\0');
    GetPrivateProfileStringA(platform::ToAnsi(inipro_).c_str(), platform::ToAnsi(key).c_str(), missing,
                             buffer.data(), bufferSize, platform::ToAnsi(iniPath_).c_str());
    // Forcing the last byte to zero keeps the conversion inside the buffer even when the value
    // filled it.
    buffer.back() = '\0';
    return TrimBlanks(platform::FromAnsi(buffer.data()));
}

std::wstring qeshapi::loadinisl(const std::wstring& inint) const { return ReadText(inint, "nullstr", 32767); }

std::wstring qeshapi::loadinisa(const std::wstring& inint) const { return ReadText(inint, "nullstr", 255); }

std::wstring qeshapi::GetStrIni(const std::wstring& IniStr) const { return ReadText(IniStr, "", 12); }

std::int32_t qeshapi::loadinia(const std::wstring& inint) const {
    return static_cast<std::int32_t>(GetPrivateProfileIntA(platform::ToAnsi(inipro_).c_str(),
                                                           platform::ToAnsi(inint).c_str(), 0,
                                                           platform::ToAnsi(iniPath_).c_str()));
}

bool qeshapi::loadinib(const std::wstring& inint) const {
    const std::wstring value = loadinisa(inint);
    if (value == L"true" || value == L"True") return true;
    if (value == L"false" || value == L"False" || value.empty()) return false;
    // A missing key reads as "nullstr", which fails the digit check below, so it gives false. "+0"
    // gives false, while "-3" and "007" give true.
    std::size_t i = (value[0] == L'-' || value[0] == L'+') ? 1 : 0;
    // A sign with no digits after it counts as false.
    if (i == value.size()) return false;
    bool nonZero = false;
    for (; i < value.size(); ++i) {
        if (value[i] < L'0' || value[i] > L'9') return false;
        nonZero = nonZero || value[i] != L'0';
    }
    return nonZero;
}

void qeshapi::saveini(const std::wstring& inint, const std::wstring& stri) const {
    if (!WritePrivateProfileStringA(platform::ToAnsi(inipro_).c_str(), platform::ToAnsi(inint).c_str(),
                                    platform::ToAnsi(stri).c_str(), platform::ToAnsi(iniPath_).c_str())) {
        // The error is captured first, because building the message could overwrite the thread's
        // last error.
        const platform::FailureCause cause = platform::FailureCause::LastError();
        platform::ReportFailure(nullptr, L"save the setting " + inint + L" to", iniPath_, cause);
    }
}

void qeshapi::Wait(std::int32_t Seconds) {
    if (Seconds <= 0) {
        PumpMessages();
        return;
    }
    // An unnamed timer: a named one would be shared with every pause of any process
    // that happened to pick the same name.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(Seconds);
    // The timer is manual-reset and unnamed; a test maker may return a null handle, which leaves
    // the pause to the deadline alone.
    hTimer_.reset(makeTimer_ ? makeTimer_() : CreateWaitableTimerW(nullptr, TRUE, nullptr));
    HANDLE timer = hTimer_.get();
    LARGE_INTEGER due;
    // A negative due time is relative and counts 100-nanosecond units, so 250 ms gives -2,500,000.
    due.QuadPart = -10000LL * Seconds;
    const bool armed = timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    // Without a timer the deadline alone ends the pause; with one, the deadline is a
    // guard should the timer never fire.
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // An armed timer gets 50 ms of grace past the deadline, so the timer normally ends the
        // wait. For 100 ms armed, the loop gives up at 150 ms.
        if (now >= deadline + (armed ? 50 : 0)) break;
        const auto remaining = static_cast<DWORD>(deadline + (armed ? 50 : 0) - now);
        const DWORD result = armed ? MsgWaitForMultipleObjects(1, &timer, FALSE, remaining, QS_ALLINPUT)
                                   : MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining, QS_ALLINPUT);
        if (!PumpMessages()) break;
        if (armed && result == WAIT_OBJECT_0) break;
    }
    // The timer is closed after each pause, so no handle outlives a Wait.
    hTimer_.reset();
}

qeshapi& api() {
    // Built on the first call; construction of a function-local static is thread-safe in C++11.
    static qeshapi instance;
    return instance;
}
