// Requests a second start hands to the editor already open: "/category K /entry N" (the
// entry to show) and "/import FOLDER [/category K] [/save]".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/Handles.h"

namespace catalogue {

struct ChooseRequest {
    int category = 0;  // 1-based
    int entry = 0;     // 1-based button place; 0: the category alone
};

// WM_COPYDATA tag of a ChooseRequest; the reply is 1 when the editor took it.
inline constexpr ULONG_PTR kChooseRequestTag = 0x5153454C;  // "QSEL"

// The bytes of WM_COPYDATA for a request, and back; nothing for anything malformed.
std::string PackChooseRequest(const ChooseRequest& request);
std::optional<ChooseRequest> UnpackChooseRequest(const COPYDATASTRUCT& data);

struct ImportRequest {
    std::wstring folder;  // full path
    int category = 0;     // 1-based; 0: one category per folder
    bool save = false;
};

// WM_COPYDATA tag of an ImportRequest; the reply is the ExitCode plus one (0: not handled).
inline constexpr ULONG_PTR kImportRequestTag = 0x51494D50;  // "QIMP"

std::string PackImportRequest(const ImportRequest& request);
std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data);

// The reply to an /add or /import that cannot run at once (a question box, the file
// picker, the import window or the history menu is open, or the import runs on its
// worker): the request waits its turn, and its outcome follows when it has run, posted to
// the window the sender named in WM_COPYDATA's wParam. That window must be a
// RequestReplyWindow; a sender without one is told kExitFailed and nothing is done.
inline constexpr LRESULT kRequestPending = 0x10000;

// Posts the outcome of a request that was answered kRequestPending to its sender's window.
void TellRequestDone(HWND replyTo, int code);
// Whether `window` is a window that takes outcomes (of the reply window's class).
bool IsRequestReplyWindow(HWND window);

// A message-only window that receives the outcome of a pending request.
class RequestReplyWindow {
public:
    RequestReplyWindow();
    ~RequestReplyWindow();
    RequestReplyWindow(const RequestReplyWindow&) = delete;
    RequestReplyWindow& operator=(const RequestReplyWindow&) = delete;

    HWND hwnd() const { return window_; }
    // The outcome (an ExitCode) once it has been delivered to this window.
    std::optional<int> Outcome() const { return outcome_; }
    // Delivers this thread's messages until the outcome comes, or nothing once `editor`
    // (a process handle) has ended without one.
    std::optional<int> Wait(HANDLE editor);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::optional<int> outcome_;
};

}  // namespace catalogue
