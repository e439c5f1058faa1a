/*
 * Checks the platform's owning wrappers for files, kernel handles, GDI objects, device contexts,
 * COM pointers and COM apartments. Each check watches an effect the system itself reports: an
 * exclusively opened file that cannot be opened a second time, a named mutex that can or cannot be
 * found, a DC's screen origin, the font selected into a DC, a hand-counted reference count, or the
 * HRESULT of a later CoInitializeEx. The GDI owners are checked against the shared counter
 * platform::HandleCounts::gdi, which should move only when an owner takes or gives up a handle.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "TempDir.h"
#include "platform/Com.h"
#include "platform/Handles.h"

namespace {

using platform::UniqueFile;
using platform::UniqueKernelHandle;

// Opens the file so that nobody else may open it while the handle lives.
HANDLE OpenExclusive(const std::filesystem::path& file) {
    // Share mode 0 makes a second open of the same file fail while this handle is open, so a
    // failed open proves the file is still held and a successful one proves it was closed.
    return CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(UniqueFile, EmptyIsTheInvalidHandleValue) {
    testing_support::TempDir dir;
    const UniqueFile none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);

    // CreateFileW on a missing file returns INVALID_HANDLE_VALUE, not null, so the owner must
    // treat that value as empty.
    const UniqueFile missing(OpenExclusive(dir / L"no such file"));
    EXPECT_FALSE(missing) << "a failed CreateFile owns nothing";
    EXPECT_EQ(missing.get(), INVALID_HANDLE_VALUE);
}

TEST(UniqueFile, ClosesTheFileWhenReset) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"a.txt", "abc");
    UniqueFile first(OpenExclusive(file));
    ASSERT_TRUE(first);
    {
        const UniqueFile blocked(OpenExclusive(file));
        EXPECT_FALSE(blocked) << "the file is still open";
    }
    // Opening the file inside the inner scope failed, and that failed owner closed nothing. After
    // this reset, the open on the next line can only succeed because reset closed the first
    // handle.
    first.reset();
    EXPECT_FALSE(first);
    EXPECT_EQ(first.get(), INVALID_HANDLE_VALUE);
    const UniqueFile again(OpenExclusive(file));
    EXPECT_TRUE(again) << "reset closed the file";
}

TEST(UniqueFile, MoveAndReleaseLeaveTheSourceEmpty) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"a.txt", "abc");
    UniqueFile first(OpenExclusive(file));
    ASSERT_TRUE(first);
    const HANDLE raw = first.get();
    UniqueFile second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(first.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(second.get(), raw);

    const HANDLE released = second.release();
    EXPECT_EQ(released, raw);
    EXPECT_FALSE(second);
    // After release the owner no longer closes the handle, so the file stays locked until the raw
    // handle is closed by hand on the next line.
    EXPECT_FALSE(UniqueFile(OpenExclusive(file))) << "release handed the open file back";
    CloseHandle(released);
    EXPECT_TRUE(UniqueFile(OpenExclusive(file)));
}

TEST(UniqueKernelHandle, EmptyIsNullAndResetCloses) {
    const UniqueKernelHandle none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    const wchar_t* name = L"qesh-platform-test-mutex";
    // Before CreateMutexW no handle to the name exists, so opening by name fails. The name lives
    // only as long as some handle to it, which is why it vanishes again after the reset.
    EXPECT_FALSE(UniqueKernelHandle(OpenMutexW(SYNCHRONIZE, FALSE, name)));
    UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, name));
    ASSERT_TRUE(mutex);
    EXPECT_TRUE(UniqueKernelHandle(OpenMutexW(SYNCHRONIZE, FALSE, name)));
    mutex.reset();
    EXPECT_FALSE(mutex);
    EXPECT_FALSE(UniqueKernelHandle(OpenMutexW(SYNCHRONIZE, FALSE, name))) << "the last handle was closed";
}

TEST(GdiOwners, CountWhatTheyHold) {
    // The counter is shared, so the test compares against the value at entry rather than against
    // zero. Trace: construct gives before+1, the move keeps before+1, release gives before,
    // reset(raw) gives before+1, and leaving the scope closes the brush and gives before.
    const long before = platform::HandleCounts::gdi;
    {
        platform::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
        ASSERT_TRUE(brush);
        EXPECT_EQ(platform::HandleCounts::gdi, before + 1);
        platform::UniqueBrush moved(std::move(brush));
        EXPECT_EQ(platform::HandleCounts::gdi, before + 1) << "a move hands over, it does not count twice";
        const HBRUSH raw = moved.release();
        EXPECT_EQ(platform::HandleCounts::gdi, before);
        moved.reset(raw);
        EXPECT_EQ(platform::HandleCounts::gdi, before + 1);
    }
    EXPECT_EQ(platform::HandleCounts::gdi, before);
}

// A window with a frame, so that its whole area and its client area begin at different
// points of the screen.
struct FramedWindow {
    // WS_CAPTION adds a title bar, so the client area starts below the window's top edge; the test
    // then checks that the two DC kinds report different origins.
    FramedWindow()
        : hwnd(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    ~FramedWindow() { DestroyWindow(hwnd); }
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;
    HWND hwnd;
};

TEST(WindowDc, GivesTheAreaAskedForOfThatWindow) {
    const FramedWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    RECT frame{};
    GetWindowRect(window.hwnd, &frame);
    POINT clientOrigin{0, 0};
    ClientToScreen(window.hwnd, &clientOrigin);
    ASSERT_NE(clientOrigin.y, frame.top) << "the caption must push the client area down";

    // kClient should give a DC whose origin is the client area's screen origin; kWhole should give
    // the frame's top-left corner.
    const struct {
        platform::WindowDc::Area area;
        POINT origin;
    } cases[] = {
        {platform::WindowDc::Area::kClient, clientOrigin},
        {platform::WindowDc::Area::kWhole, {frame.left, frame.top}},
    };
    for (const auto& c : cases) {
        const platform::WindowDc dc(window.hwnd, c.area);
        ASSERT_TRUE(dc);
        EXPECT_EQ(WindowFromDC(dc.get()), window.hwnd);
        POINT origin{};
        ASSERT_TRUE(GetDCOrgEx(dc.get(), &origin));
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
    }
    // A null window asks for a screen DC, which has a positive vertical resolution.
    const platform::WindowDc screen(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_GT(GetDeviceCaps(screen.get(), LOGPIXELSY), 0);
}

// The restorer must select the previous font back when it leaves scope. Without that, the DC would
// keep the font, and the UniqueFont could not free a font that is still selected.
TEST(SelectRestorer, PutsBackWhatWasSelected) {
    const FramedWindow window;
    const platform::WindowDc dc(window.hwnd);
    ASSERT_TRUE(dc);
    const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
    const platform::UniqueFont font(
        CreateFontW(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
    ASSERT_TRUE(font);
    {
        const platform::SelectRestorer selected(dc.get(), font.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
}

// An object that counts its references, to see what the pointer owner does with them.
class Counted : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Release never deletes, because the objects live on the stack. The count starts at 1, so
    // construction alone stands for one held reference.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST(ComPtr, ReleasesTheReferenceItHolds) {
    Counted object, other;
    {
        // The constructor adopts the reference without AddRef, and the move only transfers it, so
        // object.references stays 1 until put() releases it and it reaches 0.
        platform::ComPtr<Counted> pointer(&object);
        EXPECT_TRUE(pointer);
        EXPECT_EQ(pointer.get(), &object);
        platform::ComPtr<Counted> moved(std::move(pointer));
        EXPECT_FALSE(pointer);
        EXPECT_EQ(object.references, 1u);
        *moved.put() = &other;  // put() lets go of the old reference first
        EXPECT_EQ(object.references, 0u);
        EXPECT_EQ(other.references, 1u);
    }
    // The scope ended with `moved` holding other, and its destructor released that one reference.
    EXPECT_EQ(other.references, 0u);

    Counted kept;
    {
        platform::ComPtr<Counted> pointer(&kept);
        EXPECT_EQ(pointer.release(), &kept);
        EXPECT_FALSE(pointer);
    }
    EXPECT_EQ(kept.references, 1u) << "a released reference is the caller's";
}

TEST(ComApartment, LeavesOnlyWhatItEntered) {
    // A fresh thread, so the test's own thread keeps whatever COM state it has.
    std::thread([] {
        {
            // The first CoInitializeEx on a fresh thread returns S_OK and the nested one returns
            // S_FALSE. Both count as entered, and each scope must balance its own call when it
            // ends.
            const platform::ComApartment outer;
            EXPECT_EQ(outer.result(), S_OK);
            EXPECT_TRUE(outer.usable());
            {
                const platform::ComApartment inner;
                EXPECT_EQ(inner.result(), S_FALSE);
                EXPECT_TRUE(inner.usable());
            }
        }
        // Both scopes left: the thread may now choose the other model.
        const HRESULT free = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(free, S_OK);
        {
            const platform::ComApartment other(COINIT_APARTMENTTHREADED);
            // A refused model change has not entered COM, so this scope must not call
            // CoUninitialize.
            EXPECT_EQ(other.result(), RPC_E_CHANGED_MODE);
            EXPECT_TRUE(other.usable()) << "the thread's own model still serves COM calls";
        }
        // The refused scope did not leave the thread's apartment.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }).join();
}

}  // namespace
