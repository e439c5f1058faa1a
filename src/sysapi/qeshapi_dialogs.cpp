// qeshapi: the folder, file, colour and network-connection dialogs.
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <winnetwk.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/CodePage.h"
#include "platform/System.h"
#include "platform/SystemLibrary.h"
#include "sysapi/qeshapi.h"

namespace {

// OPENFILENAME_SIZE_VERSION_400A as a constant expression: the record without the fields
// added after Windows NT 4, which every version of the dialog accepts.
constexpr DWORD kOpenFileNameSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(CHOOSECOLORA) == 36, "the 32-bit colour dialog record");
static_assert(kOpenFileNameSize == 76, "the 32-bit file dialog record");
#endif

// A function of the common dialogs' DLL, loaded on the first dialog rather than imported:
// it brings the printing system with it (a few megabytes of libraries under Wine), which
// a launcher left open should not carry for a dialog it may never show. Null (the dialog
// then answers as one cancelled) when the DLL cannot be loaded.
template <typename F>
F CommonDialog(const char* name) noexcept {
    return platform::SystemFunction<F>(L"comdlg32.dll", name);
}

// Large enough for a long multiple selection; a path is never cut to fit a small buffer.
constexpr DWORD kFileBuffer = 65536;

bool IsBlank(const std::wstring& text) {
    return text.find_first_not_of(L' ') == std::wstring::npos;
}

