// The failure report's one line: the window, the operation or message, the system's text
// of the error, bounded; and that it reaches a debug-output viewer as it was formatted.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugOutputMonitor.h"
#include "platform/FailureReport.h"
#include "platform/System.h"

namespace {

using platform::FailureCause;
using platform::FormatFailure;
using platform::FormatHandlerFailure;

// The class name ProbeWindow registers, which appears word for word in the expected lines.
constexpr wchar_t kProbeClass[] = L"QeshFailureReportProbe";

// A top-level window of a class and title of the test's choosing.
class ProbeWindow {
  public:
    // Every probe registers the class. A repeated registration fails because the class already
    // exists, and creation then uses the class registered first.
    explicit ProbeWindow(const wchar_t* title) {
        WNDCLASSEXW windowClass{sizeof(windowClass)};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kProbeClass;
        RegisterClassExW(&windowClass);
        hwnd_ = CreateWindowExW(0, kProbeClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    }
    ~ProbeWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

  private:
    HWND hwnd_ = nullptr;
};

// Copies the line's view into an owned string so the tests can compare it and take substrings.
std::wstring Text(const platform::FailureLine& line) { return std::wstring(line.View()); }

// One error kind: its cause, the code whose system text must appear, and the exact ending of the
// line.
struct CauseCase {
    const char* name;
    FailureCause cause;
    DWORD textCode;       // whose system text the line carries; 0: none expected
    const wchar_t* tail;  // how the line ends
};

// Every line starts with the fixed prefix and ends with its tail. When textCode is nonzero, the
// whole line must be prefix + SystemErrorText(code) + tail; for example, ERROR_ACCESS_DENIED gives
// "... run1.ini\": <text> (error 5)\n".
TEST(FailureReport, EachKindOfErrorEndsTheLineInItsForm) {
    const std::vector<CauseCase> cases = {
        {"file not found", FailureCause::Win32(ERROR_FILE_NOT_FOUND), ERROR_FILE_NOT_FOUND, L" (error 2)\n"},
        {"access denied", FailureCause::Win32(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED, L" (error 5)\n"},
        {"not a program", FailureCause::Win32(ERROR_BAD_EXE_FORMAT), ERROR_BAD_EXE_FORMAT, L" (error 193)\n"},
        {"a code the system has no text for", FailureCause::Win32(0x20000001), 0,
         L": no system text (error 536870913)\n"},
        {"a COM result", FailureCause::Com(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), 0,
         L" (HRESULT 0x80070005)\n"},
        {"an unknown COM result", FailureCause::Com(static_cast<HRESULT>(0xA0BC0001)), 0,
         L": no system text (HRESULT 0xA0BC0001)\n"},
        {"an exception", FailureCause::Exception("list file locked"), 0, L": exception: list file locked\n"},
        {"an exception in UTF-8", FailureCause::Exception("\xE4\xBF\x9D\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5"), 0,
         L": exception: 保存失败\n"},
        {"not a std::exception", FailureCause::Exception(nullptr), 0, L": exception: not a std::exception\n"},
    };
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring line = Text(FormatFailure(nullptr, L"save", L"run1.ini", c.cause));
        // rfind at position 0 returning 0 is a starts-with test.
        EXPECT_EQ(line.rfind(L"qesh failure: window none: save \"run1.ini\": ", 0), 0u) << line;
        ASSERT_GE(line.size(), wcslen(c.tail));
        EXPECT_EQ(line.substr(line.size() - wcslen(c.tail)), c.tail) << line;
        if (c.textCode) {
            const std::wstring text = platform::SystemErrorText(c.textCode);
            ASSERT_FALSE(text.empty()) << "the system knows error " << c.textCode;
            EXPECT_EQ(line, L"qesh failure: window none: save \"run1.ini\": " + text + c.tail);
        }
    }
}

// The window part names the class and then the title in quotes, so an empty title still shows as
// "".
TEST(FailureReport, TheWindowIsNamedByItsClassAndTitle) {
    ProbeWindow window(L"快速启动");
    ASSERT_TRUE(window.hwnd());
    EXPECT_EQ(Text(FormatFailure(window.hwnd(), L"tray icon", FailureCause::Exception("x"))),
              L"qesh failure: window QeshFailureReportProbe \"快速启动\": tray icon: exception: x\n");
    ProbeWindow untitled(L"");
    EXPECT_EQ(Text(FormatFailure(untitled.hwnd(), L"op", FailureCause::Exception("x"))),
              L"qesh failure: window QeshFailureReportProbe \"\": op: exception: x\n");
}

// Known messages read by their constant names and WM_APP-based ones as WM_APP+n; for example,
// WM_USER, with no name of its own here, reads as the hex 0x0400.
TEST(FailureReport, AMessageIsNamedAsADeveloperReadsIt) {
    const struct {
        UINT message;
        const wchar_t* name;
    } cases[] = {
        {WM_COMMAND, L"WM_COMMAND"}, {WM_PAINT, L"WM_PAINT"},     {WM_TIMER, L"WM_TIMER"},
        {WM_APP, L"WM_APP+0"},       {WM_APP + 41, L"WM_APP+41"}, {WM_USER, L"0x0400"},
        {0xC123, L"0xC123"},         {0x0001, L"WM_CREATE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(FormatHandlerFailure(nullptr, c.message, FailureCause::Exception("boom"))),
                  std::wstring(L"qesh failure: window none: message ") + c.name + L": exception: boom\n");
    }
}

// An over-long operation or exception text is cut so that the line is exactly kMaxFailureLine long
// and still ends with "...\n".
TEST(FailureReport, ALongLineIsCutToItsBoundAndStillEnds) {
    const std::wstring longOperation(5000, L'x');
    const std::wstring line = Text(FormatFailure(nullptr, longOperation, FailureCause::Win32(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(line.size(), platform::kMaxFailureLine);
    EXPECT_EQ(line.substr(line.size() - 4), L"...\n");
    EXPECT_EQ(line.rfind(L"qesh failure: window none: xxx", 0), 0u);

    const std::string longWhat(5000, 'y');
    const std::wstring cut = Text(FormatFailure(nullptr, L"op", FailureCause::Exception(longWhat.c_str())));
    EXPECT_EQ(cut.size(), platform::kMaxFailureLine);
    EXPECT_EQ(cut.substr(cut.size() - 4), L"...\n");

    // Just short of the bound: nothing is cut.
    const std::wstring prefix = L"qesh failure: window none: ";
    const std::wstring suffix = L": exception: z\n";
    // The whole line is prefix + fitting + suffix = kMaxFailureLine - 3 characters, just under the
    // bound, so it must come out unchanged.
    const std::wstring fitting(platform::kMaxFailureLine - 4 - prefix.size() - suffix.size() + 1, L'f');
    const std::wstring whole = Text(FormatFailure(nullptr, fitting, FailureCause::Exception("z")));
    EXPECT_EQ(whole, prefix + fitting + suffix);
}

// Needs the system debug buffer: if another viewer holds it, Listening() is false and the test
// stops at the assert.
TEST(FailureReport, AViewerSeesTheLineAsFormatted) {
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    ProbeWindow window(L"列表编辑");
    ASSERT_TRUE(window.hwnd());
    platform::ReportFailure(window.hwnd(), L"save \"ini\\run1.ini\"", FailureCause::Win32(ERROR_ACCESS_DENIED));
    // Waits for this process's line that contains the file name, then compares it with the same
    // failure formatted directly.
    const std::wstring seen = viewer.WaitFor(GetCurrentProcessId(), L"run1.ini");
    EXPECT_EQ(seen, Text(FormatFailure(window.hwnd(), L"save \"ini\\run1.ini\"",
                                       FailureCause::Win32(ERROR_ACCESS_DENIED))));

    // The last error is read before anything can change it.
    SetLastError(ERROR_PATH_NOT_FOUND);
    platform::ReportLastError(nullptr, L"open", L"icon\\a.png");
    const std::wstring last = viewer.WaitFor(GetCurrentProcessId(), L"a.png");
    EXPECT_EQ(last, L"qesh failure: window none: open \"icon\\a.png\": " + platform::SystemErrorText(ERROR_PATH_NOT_FOUND) +
                        L" (error 3)\n");
}

}  // namespace
