// The same-screen start-up floor: every platform call our start-up cannot do without,
// and nothing else, in the same order. Started in a catalogue folder (ini\, icon\) it
//   takes a single-instance mutex; shows a loading window of the loading window's size
//   with as many child windows and its progress line set at each of the same 8 steps;
//   reads the settings the program reads (once each) and every list file; makes the same
//   pauses (10 ms pumping messages, 50 ms asleep); creates a main window of the main
//   window's size, style, caption and menu with as many child windows, among them an
//   owner-drawn list of the categories (30-pixel rows, as the sidebar's entry rows) and
//   one owner-drawn cell per entry shown of category 1; adds the tray icon when the
//   settings ask for it and registers the hot key; shows the main window and closes the
//   loading window. The hot key shows the window; with the tray icon, closing hides it.
//   Pictures are decoded once each, when they are first drawn, at the size drawn
//   (category pictures 24 pixels, entry pictures 32, the search engine's 16, at 96 DPI),
//   the cheapest way: of an icon file only the directory and the image used are read,
//   and a 32-bit image is copied; other pictures go through the imaging component.
//
//   floor_screen LOADING_CHILDREN MAIN_CHILDREN MAIN_VISIBLE_CHILDREN
//
// The counts are those of our program on the same catalogue (scripts/bench.sh counts
// them first); children beyond those the floor needs are plain STATIC windows, as many of
// them visible as ours. Exit code 2 for bad arguments, 3 when a window fails, 4 when
// another copy runs: a floor that skipped work would flatter the program.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Twips, as the program lays them out.
constexpr int kLoadingWidth = 4695, kLoadingHeight = 2535;
constexpr int kMainClientWidth = 8535, kMainClientHeight = 6615;
constexpr int kSidebarWidth = 2265;
constexpr int kGridLeft = 2280, kGridWidth = 6000, kGridHeight = 6135;
constexpr int kEngineLeft = 2280, kEngineTop = 6240, kEngineSide = 240;
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int kMaxChildren = 10000;
constexpr int kMaxCategories = 1000;
constexpr int kEntries = 24;
// Pixels at 96 DPI.
constexpr int kRowHeight = 30, kCategoryPicture = 24, kEntryPicture = 32, kEnginePicture = 16;
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr int kHotKeyId = 1;

struct Cell {
    std::wstring caption, picture;
    HBITMAP bitmap = nullptr;  // 32-bit premultiplied, side x side
    HICON icon = nullptr;      // icon images of other kinds
    bool decoded = false;
};

struct State {
    int dpi = 96;
    IWICImagingFactory* factory = nullptr;
    std::vector<Cell> categories, entries;
    Cell engine;
    bool tray = false;
};
State g;

int Scale(int pixels) {
    return MulDiv(pixels, g.dpi, 96);
}

int Pixels(int twips) {
    return MulDiv(twips, g.dpi, 1440);
}

HBITMAP NewBitmap(int side, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Pictures the imaging component decodes (PNG images, GIF, ...), scaled by it to side x side.
HBITMAP DecodeByWic(IWICBitmapDecoder* decoder, int side) {
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapScaler* scaler = nullptr;
    IWICFormatConverter* converter = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(g.factory->CreateBitmapScaler(&scaler)) &&
        SUCCEEDED(scaler->Initialize(frame, side, side, WICBitmapInterpolationModeFant)) &&
        SUCCEEDED(g.factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(scaler, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)) &&
        (bitmap = NewBitmap(side, &bits)) != nullptr &&
        FAILED(converter->CopyPixels(nullptr, side * 4, side * side * 4, static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{converter, scaler, frame})
        if (p)
            p->Release();
    return bitmap;
}

bool EnsureFactory() {
    return g.factory || SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&g.factory)));
}

bool ReadAt(HANDLE file, DWORD offset, DWORD size, std::vector<BYTE>& bytes) {
    bytes.resize(size);
    DWORD read = 0;
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
}

