// The same-screen start-up floor: the platform calls our start-up screen cannot do without,
// and nothing else. It shows a loading window of the loading window's size, creates a main
// window of the main window's size, style and menu with as many child windows as ours
// has, decodes each picture file named on its command line once with the imaging
// component, shows the main window and closes the loading window. No settings, no list
// files, no pauses, no drawing of its own.
//
//   floor_screen LOADING_CHILDREN MAIN_CHILDREN MAIN_VISIBLE_CHILDREN [PICTURE ...]
//
// The counts are those of our program (scripts/bench.sh counts them first); the main
// window's visible children are shown, the rest created hidden, as ours are. Pictures are
// paths relative to the working directory. Exit code 2 for bad arguments, 3 when a
// window or a picture fails: a floor that skipped work would flatter the program.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>

#include <vector>

namespace {

// Twips, as the program lays them out.
constexpr int kLoadingWidth = 4695, kLoadingHeight = 2535;
constexpr int kMainClientWidth = 8535, kMainClientHeight = 6615;
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int kMaxChildren = 10000;

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Register(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass) != 0;
}

int Pixels(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

// A whole number from 0 to kMaxChildren, or -1.
int Count(const wchar_t* text) {
    if (!*text)
        return -1;
    long value = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9')
            return -1;
        value = value * 10 + (*c - L'0');
        if (value > kMaxChildren)
            return -1;
    }
    return static_cast<int>(value);
}

// The program's menu bar: the same popups and items.
HMENU MainMenu() {
    HMENU bar = CreateMenu();
    const auto popup = [bar](const wchar_t* caption) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), caption);
        return menu;
    };
    HMENU program = popup(L"程序");
    AppendMenuW(program, MF_STRING, 1, L"显示主窗口");
    AppendMenuW(program, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(program, MF_STRING, 2, L"退出");
    AppendMenuW(popup(L"设定"), MF_STRING | MF_GRAYED, 3, L"皮肤设定");
    AppendMenuW(popup(L"编辑"), MF_STRING, 4, L"列表编辑");
    HMENU help = popup(L"帮助");
    AppendMenuW(help, MF_STRING | MF_GRAYED, 5, L"帮助主题");
    AppendMenuW(help, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(help, MF_STRING, 6, L"关于");
    HMENU visit = popup(L"访问");
    AppendMenuW(visit, MF_STRING, 7, L"Ostrel");
    AppendMenuW(visit, MF_STRING, 8, L"交流论坛");
    return bar;
}

// Plain static children in a column: the count matters, not the look.
bool AddChildren(HWND parent, int count, bool visible, int firstId) {
    const DWORD style = WS_CHILD | (visible ? WS_VISIBLE : 0);
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        if (!CreateWindowExW(0, L"STATIC", L"", style, 4, 4 + 2 * (i % 200), 40, 16, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr))
            return false;
    }
    return true;
}

// Decodes the first frame of the file to 32-bit premultiplied pixels, as the program
// needs them to draw.
bool Decode(IWICImagingFactory* factory, const wchar_t* path, std::vector<BYTE>& pixels) {
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT width = 0, height = 0;
    bool ok = SUCCEEDED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) &&
              SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                              nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
              SUCCEEDED(converter->GetSize(&width, &height)) && width > 0 && height > 0 && width <= 4096 &&
              height <= 4096;
    if (ok) {
        pixels.resize(static_cast<std::size_t>(width) * height * 4);
        ok = SUCCEEDED(
            converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
    }
    if (converter)
        converter->Release();
    if (frame)
        frame->Release();
    if (decoder)
        decoder->Release();
    return ok;
}

int Run(HINSTANCE instance, int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    const int loadingChildren = Count(argv[1]), mainChildren = Count(argv[2]), mainVisible = Count(argv[3]);
    if (loadingChildren < 0 || mainChildren < 0 || mainVisible < 0 || mainVisible > mainChildren)
        return 2;
    if (!Register(instance, L"QeshFloorLoading", DefWindowProcW) ||
        !Register(instance, L"QeshFloorScreen", MainProcedure))
        return 3;

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const auto centred = [&work](int width, int height) {
        return POINT{work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2};
    };

    // The loading window: its first child holds the others, as the program's frame does.
    const int loadingWidth = Pixels(kLoadingWidth, dpi), loadingHeight = Pixels(kLoadingHeight, dpi);
    const POINT loadingAt = centred(loadingWidth, loadingHeight);
    HWND loading = CreateWindowExW(WS_EX_TOOLWINDOW, L"QeshFloorLoading", L"Form2",
                                   WS_POPUP | WS_CLIPCHILDREN, loadingAt.x, loadingAt.y, loadingWidth,
                                   loadingHeight, nullptr, nullptr, instance, nullptr);
    if (!loading)
        return 3;
    if (loadingChildren > 0) {
        HWND frame =
            CreateWindowExW(0, L"STATIC", L"qesh Shell For Windows - 正在加载...", WS_CHILD | WS_VISIBLE, 0,
                            0, loadingWidth, loadingHeight, loading, nullptr, nullptr, nullptr);
        if (!frame || !AddChildren(frame, loadingChildren - 1, true, 100))
            return 3;
    }
    ShowWindow(loading, SW_SHOW);
    UpdateWindow(loading);

    RECT mainRect{0, 0, Pixels(kMainClientWidth, dpi), Pixels(kMainClientHeight, dpi)};
    AdjustWindowRectEx(&mainRect, kMainStyle, TRUE, 0);
    const int mainWidth = mainRect.right - mainRect.left, mainHeight = mainRect.bottom - mainRect.top;
    const POINT mainAt = centred(mainWidth, mainHeight);
    HWND main = CreateWindowExW(WS_EX_CONTROLPARENT, L"QeshFloorScreen",
                                L"qesh shell for windows - by qeshsoft", kMainStyle, mainAt.x, mainAt.y,
                                mainWidth, mainHeight, nullptr, MainMenu(), instance, nullptr);
    if (!main || !AddChildren(main, mainVisible, true, 1000) ||
        !AddChildren(main, mainChildren - mainVisible, false, 1000 + mainVisible))
        return 3;

    // Pictures are kept, as the program keeps them to draw.
    std::vector<std::vector<BYTE>> pictures(static_cast<std::size_t>(argc - 4));
    if (!pictures.empty()) {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return 3;
        IWICImagingFactory* factory = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
            return 3;
        bool ok = true;
        for (int i = 4; i < argc && ok; ++i)
            ok = Decode(factory, argv[i], pictures[static_cast<std::size_t>(i - 4)]);
        factory->Release();
        if (!ok)
            return 3;
    }

    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    DestroyWindow(loading);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 2;
    const int result = Run(instance, argc, argv);
    LocalFree(argv);
    return result;
}
