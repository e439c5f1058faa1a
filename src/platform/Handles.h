// Owners for Windows handles: non-copyable, movable, each with its own deleter and its
// own empty value. Handles that are borrowed (owned by the system or another object)
// stay raw.
#pragma once

#include <windows.h>

#include <atomic>
#include <utility>

namespace platform {

// Live counts of the GDI and USER objects our owners hold. GetGuiResources is not
// implemented by Wine, so leak checks read these instead.
struct HandleCounts {
    static inline std::atomic<long> gdi{0};
    static inline std::atomic<long> user{0};
};

// The value an owner holds when it owns nothing. Most handle kinds use null; file
// handles use INVALID_HANDLE_VALUE, which CreateFile returns on failure.
template <typename H>
constexpr H NullHandle() noexcept {
    return H{};
}
inline HANDLE InvalidFileHandle() noexcept {
    return INVALID_HANDLE_VALUE;
}

template <typename H, BOOL(WINAPI* Free)(H), std::atomic<long>* Counter, H (*Empty)() noexcept = NullHandle<H>>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : handle_(handle) {
        if (owns()) Count(+1);
    }
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Empty())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Empty());
        }
        return *this;
    }

    H get() const { return handle_; }
    explicit operator bool() const { return owns(); }
    void reset(H handle = Empty()) {
        if (owns()) {
            Free(handle_);
            Count(-1);
        }
        handle_ = handle;
        if (owns()) Count(+1);
    }
    H release() {
        if (owns()) Count(-1);
        return std::exchange(handle_, Empty());
    }

private:
    bool owns() const { return handle_ != Empty(); }
    static void Count(long delta) {
        if constexpr (Counter != nullptr) *Counter += delta;
    }

    H handle_ = Empty();
};

template <typename T>
inline BOOL WINAPI DeleteTyped(T object) {
    return DeleteObject(object);
}

using UniqueBrush = UniqueHandle<HBRUSH, DeleteTyped<HBRUSH>, &HandleCounts::gdi>;
using UniqueFont = UniqueHandle<HFONT, DeleteTyped<HFONT>, &HandleCounts::gdi>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteTyped<HBITMAP>, &HandleCounts::gdi>;
using UniquePen = UniqueHandle<HPEN, DeleteTyped<HPEN>, &HandleCounts::gdi>;
using UniqueRegion = UniqueHandle<HRGN, DeleteTyped<HRGN>, &HandleCounts::gdi>;
using UniqueIcon = UniqueHandle<HICON, DestroyIcon, &HandleCounts::user>;
using UniqueMenu = UniqueHandle<HMENU, DestroyMenu, &HandleCounts::user>;
// Mutexes, events, processes, threads: the calls that make them return null on failure.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle, nullptr>;
// Files: CreateFile returns INVALID_HANDLE_VALUE on failure, so that is the empty value.
using UniqueFile = UniqueHandle<HANDLE, CloseHandle, nullptr, InvalidFileHandle>;
// Folder searches: FindFirstFile also returns INVALID_HANDLE_VALUE on failure.
using UniqueFind = UniqueHandle<HANDLE, FindClose, nullptr, InvalidFileHandle>;

inline BOOL WINAPI DeleteMemoryDc(HDC dc) { return DeleteDC(dc); }
using UniqueMemoryDc = UniqueHandle<HDC, DeleteMemoryDc, &HandleCounts::gdi>;

// A window's device context, given back to the same window when it leaves scope. A
// null window gives the screen's. `kWhole` takes the frame too (GetWindowDC), for
// painting a border outside the client area.
class WindowDc {
public:
    enum class Area { kClient, kWhole };
    explicit WindowDc(HWND window, Area area = Area::kClient) noexcept
        : window_(window), dc_(area == Area::kWhole ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Undoes a SelectObject when it leaves scope.
class SelectRestorer {
public:
    SelectRestorer(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectRestorer() { SelectObject(dc_, previous_); }
    SelectRestorer(const SelectRestorer&) = delete;
    SelectRestorer& operator=(const SelectRestorer&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace platform