DWORD Little(const BYTE* p, int count) {
    DWORD value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// An icon file's image for side pixels, reading only the directory and that image: the
// largest no larger than side (else the smallest). 32-bit bitmaps are copied (nearest
// pixel, premultiplied), PNG images go through the imaging component, other kinds
// through the system's icon reader.
void DecodeIconFile(Cell& cell, HANDLE file, int side) {
    std::vector<BYTE> bytes;
    if (!ReadAt(file, 0, 6, bytes) || Little(&bytes[0], 2) != 0 || Little(&bytes[2], 2) != 1)
        return;
    const DWORD count = Little(&bytes[4], 2);
    if (!ReadAt(file, 6, 16 * count, bytes))
        return;
    int best = -1, bestSide = 0;
    for (DWORD i = 0; i < count; ++i) {
        const int entrySide = bytes[16 * i] ? bytes[16 * i] : 256;
        const bool better = best < 0 || (entrySide <= side ? bestSide > side || entrySide > bestSide
                                                            : bestSide > side && entrySide < bestSide);
        if (better) {
            best = static_cast<int>(i);
            bestSide = entrySide;
        }
    }
    if (best < 0)
        return;
    const BYTE* entry = &bytes[16 * static_cast<std::size_t>(best)];
    const DWORD size = Little(entry + 8, 4), offset = Little(entry + 12, 4);
    std::vector<BYTE> image;
    if (size < 40 || size > (16u << 20) || !ReadAt(file, offset, size, image))
        return;
    if (image[0] == 0x89 && image[1] == 'P') {
        IWICStream* stream = nullptr;
        IWICBitmapDecoder* decoder = nullptr;
        if (EnsureFactory() && SUCCEEDED(g.factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory(image.data(), size)) &&
            SUCCEEDED(g.factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
            cell.bitmap = DecodeByWic(decoder, side);
        if (decoder)
            decoder->Release();
        if (stream)
            stream->Release();
        return;
    }
    const int width = static_cast<int>(Little(&image[4], 4)), height = static_cast<int>(Little(&image[8], 4)) / 2;
    const DWORD header = Little(&image[0], 4);
    if (Little(&image[14], 2) == 32 && width > 0 && height > 0 && width <= 256 && height <= 256 &&
        header + static_cast<DWORD>(width * height * 4) <= size) {
        void* bits = nullptr;
        cell.bitmap = NewBitmap(side, &bits);
        if (!cell.bitmap)
            return;
        auto* out = static_cast<DWORD*>(bits);
        const BYTE* pixels = image.data() + header;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const BYTE* p = pixels + ((height - 1 - y * height / side) * width + x * width / side) * 4;
                const DWORD a = p[3];
                out[y * side + x] = (p[0] * a / 255) | (p[1] * a / 255) << 8 | (p[2] * a / 255) << 16 | a << 24;
            }
        return;
    }
    cell.icon = CreateIconFromResourceEx(image.data(), size, TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR);
}

// Decodes a cell's picture once, at the size it is drawn.
void Decode(Cell& cell, int side) {
    if (cell.decoded || cell.picture.empty())
        return;
    cell.decoded = true;
    HANDLE file = CreateFileW(cell.picture.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BYTE head[4] = {};
    DWORD read = 0;
    const bool icon = ReadFile(file, head, 4, &read, nullptr) && read == 4 && head[0] == 0 && head[1] == 0 &&
                      head[2] == 1 && head[3] == 0;
    if (icon)
        DecodeIconFile(cell, file, side);
    CloseHandle(file);
    if (!icon && EnsureFactory()) {
        IWICBitmapDecoder* decoder = nullptr;
        if (SUCCEEDED(g.factory->CreateDecoderFromFilename(cell.picture.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand, &decoder))) {
            cell.bitmap = DecodeByWic(decoder, side);
            decoder->Release();
        }
    }
}

void DrawPicture(HDC dc, const Cell& cell, int x, int y, int side) {
    if (cell.icon)
        DrawIconEx(dc, x, y, cell.icon, side, side, 0, nullptr, DI_NORMAL);
    if (cell.bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, cell.bitmap);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(dc, x, y, side, side, memory, 0, 0, side, side, blend);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void DrawCell(const DRAWITEMSTRUCT& item, Cell& cell, int side) {
    Decode(cell, side);
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - side) / 2;
    DrawPicture(item.hDC, cell, item.rcItem.left + Scale(4), top, side);
    RECT text = item.rcItem;
    text.left += Scale(4) + side + Scale(8);
    SetBkMode(item.hDC, TRANSPARENT);
    DrawTextW(item.hDC, cell.caption.c_str(), static_cast<int>(cell.caption.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(Scale(kRowHeight));
            return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType == ODT_LISTBOX && item.itemID < g.categories.size())
                DrawCell(item, g.categories[item.itemID], Scale(kCategoryPicture));
            else if (item.CtlID >= 2000 && item.CtlID - 2000 < g.entries.size())
                DrawCell(item, g.entries[item.CtlID - 2000], Scale(kEntryPicture));
            else if (item.CtlID == 1999) {
                Decode(g.engine, Scale(kEnginePicture));
                DrawPicture(item.hDC, g.engine, 0, 0, Scale(kEnginePicture));
            }
            return TRUE;
        }
        case WM_HOTKEY:
            ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
            SetForegroundWindow(window);
            return 0;
        case WM_CLOSE:
            // With the tray icon, closing hides the window, as the program's does.
            if (!g.tray)
                break;
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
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

// Plain static children: the count matters, not the look.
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

// A list file's text in the code page of the catalogue, read whole.
std::wstring ReadText(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    LARGE_INTEGER size{};
    std::string bytes;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20)) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        bytes.resize(read);
    }
    CloseHandle(file);
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            static_cast<int>(text.size()))));
    return text;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::wstring Field(const std::wstring& line, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = line.find(L'|', start);
        if (start == std::wstring::npos)
            return {};
        ++start;
    }
    return line.substr(start, line.find(L'|', start) - start);
}

