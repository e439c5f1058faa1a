// Starts the real program in a staged folder under Wine and finds its windows from
// outside, as a user or a screen reader would.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PaintWait.h"
#include "ProcessJob.h"
#include "RemoteInput.h"

namespace ui {

// Hang guard only for a shell's start: a start under a loaded Wine can take seconds.
inline constexpr DWORD kStartGuardMs = 30000;

// A Unix path of the build (given at compile time) as Wine sees it.
std::wstring WinePath(const char* unixPath);

// A folder with qeshshell.exe, probe.exe, ini\ and icon\, removed afterwards.
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a text file in the ANSI code page with the bytes given (GBK for Chinese).
    void WriteBytes(const std::wstring& relative, const std::string& bytes) const;
    // Writes UTF-16 text converted to the ANSI code page.
    void WriteAnsi(const std::wstring& relative, const std::wstring& text) const;
    std::string ReadBytes(const std::wstring& relative) const;

private:
    std::filesystem::path path_;
};

class ShellProcess {
public:
    ShellProcess() = default;
    ~ShellProcess();
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;

    // Starts qeshshell.exe of the stage with the stage as working directory.
    bool Start(const Stage& stage, const std::wstring& arguments = {});
    // The visible main window, waiting up to the time given.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000) const;
    bool WaitForExit(DWORD timeoutMs) const;
    bool Running() const;
    DWORD Id() const { return processId_; }
    // The program and everything it started, ended.
    void Kill();
    // What runs in the program's job: the program and what it started (a fresh copy, a
    // launched program), and how many were ever started there.
    const testing_support::ProcessJob& Job() const { return job_; }

private:
    testing_support::ProcessJob job_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// Polls a condition until it holds or the time runs out.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

// The first descendant window of a class (null for any) whose text is `text`.
HWND FindDescendant(HWND parent, const wchar_t* className, const std::wstring& text);
// Top-level windows of a process.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
// The texts of a list box's items, in order.
std::vector<std::wstring> ListItems(HWND list);

}  // namespace ui
