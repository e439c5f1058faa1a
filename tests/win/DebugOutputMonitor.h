// A debug-output viewer for tests: it listens on the system's shared buffer for
// OutputDebugString (DBWIN_BUFFER and its two events), the way any viewer does, so a test
// sees exactly what a developer would see from a process run without a debugger.
// One viewer listens in a prefix at a time: a named lock holds test programs that run side
// by side apart, and each line keeps the id of the process that wrote it.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Handles.h"

namespace testing_support {

class DebugOutputMonitor {
  public:
    DebugOutputMonitor() {
        lock_.reset(CreateMutexW(nullptr, FALSE, L"QeshTestDebugOutputMonitor"));
        if (!lock_) return;
        const DWORD waited = WaitForSingleObject(lock_.get(), kLockWaitMs);
        locked_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        if (!locked_) return;
        bufferReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
        // Another viewer holds the buffer: listening beside it would take its lines.
        if (!bufferReady_ || GetLastError() == ERROR_ALREADY_EXISTS) return;
        dataReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
        mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferBytes,
                                          L"DBWIN_BUFFER"));
        stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!dataReady_ || !mapping_ || !stop_) return;
        view_ = MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, kBufferBytes);
        if (!view_) return;
        reader_ = std::thread([this] { Read(); });
        listening_ = true;
    }
    ~DebugOutputMonitor() {
        if (reader_.joinable()) {
            SetEvent(stop_.get());
            reader_.join();
        }
        if (view_) UnmapViewOfFile(view_);
        if (locked_) ReleaseMutex(lock_.get());
    }
    DebugOutputMonitor(const DebugOutputMonitor&) = delete;
    DebugOutputMonitor& operator=(const DebugOutputMonitor&) = delete;

    bool Listening() const { return listening_; }

    // The first line of process `pid` that holds `part`, waiting for it up to the
    // time-out (a hang guard); empty when none came.
    std::wstring WaitFor(DWORD pid, std::wstring_view part, std::chrono::milliseconds timeout = kWait) {
        std::unique_lock<std::mutex> hold(mutex_);
        std::wstring found;
        heard_.wait_for(hold, timeout, [&] {
            for (const Line& line : lines_) {
                if (line.pid == pid && line.text.find(part) != std::wstring::npos) {
                    found = line.text;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    // Every line of process `pid` heard so far.
    std::vector<std::wstring> Lines(DWORD pid) {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<std::wstring> texts;
        for (const Line& line : lines_)
            if (line.pid == pid) texts.push_back(line.text);
        return texts;
    }

    static constexpr std::chrono::milliseconds kWait{20000};

  private:
    static constexpr DWORD kBufferBytes = 4096;
    static constexpr DWORD kLockWaitMs = 120000;

    struct Line {
        DWORD pid;
        std::wstring text;
    };

    void Read() {
        const HANDLE waits[] = {stop_.get(), dataReady_.get()};
        for (;;) {
            SetEvent(bufferReady_.get());
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
            // The writer's process id, then its text in the ANSI code page, null-ended.
            const auto* bytes = static_cast<const char*>(view_);
            DWORD pid = 0;
            memcpy(&pid, bytes, sizeof(pid));
            const char* text = bytes + sizeof(pid);
            const int length = static_cast<int>(strnlen(text, kBufferBytes - sizeof(pid)));
            std::wstring wide(static_cast<std::size_t>(length), L'\0');
            wide.resize(static_cast<std::size_t>(
                MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), static_cast<int>(wide.size()))));
            {
                std::lock_guard<std::mutex> hold(mutex_);
                lines_.push_back({pid, std::move(wide)});
            }
            heard_.notify_all();
        }
    }

    platform::UniqueKernelHandle lock_;
    platform::UniqueKernelHandle bufferReady_;
    platform::UniqueKernelHandle dataReady_;
    platform::UniqueKernelHandle mapping_;
    platform::UniqueKernelHandle stop_;
    void* view_ = nullptr;
    bool locked_ = false;
    bool listening_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable heard_;
    std::vector<Line> lines_;
};

}  // namespace testing_support
