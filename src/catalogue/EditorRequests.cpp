/*
 * Carries requests from a second start to the running editor over WM_COPYDATA, and carries late
 * outcomes back. A choose request travels as two raw 32-bit integers and is taken back only when
 * its tag, size and ranges all fit; import requests use the byte format in core. For a pending
 * request, the sender makes a RequestReplyWindow, a message-only window whose class
 * TellRequestDone checks before posting the registered done message. Wait then pumps the thread's
 * messages until the window procedure stores the outcome or the editor process ends.
 */
#include "EditorRequests.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/HandOver.h"
#include "core/ListText.h"

namespace catalogue {
namespace {

// The wire form of a ChooseRequest: PackChooseRequest copies it out raw, and UnpackChooseRequest
// accepts only exactly its size.
struct Packed {
    std::int32_t category;
    std::int32_t entry;
};


// IsRequestReplyWindow compares against this class name, so an outcome is posted only to a window
// of this class.
constexpr wchar_t kReplyClass[] = L"QeshListEditRequestReply";

// Registered on first use and kept; the same name gives the same message number in the editor and
// in the sender.
UINT RequestDoneMessage() {
    static const UINT message = RegisterWindowMessageW(L"QeshListEditRequestDone");
    return message;
}

}  // namespace

// A handle that is null, gone or of another class gets no post at all.
void TellRequestDone(HWND replyTo, int code) {
    if (IsRequestReplyWindow(replyTo)) PostMessageW(replyTo, RequestDoneMessage(), 0, static_cast<LPARAM>(code));
}

bool IsRequestReplyWindow(HWND window) {
    // A class name longer than the buffer comes back cut short and then fails the exact
    // comparison.
    wchar_t name[64] = {};
    return window && IsWindow(window) && GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 &&
           CompareStringOrdinal(name, -1, kReplyClass, -1, FALSE) == CSTR_EQUAL;
}

RequestReplyWindow::RequestReplyWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{sizeof(existing)};
    // The class is registered once per module; a later instance finds it already there and reuses
    // it.
    if (!GetClassInfoExW(instance, kReplyClass, &existing)) {
        WNDCLASSEXW type{sizeof(type)};
        type.lpfnWndProc = Procedure;
        type.hInstance = instance;
        type.lpszClassName = kReplyClass;
        RegisterClassExW(&type);
    }
    // `this` travels as the creation parameter and is picked up in WM_NCCREATE; if creation fails,
    // window_ stays null and hwnd() gives null.
    window_ = CreateWindowExW(0, kReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

RequestReplyWindow::~RequestReplyWindow() {
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK RequestReplyWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // WM_NCCREATE is the first message carrying lpCreateParams, so later messages can find the
        // owning object from here on.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == RequestDoneMessage()) {
        if (auto* self = reinterpret_cast<RequestReplyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->outcome_ = static_cast<int>(lParam);
        return 0;
    } else if (message == WM_NCDESTROY) {
        // Cleared so that nothing dispatched to the dying window reaches the object through a
        // stale pointer.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<int> RequestReplyWindow::Wait(HANDLE editor) {
    bool editorGone = false;
    while (!outcome_) {
        MSG message;
        while (!outcome_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (outcome_ || editorGone) break;
        // Woken by a message or by the editor's end, never by a clock.
        const DWORD woke = MsgWaitForMultipleObjects(editor ? 1 : 0, &editor, FALSE, INFINITE, QS_ALLINPUT);
        // An outcome posted just before the end is still taken.
        if (woke == WAIT_OBJECT_0 && editor) editorGone = true;
        // If the wait itself fails, the loop gives up and returns whatever outcome has arrived,
        // usually none.
        if (woke == WAIT_FAILED) break;
    }
    return outcome_;
}

std::string PackChooseRequest(const ChooseRequest& request) {
    const Packed packed{request.category, request.entry};
    std::string bytes(sizeof(packed), '\0');
    std::memcpy(bytes.data(), &packed, sizeof(packed));
    return bytes;
}

std::optional<ChooseRequest> UnpackChooseRequest(const COPYDATASTRUCT& data) {
    // Any process may send it: only the exact size and numbers in range are taken.
    if (data.dwData != kChooseRequestTag || !data.lpData || data.cbData != sizeof(Packed)) return std::nullopt;
    Packed packed{};
    // Copied into a local so nothing is assumed about the alignment of the sender's buffer.
    std::memcpy(&packed, data.lpData, sizeof(packed));
    // Category must lie in 1..kMaxCategories and entry in 0..kButtonCount; for example, category 0
    // or entry -1 is refused.
    if (packed.category < 1 || packed.category > core::kMaxCategories || packed.entry < 0 ||
        packed.entry > core::kButtonCount)
        return std::nullopt;
    return ChooseRequest{packed.category, packed.entry};
}

std::string PackImportRequest(const ImportRequest& request) {
    return core::PackImportRequestBytes({request.folder, request.category, request.save});
}

std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data) {
    // The size is not checked here: the core unpacker judges the bytes and refuses what is
    // malformed.
    if (data.dwData != kImportRequestTag || !data.lpData) return std::nullopt;
    auto unpacked = core::UnpackImportRequestBytes({static_cast<const char*>(data.lpData), data.cbData});
    if (!unpacked) return std::nullopt;
    ImportRequest request;
    request.category = unpacked->category;
    request.save = unpacked->save;
    request.folder = std::move(unpacked->path);
    return request;
}

}  // namespace catalogue
