// Failures the user sees only as "nothing happened" (a start refused, a save or a picture
// that failed, a handler that threw) are told to a developer through OutputDebugStringW,
// one line each, so any debug-output viewer shows why:
//
//   qesh failure: window <class> "<title>": <operation>: <system text> (error <n>)
//
// The error part is "(HRESULT 0x8xxxxxxx)" for a COM result, and "exception: <what>" for
// a caught exception; a code the system has no text for reads "no system text". A line is
// at most kMaxFailureLine characters (longer parts are cut and end in "..."). Reporting
// allocates nothing and never throws, so it is safe inside the exception boundary itself.
#pragma once

#include <windows.h>

#include <exception>

#include <cstddef>
#include <string_view>

namespace platform {

// Characters of one report line, its final line break included.
inline constexpr std::size_t kMaxFailureLine = 1024;

// What the system said about a failure.
struct FailureCause {
    enum class Kind { Win32, HResult, Exception };
    Kind kind = Kind::Win32;
    DWORD win32 = 0;
    HRESULT hresult = S_OK;
    const char* exceptionText = nullptr;  // UTF-8, as std::exception::what() gives it; null: not told

    static FailureCause Win32(DWORD code) noexcept { return {Kind::Win32, code, S_OK, nullptr}; }
    static FailureCause LastError() noexcept { return Win32(GetLastError()); }
    static FailureCause Com(HRESULT result) noexcept { return {Kind::HResult, 0, result, nullptr}; }
    static FailureCause Exception(const char* what) noexcept { return {Kind::Exception, 0, S_OK, what}; }
};

// One report line, held in place so that building it needs no memory.
class FailureLine {
  public:
    std::wstring_view View() const noexcept { return {text_, length_}; }
    const wchar_t* CStr() const noexcept { return text_; }

    void Append(std::wstring_view part) noexcept;
    void AppendUtf8(const char* part) noexcept;
    void AppendHex(unsigned long value, int digits) noexcept;
    void AppendDecimal(unsigned long value) noexcept;
    // Ends the line with "\n", cutting it (with "...") where it would pass the bound.
    void Finish() noexcept;

  private:
    static constexpr std::size_t kRoomForEnd = 4;  // "...\n"
    wchar_t text_[kMaxFailureLine + 1]{};
    std::size_t length_ = 0;
    bool cut_ = false;
};

// The report line for a failure of `operation` in `window` (null: no window of ours),
// with the file or program it concerned, when one, quoted after it ("start \"C:\a.exe\"").
// The window is named by its class and title, read without sending it a message.
FailureLine FormatFailure(HWND window, std::wstring_view operation, std::wstring_view subject,
                          const FailureCause& cause) noexcept;
FailureLine FormatFailure(HWND window, std::wstring_view operation, const FailureCause& cause) noexcept;
// The report line for a handler of `message` that failed: the operation is the
// message's name ("message WM_COMMAND", "message WM_APP+2", "message 0xC123").
FailureLine FormatHandlerFailure(HWND window, UINT message, const FailureCause& cause) noexcept;

// Sends the report line to the debugger or debug-output viewer, when one listens.
void ReportFailure(HWND window, std::wstring_view operation, std::wstring_view subject,
                   const FailureCause& cause) noexcept;
void ReportFailure(HWND window, std::wstring_view operation, const FailureCause& cause) noexcept;
// With the calling thread's last error, read first: nothing is built before it (the
// subject is given apart so that no text is joined on the way in).
void ReportLastError(HWND window, std::wstring_view operation, std::wstring_view subject = {}) noexcept;
void ReportHandlerFailure(HWND window, UINT message, const FailureCause& cause) noexcept;

// Runs a handler of a window message so that no exception crosses into the system: the
// one boundary every window procedure of the program goes through (the window base's,
// and the picture mailbox's, which lies below it). `fallback` answers the message when
// the handler throws; the failure is reported, since all the user sees of it is that
// nothing happened.
template <class Handler, class Fallback>
LRESULT Guarded(HWND window, UINT message, Handler&& handler, Fallback&& fallback) noexcept {
    try {
        return handler();
    } catch (const std::exception& failure) {
        ReportHandlerFailure(window, message, FailureCause::Exception(failure.what()));
    } catch (...) {
        ReportHandlerFailure(window, message, FailureCause::Exception(nullptr));
    }
    return fallback();
}

}  // namespace platform