// The program's folder, ending with "\".
std::wstring ProgramFolder() {
    const std::wstring folder = platform::ModuleFolder();
    return folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesA(platform::ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Frees an item identifier list the shell handed us.
struct ItemList {
    PIDLIST_ABSOLUTE list = nullptr;
    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() { CoTaskMemFree(list); }
};

// "a|b|c|d" as the dialog's filter list: every piece ends with a zero, and the string's
// own terminating zero closes the list.
std::string FilterList(const std::wstring& filter) {
    const std::wstring text = IsBlank(filter) ? L"*.*|*.*" : filter;
    std::string list;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find(L'|', start);
        list += platform::ToAnsi(std::wstring_view(text).substr(start, bar - start));
        list += '\0';
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
    return list;
}

// The file buffer up to its closing pair of zeros: one path, or with multiple selection
// the folder and the names, each piece converted on its own and joined by single zeros.
std::wstring ChosenFiles(const std::vector<char>& buffer) {
    std::wstring result;
    std::size_t start = 0;
    while (start < buffer.size() && buffer[start] != '\0') {
        std::size_t end = start;
        while (end < buffer.size() && buffer[end] != '\0') ++end;
        if (!result.empty())
            result += L'\0';
        result += platform::FromAnsi(std::string_view(buffer.data() + start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

std::wstring qeshapi::GetFolder(const std::wstring& Title, HWND hwnd) const {
    // The folder dialog needs COM on this thread; left only if this call entered it.
    const platform::ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ItemList root;
    if (FAILED(SHGetSpecialFolderLocation(hwnd, CSIDL_DESKTOP, &root.list)))
        root.list = nullptr;
    char displayName[MAX_PATH] = {};
    const std::string title = platform::ToAnsi(Title.empty() ? std::wstring(L"请选择文件夹:") : Title);

    BROWSEINFOA info{};
    info.hwndOwner = hwnd;
    info.pidlRoot = root.list;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;

    ItemList chosen;
    chosen.list = SHBrowseForFolderA(&info);
    char path[MAX_PATH] = {};
    if (!chosen.list || !SHGetPathFromIDListA(chosen.list, path))
        return {};
    path[MAX_PATH - 1] = '\0';
    std::wstring folder = platform::FromAnsi(path);
    const std::size_t last = folder.find_last_not_of(L' ');
    if (last == std::wstring::npos || folder[last] != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring qeshapi::FileDialog(bool save, HWND owner, const std::wstring& label, std::wstring& startPath,
                                 const std::wstring& filter, std::int32_t flags) const {
    if (IsBlank(startPath)) {
        startPath = ProgramFolder();
    } else {
        if (startPath.back() != L'\\')
            startPath += L'\\';
        if (!FolderExists(startPath))
            startPath = ProgramFolder();
    }

    const std::string filters = FilterList(filter);
    const std::string initialDir = platform::ToAnsi(startPath);
    const std::string title = platform::ToAnsi(label);
    std::vector<char> file(kFileBuffer, '\0');
    std::vector<char> fileTitle(kFileBuffer, '\0');  // not used, but it must hold any name

    OPENFILENAMEA record{};
    record.lStructSize = kOpenFileNameSize;
    record.hwndOwner = owner;
    record.hInstance = GetModuleHandleW(nullptr);
    record.lpstrFilter = filters.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = file.data();
    record.nMaxFile = kFileBuffer;
    record.lpstrFileTitle = fileTitle.data();
    record.nMaxFileTitle = kFileBuffer;
    record.lpstrInitialDir = initialDir.c_str();
    record.lpstrTitle = title.c_str();
    record.Flags = static_cast<DWORD>(flags);
    record.lpstrDefExt = "";

    using FileDialogFn = BOOL(WINAPI*)(OPENFILENAMEA*);
    const auto dialog = CommonDialog<FileDialogFn>(save ? "GetSaveFileNameA" : "GetOpenFileNameA");
    if (!dialog || !dialog(&record))
        return {};
    return ChosenFiles(file);
}

std::wstring qeshapi::SaveFile(HWND WinHwnd, const std::wstring& BoxLabel, std::wstring& StartPath,
                               const std::wstring& FilterStr, std::int32_t Flag) const {
    return FileDialog(true, WinHwnd, BoxLabel, StartPath, FilterStr, Flag);
}

std::wstring qeshapi::OpenFile(HWND WinHwnd, const std::wstring& BoxLabel, std::wstring& StartPath,
                               const std::wstring& FilterStr, std::int32_t Flag) const {
    return FileDialog(false, WinHwnd, BoxLabel, StartPath, FilterStr, Flag);
}

std::int32_t qeshapi::GetColor() const {
    COLORREF custom[16];
    for (COLORREF& colour : custom) colour = RGB(255, 255, 255);
    CHOOSECOLORA record{};
    record.lStructSize = sizeof(record);
    // The record's field is typed as a window but holds the module; no template uses it.
    record.hInstance = reinterpret_cast<HWND>(GetModuleHandleW(nullptr));
    record.lpCustColors = custom;
    using ColourDialogFn = BOOL(WINAPI*)(CHOOSECOLORA*);
    const auto dialog = CommonDialog<ColourDialogFn>("ChooseColorA");
    if (!dialog || !dialog(&record))
        return -1;
    return static_cast<std::int32_t>(record.rgbResult);
}

namespace {

// mpr.dll is no KnownDLL: loaded from the system folder, never imported. Without it the
// dialogs answer as a failed dialog does.
using NetDialogFn = DWORD(WINAPI*)(HWND, DWORD);

DWORD NetDialog(NetDialogFn dialog, HWND hwnd, DWORD type) {
    return dialog ? dialog(hwnd, type) : ERROR_NOT_SUPPORTED;
}

NetDialogFn ConnectDialog() {
    static const auto dialog = platform::SystemFunction<NetDialogFn>(L"mpr.dll", "WNetConnectionDialog");
    return dialog;
}

NetDialogFn DisconnectDialog() {
    static const auto dialog = platform::SystemFunction<NetDialogFn>(L"mpr.dll", "WNetDisconnectDialog");
    return dialog;
}

}  // namespace

std::int32_t qeshapi::ConnectDisk(HWND hwnd) const {
    return static_cast<std::int32_t>(NetDialog(ConnectDialog(), hwnd, RESOURCETYPE_DISK));
}

std::int32_t qeshapi::ConnectPrint(HWND hwnd) const {
    return static_cast<std::int32_t>(NetDialog(ConnectDialog(), hwnd, RESOURCETYPE_PRINT));
}

std::int32_t qeshapi::DisconnectDisk(HWND hwnd) const {
    return static_cast<std::int32_t>(NetDialog(DisconnectDialog(), hwnd, RESOURCETYPE_DISK));
}

std::int32_t qeshapi::DisconnectPrint(HWND hwnd) const {
    return static_cast<std::int32_t>(NetDialog(DisconnectDialog(), hwnd, RESOURCETYPE_PRINT));
}

std::wstring qeshapi::BrowFile(std::wstring& Pattern, const std::wstring&, bool) const {
    if (IsBlank(Pattern))
        Pattern = L"*.*|*.*";
    return {};
}

std::wstring qeshapi::ShowNetWork(const std::wstring&, const std::wstring&) const {
    return {};
}