std::wstring IconPath(const std::wstring& name) {
    return name.empty() ? std::wstring() : L"icon\\" + name;
}

// The same pause as the program's: a waitable timer, messages handled meanwhile.
void Pause(DWORD ms) {
    HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    LARGE_INTEGER due;
    due.QuadPart = -10000LL * ms;
    if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(ms);
    } else {
        for (;;) {
            const DWORD result = MsgWaitForMultipleObjects(1, &timer, FALSE, ms + 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (result != WAIT_OBJECT_0 + 1)
                break;
        }
    }
    if (timer)
        CloseHandle(timer);
}

int Run(HINSTANCE instance, int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    const int loadingChildren = Count(argv[1]), mainChildren = Count(argv[2]), mainVisible = Count(argv[3]);
    if (loadingChildren < 2 || mainChildren < 0 || mainVisible < 0 || mainVisible > mainChildren)
        return 2;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\qesh-floor-screen");
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS)
        return 4;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!Register(instance, L"QeshFloorLoading", DefWindowProcW) ||
        !Register(instance, L"QeshFloorScreen", MainProcedure) ||
        !Register(instance, L"QeshFloorTray", DefWindowProcW))
        return 3;

    HDC screen = GetDC(nullptr);
    g.dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const auto centred = [&work](int width, int height) {
        return POINT{work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2};
    };

    // The loading window: its first child holds the others, the second the progress line.
    const int loadingWidth = Pixels(kLoadingWidth), loadingHeight = Pixels(kLoadingHeight);
    const POINT loadingAt = centred(loadingWidth, loadingHeight);
    HWND loading = CreateWindowExW(WS_EX_TOOLWINDOW, L"QeshFloorLoading", L"Form2", WS_POPUP | WS_CLIPCHILDREN,
                                   loadingAt.x, loadingAt.y, loadingWidth, loadingHeight, nullptr, nullptr,
                                   instance, nullptr);
    if (!loading)
        return 3;
    HWND frame = CreateWindowExW(0, L"STATIC", L"qesh Shell For Windows - 正在加载...", WS_CHILD | WS_VISIBLE, 0, 0,
                                 loadingWidth, loadingHeight, loading, nullptr, nullptr, nullptr);
    HWND progress = frame ? CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, Scale(8), Scale(60),
                                            loadingWidth - Scale(16), Scale(20), frame, nullptr, nullptr, nullptr)
                          : nullptr;
    if (!progress || !AddChildren(frame, loadingChildren - 2, true, 100))
        return 3;
    ShowWindow(loading, SW_SHOW);
    UpdateWindow(loading);
    const auto step = [progress](int row) {
        SetWindowTextW(progress, (L"正在加载 " + std::to_wstring(row) + L"/8").c_str());
        UpdateWindow(progress);
    };

    // The settings the program reads, each once.
    const wchar_t* settings = L".\\ini\\main.ini";
    const auto setting = [settings](const wchar_t* key) {
        return static_cast<int>(GetPrivateProfileIntW(L"qeshshell", key, 0, settings));
    };
    const bool tray = g.tray = setting(L"stray") != 0;
    step(1);
    Pause(10);

    // Every list file.
    const std::vector<std::wstring> items = Lines(ReadText(L".\\ini\\ItemList.ini"));
    step(2);
    const int count = std::min(kMaxCategories, _wtoi(items.front().c_str()));
    std::vector<std::wstring> runs(static_cast<std::size_t>(std::max(0, count)) + 1);
    for (int k = 1; k <= count; ++k) runs[static_cast<std::size_t>(k)] = ReadText(L".\\ini\\run" + std::to_wstring(k) + L".ini");
    step(3);
    const int lbcps = setting(L"lbcps");
    const int dtool = setting(L"dtool"), rfrom = setting(L"Rfrom"), ssyq = setting(L"ssyq"), skin = setting(L"skin");
    (void)lbcps, (void)dtool, (void)rfrom, (void)skin;
    static const wchar_t* const kEngines[] = {L"baidu.ico", L"gougou.ico", L"google.gif", L"sogou.gif", L"ZD.gif"};
    g.engine.picture = std::wstring(L"ini\\") + kEngines[ssyq >= 0 && ssyq < 4 ? ssyq : 4];
    for (int k = 1; k <= count; ++k) {
        const std::wstring line = static_cast<std::size_t>(k) < items.size() ? items[static_cast<std::size_t>(k)] : L"";
        g.categories.push_back({Field(line, 0), IconPath(Field(line, 1))});
    }
    if (count >= 1) {
        const std::vector<std::wstring> lines = Lines(runs[1]);
        for (std::size_t i = 0; i < lines.size() && i < kEntries; ++i) {
            const std::size_t equals = lines[i].find(L'=');
            const std::wstring value = equals == std::wstring::npos ? L"" : lines[i].substr(equals + 1);
            if (!Field(value, 0).empty())
                g.entries.push_back({Field(value, 0), IconPath(Field(value, 1))});
        }
    }

    // The main window.
    RECT mainRect{0, 0, Pixels(kMainClientWidth), Pixels(kMainClientHeight)};
    AdjustWindowRectEx(&mainRect, kMainStyle, TRUE, 0);
    const int mainWidth = mainRect.right - mainRect.left, mainHeight = mainRect.bottom - mainRect.top;
    const POINT mainAt = centred(mainWidth, mainHeight);
    HWND main = CreateWindowExW(WS_EX_CONTROLPARENT, L"QeshFloorScreen", L"qesh shell for windows - by qeshsoft",
                                kMainStyle, mainAt.x, mainAt.y, mainWidth, mainHeight, nullptr, MainMenu(), instance,
                                nullptr);
    if (!main)
        return 3;
    int made = 0, shown = 0;
    const auto child = [&](const wchar_t* windowClass, DWORD style, int x, int y, int width, int height, int id) {
        HWND window = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height, main,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ++made, ++shown;
        return window;
    };
    HWND list = child(L"LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, 0, 0,
                      Pixels(kSidebarWidth), Pixels(kMainClientHeight), 1998);
    if (!list)
        return 3;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_INITSTORAGE, g.categories.size(), 0);
    for (std::size_t k = 0; k < g.categories.size(); ++k) SendMessageW(list, LB_ADDSTRING, 0, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    step(4);
    // The grid: 4 columns of 6 rows.
    const int cellWidth = Pixels(kGridWidth) / 4, cellHeight = Pixels(kGridHeight) / 6;
    for (std::size_t i = 0; i < g.entries.size(); ++i)
        if (!child(L"STATIC", SS_OWNERDRAW, Pixels(kGridLeft) + static_cast<int>(i % 4) * cellWidth,
                   static_cast<int>(i / 4) * cellHeight, cellWidth, cellHeight, 2000 + static_cast<int>(i)))
            return 3;
    if (!child(L"STATIC", SS_OWNERDRAW, Pixels(kEngineLeft), Pixels(kEngineTop), Pixels(kEngineSide),
               Pixels(kEngineSide), 1999))
        return 3;
    step(5);
    if (!AddChildren(main, std::max(0, mainVisible - shown), true, 3000) ||
        !AddChildren(main, std::max(0, mainChildren - std::max(made, mainVisible)), false, 5000))
        return 3;

    // The tray icon and the hot key.
    HWND trayWindow = nullptr;
    NOTIFYICONDATAW icon{};
    if (tray) {
        trayWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"QeshFloorTray", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     instance, nullptr);
        icon.cbSize = sizeof(icon);
        icon.hWnd = trayWindow;
        icon.uID = 1;
        icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        icon.uCallbackMessage = kTrayMessage;
        icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        lstrcpynW(icon.szTip, L"qesh Shell", ARRAYSIZE(icon.szTip));
        if (!trayWindow || !Shell_NotifyIconW(NIM_ADD, &icon))
            return 3;
    }
    step(6);
    step(7);
    RegisterHotKey(main, kHotKeyId, MOD_CONTROL | MOD_SHIFT, 'X');
    Sleep(50);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    step(8);
    DestroyWindow(loading);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (tray)
        Shell_NotifyIconW(NIM_DELETE, &icon);
    UnregisterHotKey(main, kHotKeyId);
    CloseHandle(mutex);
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
