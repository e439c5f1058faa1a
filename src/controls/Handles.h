// Owners for Windows handles: non-copyable, movable, each with its own deleter. Handles
// that are borrowed (owned by the system or another object) stay raw.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace controls {

// Live counts of the GDI and USER objects our owners hold. GetGuiResources is not
// implemented by Wine, so leak checks read these instead.
struct HandleCounts {
    static inline std::atomic<long> gdi{0};
    static inline std::atomic<long> user{0};
};

template <typename H, BOOL(WINAPI* Free)(H), std::atomic<long>* Counter>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : handle_(handle) {
        if (handle_) Count(+1);
    }
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, H{});
        }
        return *this;
    }

    H get() const { return handle_; }
    explicit operator bool() const { return handle_ != H{}; }
    void reset(H handle = H{}) {
        if (handle_) {
            Free(handle_);
            Count(-1);
        }
        handle_ = handle;
        if (handle_) Count(+1);
    }
    H release() {
        if (handle_) Count(-1);
        return std::exchange(handle_, H{});
    }

private:
    static void Count(long delta) {
        if constexpr (Counter != nullptr) *Counter += delta;
    }

    H handle_{};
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
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle, nullptr>;

inline BOOL WINAPI DeleteMemoryDc(HDC dc) { return DeleteDC(dc); }
using UniqueMemoryDc = UniqueHandle<HDC, DeleteMemoryDc, &HandleCounts::gdi>;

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

// Draws into a memory bitmap and copies it to the target on destruction: flicker-free
// painting for the custom-drawn controls.
class BufferedPaint {
public:
    BufferedPaint(HDC target, const RECT& area);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    // The memory DC, or the target itself when no buffer could be made.
    HDC dc() const { return memory_ && bitmap_ ? memory_.get() : target_; }

private:
    HDC target_;
    RECT area_;
    UniqueMemoryDc memory_;
    UniqueBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace controls
