/*
 * Builds each failure report in a fixed FailureLine buffer and sends it with OutputDebugStringW.
 * FormatFailure and FormatHandlerFailure append the same pieces in order: the line start, the
 * window's class and title, the operation with its quoted subject or the message name, then the
 * cause, and Finish closes the line. Every piece goes through FailureLine::Append, which keeps
 * four characters free, so Finish can always add the cut mark and the line break. The Report
 * functions only format a line and send it.
 */
#include "platform/FailureReport.h"

#include "platform/System.h"

#include <cstring>
#include <cwchar>

namespace platform {

namespace {

constexpr std::wstring_view kLineStart = L"qesh failure: ";
constexpr std::wstring_view kNoSystemText = L"no system text";
// Class names are at most 256 characters; a title beyond this tells a reader nothing more.
constexpr int kMaxNamePart = 257;
// Least digit counts for hex codes: an HRESULT always shows eight, a message at least four, as in
// 0x0401.
constexpr int kHResultDigits = 8;
constexpr int kMessageDigits = 4;

struct NamedMessage {
    UINT message;
    std::wstring_view name;
};

// The messages our handlers answer, so a report names them as a developer reads them.
constexpr NamedMessage kMessageNames[] = {
    {WM_CREATE, L"WM_CREATE"},
    {WM_DESTROY, L"WM_DESTROY"},
    {WM_SIZE, L"WM_SIZE"},
    {WM_ACTIVATE, L"WM_ACTIVATE"},
    {WM_SETFOCUS, L"WM_SETFOCUS"},
    {WM_KILLFOCUS, L"WM_KILLFOCUS"},
    {WM_PAINT, L"WM_PAINT"},
    {WM_CLOSE, L"WM_CLOSE"},
    {WM_ERASEBKGND, L"WM_ERASEBKGND"},
    {WM_SHOWWINDOW, L"WM_SHOWWINDOW"},
    {WM_DRAWITEM, L"WM_DRAWITEM"},
    {WM_MEASUREITEM, L"WM_MEASUREITEM"},
    {WM_GETOBJECT, L"WM_GETOBJECT"},
    {WM_NOTIFY, L"WM_NOTIFY"},
    {WM_CONTEXTMENU, L"WM_CONTEXTMENU"},
    {WM_KEYDOWN, L"WM_KEYDOWN"},
    {WM_CHAR, L"WM_CHAR"},
    {WM_INITDIALOG, L"WM_INITDIALOG"},
    {WM_COMMAND, L"WM_COMMAND"},
    {WM_SYSCOMMAND, L"WM_SYSCOMMAND"},
    {WM_TIMER, L"WM_TIMER"},
    {WM_MOUSEMOVE, L"WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, L"WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, L"WM_LBUTTONUP"},
    {WM_RBUTTONUP, L"WM_RBUTTONUP"},
    {WM_MOUSEWHEEL, L"WM_MOUSEWHEEL"},
    {WM_MOUSELEAVE, L"WM_MOUSELEAVE"},
    {WM_DROPFILES, L"WM_DROPFILES"},
    {WM_HOTKEY, L"WM_HOTKEY"},
    {WM_DPICHANGED, L"WM_DPICHANGED"},
};

// Gives "window none" for a null window, otherwise "window <class> "<title>"".
void AppendWindow(FailureLine& line, HWND window) noexcept {
    line.Append(L"window ");
    if (!window) {
        line.Append(L"none");
        return;
    }
    wchar_t name[kMaxNamePart]{};
    line.Append(GetClassNameW(window, name, kMaxNamePart) > 0 ? std::wstring_view(name) : L"?");
    // Read from the window's record, never by sending WM_GETTEXT: the window may be the one
    // whose handler just failed, or hang on another thread.
    wchar_t title[kMaxNamePart]{};
    // Its result is not checked: the zero-filled buffer leaves an empty title when nothing is
    // read.
    InternalGetWindowText(window, title, kMaxNamePart);
    line.Append(L" \"");
    line.Append(title);
    line.Append(L"\"");
}

void AppendSystemText(FailureLine& line, DWORD code) noexcept {
    wchar_t text[kMaxFailureLine];
    // A length of 0 means the system gave no text, and kNoSystemText is shown instead.
    const std::size_t length = SystemErrorTextInto(code, text, kMaxFailureLine);
    line.Append(length > 0 ? std::wstring_view(text, length) : kNoSystemText);
}

void AppendCause(FailureLine& line, const FailureCause& cause) noexcept {
    switch (cause.kind) {
        case FailureCause::Kind::Win32:
            AppendSystemText(line, cause.win32);
            line.Append(L" (error ");
            line.AppendDecimal(cause.win32);
            line.Append(L")");
            break;
        case FailureCause::Kind::HResult:
            // The HRESULT's bits are looked up as a system code as they stand; the hex form
            // follows whatever text is found.
            AppendSystemText(line, static_cast<DWORD>(cause.hresult));
            line.Append(L" (HRESULT 0x");
            line.AppendHex(static_cast<unsigned long>(cause.hresult), kHResultDigits);
            line.Append(L")");
            break;
        case FailureCause::Kind::Exception:
            line.Append(L"exception: ");
            // Null comes from Guarded's catch-all, where the thrown object was no std::exception.
            if (cause.exceptionText)
                line.AppendUtf8(cause.exceptionText);
            else
                line.Append(L"not a std::exception");
            break;
    }
}

void AppendMessage(FailureLine& line, UINT message) noexcept {
    line.Append(L"message ");
    for (const NamedMessage& named : kMessageNames) {
        if (named.message == message) {
            line.Append(named.name);
            return;
        }
    }
    // Unnamed messages from WM_APP up to 0xBFFF read as an offset, such as WM_APP+2; any other,
    // such as 0xC123, as hex of at least four digits.
    if (message >= WM_APP && message <= 0xBFFF) {
        line.Append(L"WM_APP+");
        line.AppendDecimal(message - WM_APP);
        return;
    }
    line.Append(L"0x");
    line.AppendHex(message, kMessageDigits);
}

void Send(const FailureLine& line) noexcept {
    OutputDebugStringW(line.CStr());
}

}  // namespace

void FailureLine::Append(std::wstring_view part) noexcept {
    // Once cut, nothing more is added, so no later part shows up after a gap.
    if (cut_) return;
    // Four characters stay free for Finish: with length_ 1015, room is 1024 - 4 - 1015 = 5, so a
    // part of 8 gives 5 characters and sets cut_.
    const std::size_t room = kMaxFailureLine - kRoomForEnd - length_;
    const std::size_t taken = part.size() < room ? part.size() : room;
    wmemcpy(text_ + length_, part.data(), taken);
    length_ += taken;
    text_[length_] = L'\0';
    if (taken < part.size()) cut_ = true;
}

void FailureLine::AppendUtf8(const char* part) noexcept {
    if (cut_ || !part) return;
    // At most as many bytes as the line has characters: UTF-8 never gives more characters
    // than bytes, and a sequence cut at the end becomes one replacement character.
    const std::size_t whole = strnlen(part, kMaxFailureLine + 1);
    const std::size_t bytes = whole < kMaxFailureLine ? whole : kMaxFailureLine;
    wchar_t converted[kMaxFailureLine]{};
    // A conversion that fails or finds no room returns 0, and nothing is appended.
    const int length = bytes ? MultiByteToWideChar(CP_UTF8, 0, part, static_cast<int>(bytes), converted,
                                                    static_cast<int>(kMaxFailureLine))
                             : 0;
    Append(std::wstring_view(converted, static_cast<std::size_t>(length > 0 ? length : 0)));
    // A text longer than the line counts as cut even when every converted character fitted.
    if (whole > bytes) cut_ = true;
}

void FailureLine::AppendHex(unsigned long value, int digits) noexcept {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t text[2 * sizeof(unsigned long) + 1]{};
    int count = 0;
    // Digits come lowest first and are reversed below; the do-while writes "0" for a value of 0,
    // and 0x1A with 4 digits becomes "001A".
    do {
        text[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while ((value != 0 || count < digits) && count < static_cast<int>(2 * sizeof(unsigned long)));
    wchar_t reversed[2 * sizeof(unsigned long) + 1]{};
    for (int i = 0; i < count; ++i) reversed[i] = text[count - 1 - i];
    Append(std::wstring_view(reversed, static_cast<std::size_t>(count)));
}

void FailureLine::AppendDecimal(unsigned long value) noexcept {
    // 24 characters hold any unsigned long in decimal; 205 is built as "502", then reversed.
    wchar_t text[24]{};
    int count = 0;
    do {
        text[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    wchar_t reversed[24]{};
    for (int i = 0; i < count; ++i) reversed[i] = text[count - 1 - i];
    Append(std::wstring_view(reversed, static_cast<std::size_t>(count)));
}

void FailureLine::Finish() noexcept {
    // Room for the end was kept free by Append.
    if (cut_) {
        // Append stopped at 1020 characters, so "...\n" ends at 1024 and the null at index 1024
        // still fits text_.
        wmemcpy(text_ + length_, L"...", 3);
        length_ += 3;
    }
    text_[length_++] = L'\n';
    text_[length_] = L'\0';
}

FailureLine FormatFailure(HWND window, std::wstring_view operation, std::wstring_view subject,
                          const FailureCause& cause) noexcept {
    FailureLine line;
    line.Append(kLineStart);
    AppendWindow(line, window);
    line.Append(L": ");
    line.Append(operation);
    if (!subject.empty()) {
        line.Append(L" \"");
        line.Append(subject);
        line.Append(L"\"");
    }
    line.Append(L": ");
    AppendCause(line, cause);
    line.Finish();
    return line;
}

FailureLine FormatFailure(HWND window, std::wstring_view operation, const FailureCause& cause) noexcept {
    return FormatFailure(window, operation, {}, cause);
}

FailureLine FormatHandlerFailure(HWND window, UINT message, const FailureCause& cause) noexcept {
    FailureLine line;
    line.Append(kLineStart);
    AppendWindow(line, window);
    line.Append(L": ");
    AppendMessage(line, message);
    line.Append(L": ");
    AppendCause(line, cause);
    line.Finish();
    return line;
}

void ReportFailure(HWND window, std::wstring_view operation, std::wstring_view subject,
                   const FailureCause& cause) noexcept {
    Send(FormatFailure(window, operation, subject, cause));
}

void ReportFailure(HWND window, std::wstring_view operation, const FailureCause& cause) noexcept {
    Send(FormatFailure(window, operation, {}, cause));
}

void ReportLastError(HWND window, std::wstring_view operation, std::wstring_view subject) noexcept {
    // Read before anything else, since the calls that build the line may overwrite the thread's
    // last error.
    const FailureCause cause = FailureCause::LastError();
    Send(FormatFailure(window, operation, subject, cause));
}

void ReportHandlerFailure(HWND window, UINT message, const FailureCause& cause) noexcept {
    Send(FormatHandlerFailure(window, message, cause));
}

}  // namespace platform
