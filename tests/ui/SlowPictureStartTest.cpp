// Pictures that take the system decoder seconds, and hostile pictures, named as category
// and launcher pictures: the real program must show its main window about as soon as
// without them and answer messages all along, because no picture is decoded on the
// window's thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ShellProcess.h"

namespace {

using ui::ShellProcess;
using ui::Stage;

// The main window of a start with slow pictures may come this much later than that of
// the same start with the demo's pictures (a hang guard: the start itself varies a lot
// under a loaded Wine, so the comparison is with a start of the same run).
constexpr auto kShowGuard = std::chrono::milliseconds(2000);
// A window of the program must answer a message within this.
constexpr UINT kAnswerMs = 1000;
// How long the windows are watched after the main window shows: longer than the slow
// picture takes to decode under Wine, so the watch spans the whole decode.
constexpr auto kWatchAfterShow = std::chrono::seconds(6);
using ui::kStartGuardMs;

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[65536];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        fclose(file);
    }
    return bytes;
}

// Two categories whose pictures, and the launchers' pictures, are `picture` (a file
// of icon\), or the demo's icons when empty.
void WritePictureCatalogue(const Stage& stage, const std::wstring& picture) {
    const auto name = [&](const wchar_t* usual) { return picture.empty() ? std::wstring(usual) : picture; };
    stage.WriteAnsi(L"ini\\ItemList.ini",
                    L"2\r\n工具|" + name(L"tools.ico") + L"\r\n系统|" + name(L"system.ico") + L"\r\n");
    stage.WriteAnsi(L"ini\\run1.ini", L"1=记事本|" + name(L"notepad.ico") + L"||C:\\windows\\notepad.exe||\r\n"
                                      L"2=命令行|" + name(L"cmd.ico") + L"||C:\\windows\\system32\\cmd.exe||\r\n");
    stage.WriteAnsi(L"ini\\run2.ini", L"1=计算器|" + name(L"calc.ico") + L"||C:\\windows\\system32\\calc.exe||\r\n");
}

// Time from the start to the visible main window.
std::chrono::milliseconds TimeToShow(ShellProcess& shell, const Stage& stage, HWND* main = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    if (!shell.Start(stage))
        return std::chrono::milliseconds::max();
    const HWND window = shell.WaitForMainWindow(kStartGuardMs);
    if (main)
        *main = window;
    if (!window)
        return std::chrono::milliseconds::max();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Asks every visible top-level window of the process, again and again, until told to
// stop; records the windows that did not answer in time.
class AnswerWatch {
  public:
    explicit AnswerWatch(DWORD processId)
        : thread_([this, processId] {
              while (!stop_) {
                  for (const HWND window : ui::TopLevelWindowsOf(processId)) {
                      if (!IsWindowVisible(window))
                          continue;
                      DWORD_PTR result = 0;
                      ++asked_;
                      if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &result) &&
                          IsWindow(window))
                          ++unanswered_;
                  }
                  // Paces the asking; the watch lasts as long as its owner wants.
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~AnswerWatch() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int Asked() const { return asked_; }
    int Unanswered() const { return unanswered_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> asked_{0}, unanswered_{0};
    std::thread thread_;
};

// The same start with the demo's icons: the measure of a start on this machine now,
// taken once per run of the tests.
std::chrono::milliseconds PlainStartTime() {
    static const std::chrono::milliseconds measured = [] {
        Stage usual;
        WritePictureCatalogue(usual, L"");
        ShellProcess plain;
        const auto time = TimeToShow(plain, usual);
        plain.Kill();
        return time;
    }();
    return measured;
}

// Starts the program with `bytes` as icon\`name`, named by every category and launcher:
// the main window shows within the guard of a plain start, and every window of the
// program answers WM_NULL within kAnswerMs from the start until well after it shows.
void ExpectShowsAndAnswers(const std::wstring& name, const std::string& bytes) {
    const auto plainTime = PlainStartTime();
    ASSERT_NE(plainTime, std::chrono::milliseconds::max()) << "the usual start shows its main window";

    Stage stage;
    ASSERT_FALSE(bytes.empty());
    stage.WriteBytes(L"icon\\" + name, bytes);
    WritePictureCatalogue(stage, name);
    ShellProcess shell;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(shell.Start(stage));
    AnswerWatch watch(shell.Id());
    const HWND main = shell.WaitForMainWindow(kStartGuardMs);
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(main) << "the main window shows";
    const auto slowTime = std::chrono::duration_cast<std::chrono::milliseconds>(shown - start);
    EXPECT_LE(slowTime, plainTime + kShowGuard)
        << "with these pictures " << slowTime.count() << " ms, with the demo's " << plainTime.count() << " ms";
    // Watched on while the workers decode; the program must stay up and answer.
    while (std::chrono::steady_clock::now() - shown < kWatchAfterShow && shell.Running())
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    watch.Stop();
    EXPECT_TRUE(shell.Running());
    EXPECT_GT(watch.Asked(), 0);
    EXPECT_EQ(watch.Unanswered(), 0) << "a window did not answer WM_NULL within " << kAnswerMs << " ms";
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &result));
    shell.Kill();
}

TEST(SlowPictures, TheMainWindowShowsAsSoonAndAnswersThroughoutWhileTheyDecode) {
    ExpectShowsAndAnswers(L"slow.png", FileBytes(ui::WinePath(QESH_SLOW_PICTURE)));
}

// The table of hostile pictures (tests/fixtures/pictures/hostile), each in turn.
class HostilePictureStart : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(HostilePictureStart, TheMainWindowShowsAsSoonAndAnswersThroughout) {
    const std::wstring name = GetParam();
    ExpectShowsAndAnswers(name, FileBytes(ui::WinePath(QESH_HOSTILE_PICTURES) + L"\\" + name));
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePictureStart,
                         ::testing::Values(L"empty-scans.jpg", L"truncated-progressive.jpg", L"png-bomb-in-icon.ico",
                                           L"entries-65535.ico", L"many-large-frames.gif", L"tiff-named.bmp",
                                           L"huge-header.png"));

}  // namespace
