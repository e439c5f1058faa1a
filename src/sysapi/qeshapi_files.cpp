// qeshapi: system folders, environment, recycle bin, file attributes, the properties
// window, file comparison, folder creation and desktop refresh.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/System.h"
#include "sysapi/qeshapi.h"

namespace sysapi {

namespace {

// The system's text without the full stop it ends with, to sit inside a sentence.
std::string SystemText(DWORD code) {
    std::wstring message = platform::SystemErrorText(code);
    // Trailing line breaks, spaces and full stops are stripped. "The system cannot find the file
    // specified.\r\n" becomes "The system cannot find the file specified".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    return platform::ToUtf8(message);
}

}  // namespace

void ThrowSystemError(DWORD code, std::string_view action, std::wstring_view subject) {
    std::string what(action);
    // The message reads: Cannot open "C:\x": <system text> (error 2). The subject is converted to
    // UTF-8 to match the rest.
    what += " \"" + platform::ToUtf8(subject) + "\"";
    const std::string text = SystemText(code);
    if (!text.empty())
        what += ": " + text;
    what += " (error " + std::to_string(code) + ")";
    throw SystemError(code, what);
}

void ThrowLastError(std::string_view action, std::wstring_view subject) {
    ThrowSystemError(GetLastError(), action, subject);
}

}  // namespace sysapi

namespace {

// Calls a GetWindowsDirectory-style function (length on success, the size needed when the
// buffer is too small, 0 on failure) until the whole path fits.
template <typename Call>
std::wstring ReadWholePath(Call call) {
    std::string buffer(200, '\0');
    for (;;) {
        const UINT size = static_cast<UINT>(buffer.size());
        // The adapters keep each call's own argument order; GetTempPathA takes the size first.
        const UINT length = call(buffer.data(), size);
        if (length == 0)
            return {};
        // On success the length excludes the terminator, so it is less than the size. When the
        // buffer is too small, the length is the size needed, including the terminator.
        if (length < size) {
            buffer.resize(length);
            return platform::FromAnsi(buffer);
        }
        // A 250-character path in a 200-byte buffer asks for 251, and the next call returns 250,
        // which is under 251.
        buffer.assign(length, '\0');
    }
}

std::wstring ShellFolder(int csidl) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list)
        return {};
    char path[MAX_PATH] = {};
    const BOOL found = SHGetPathFromIDListA(list, path);
    // The item list is freed before the result is checked, so no return path leaks it.
    CoTaskMemFree(list);
    if (!found)
        return {};
    path[MAX_PATH - 1] = '\0';
    return platform::FromAnsi(path);
}

DWORD ReadAttributes(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesA(platform::ToAnsi(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        sysapi::ThrowLastError("Cannot read the attributes of", path);
    return attributes;
}

// A whole decimal number with an optional sign and blanks around it.
bool ParseInt32(const std::wstring& text, std::int32_t& value) {
    std::size_t i = text.find_first_not_of(L" \t");
    const std::size_t end = text.find_last_not_of(L" \t");
    if (i == std::wstring::npos)
        return false;
    bool negative = false;
    if (text[i] == L'+' || text[i] == L'-')
        negative = text[i++] == L'-';
    // A sign with nothing after it, such as "-", is rejected here.
    if (i > end)
        return false;
    long long number = 0;
    for (; i <= end; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        number = number * 10 + (text[i] - L'0');
        // The cap sits at INT32_MAX + 1 so that "-2147483648" still parses. The accumulator then
        // never grows past 11 digits, and "2147483648" fails the range check below.
        if (number > static_cast<long long>(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

// Opens an existing file for reading only; never creates one.
platform::UniqueFile OpenForReading(const std::wstring& path) {
    // The path passes through the code page as the ANSI call would take it.
    platform::UniqueFile file = platform::OpenForReading(platform::FromAnsi(platform::ToAnsi(path)),
                                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    // Opening at least OPEN_EXISTING is implied by the caller's promise that a missing file is
    // never created; failure throws with the system's code.
    if (!file)
        sysapi::ThrowLastError("Cannot open", path);
    return file;
}

// Reads exactly size bytes; false when the file ends first (it changed under us).
bool ReadBlock(HANDLE file, char* data, DWORD size, const std::wstring& path) {
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file, data + done, size - done, &got, nullptr))
            sysapi::ThrowLastError("Cannot read", path);
        // A zero-byte read before the count is reached means the file got shorter after its size
        // was taken, so the files count as different.
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

}  // namespace

std::wstring qeshapi::SysPath(std::int32_t PathName) const {
    switch (PathName) {
        case 0:
            return ReadWholePath([](char* buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); });
        case 1:
            return ReadWholePath([](char* buffer, UINT size) { return GetSystemDirectoryA(buffer, size); });
        case 2:
            return ReadWholePath(
                [](char* buffer, UINT size) { return static_cast<UINT>(GetTempPathA(size, buffer)); });
        case 8:
            return PcInf(L"Programfiles");
        default:
            break;
    }
    // Indexed by PathName - 3. The -1 at index 5 stands for number 8, which the switch has already
    // answered from the environment, so it is never looked up.
    static constexpr int kShellFolders[] = {
        CSIDL_DESKTOP,   CSIDL_SENDTO,         CSIDL_PERSONAL,
        CSIDL_PROGRAMS,  CSIDL_STARTUP,        -1,
        CSIDL_STARTMENU, CSIDL_FAVORITES,      CSIDL_RECENT,
        CSIDL_NETHOOD,   CSIDL_FONTS,          CSIDL_COOKIES,
        CSIDL_HISTORY,   CSIDL_INTERNET_CACHE, CSIDL_TEMPLATES,
        CSIDL_APPDATA,   CSIDL_PRINTHOOD,
    };
    // Numbers 0, 1, 2 and 8 have returned already, so only 3 to 7 and 9 to 19 reach the table. For
    // example, 3 gives CSIDL_DESKTOP and 19 gives CSIDL_PRINTHOOD.
    if (PathName < 3 || PathName > 19)
        return {};
    return ShellFolder(kShellFolders[PathName - 3]);
}

std::wstring qeshapi::PcInf(const std::wstring& PCinfStr) const {
    // The name goes through the code page as the ANSI call would take it, so characters the code
    // page lacks become "?" before the lookup.
    const std::wstring name = platform::FromAnsi(platform::ToAnsi(PCinfStr));
    if (name.empty())
        return {};
    // Read in UTF-16 and passed through the code page, which gives what the ANSI function
    // gives on Windows: Wine's GetEnvironmentVariableA cuts double-byte values short.
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(value.size());
        const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
        // A length of 0 covers both an unset variable and an empty value, and both give "".
        if (length == 0)
            return {};
        if (length < size) {
            value.resize(length);
            return platform::FromAnsi(platform::ToAnsi(value));
        }
        // A too-small buffer returns the size needed, terminator included. The next call then fits
        // and returns one less.
        value.assign(length, L'\0');
    }
}

void qeshapi::klempty() const {
    // An empty root path asks for the bins of every drive at once.
    SHEmptyRecycleBinA(nullptr, "", SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

bool qeshapi::getfileata(std::int32_t sxstr, const std::wstring& filepath) const {
    static constexpr DWORD kBits[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                                      FILE_ATTRIBUTE_ARCHIVE};
    // The attributes are read before the number is checked, so a bad path throws even for a number
    // outside 0 to 3.
    const DWORD attributes = ReadAttributes(filepath);
    if (sxstr < 0 || sxstr > 3)
        return false;
    return (attributes & kBits[sxstr]) != 0;
}

std::wstring qeshapi::getfileats(const std::wstring& filepath) const {
    const DWORD attributes = ReadAttributes(filepath);
    const auto flag = [attributes](DWORD bit) { return (attributes & bit) ? L'1' : L'0'; };
    // The order is read-only, hidden, archive, system, which differs from the numbering getfileata
    // uses. For example, a hidden archived file gives "0,1,1,0".
    return {flag(FILE_ATTRIBUTE_READONLY), L',', flag(FILE_ATTRIBUTE_HIDDEN), L',',
            flag(FILE_ATTRIBUTE_ARCHIVE),  L',', flag(FILE_ATTRIBUTE_SYSTEM)};
}

void qeshapi::putfileats(const std::wstring& filepath, std::int32_t fileatt) const {
    // The value is written as it stands, replacing every attribute, so flags the caller leaves out
    // are cleared.
    if (!SetFileAttributesA(platform::ToAnsi(filepath).c_str(), static_cast<DWORD>(fileatt))) {
        sysapi::ThrowLastError("Cannot set the attributes of", filepath);
    }
}

void qeshapi::putfileata(const std::wstring& filepath, const std::wstring& attstr) const {
    std::int32_t attributes = 0;
    // The text is parsed in full before the file is touched. " 3 " gives 3, read-only plus hidden,
    // and "3a" throws.
    if (!ParseInt32(attstr, attributes)) {
        throw std::invalid_argument("Attributes must be a whole number, not \"" + platform::ToAnsi(attstr) +
                                    "\"");
    }
    putfileats(filepath, attributes);
}

void qeshapi::FileSxForm(const std::wstring& FileName, HWND hwnd) const {
    const std::string file = platform::ToAnsi(FileName);
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    // INVOKEIDLIST makes the "properties" verb reach the shell's own page. FLAG_NO_UI keeps error
    // boxes from appearing, and NOCLOSEPROCESS asks for a process handle.
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = hwnd;
    info.lpVerb = "properties";
    info.lpFile = file.c_str();
    info.lpParameters = "";
    info.lpDirectory = "";
    info.nShow = SW_HIDE;
    ShellExecuteExA(&info);
    // The properties window runs on its own; a process handle, should one come back, is
    // of no use to us.
    const platform::UniqueKernelHandle process(info.hProcess);
}

bool qeshapi::CompFile(const std::wstring& File1, const std::wstring& File2) const {
    // Both files are opened before any comparison, so a missing second file throws even when the
    // sizes would differ.
    const platform::UniqueFile first = OpenForReading(File1);
    const platform::UniqueFile second = OpenForReading(File2);
    LARGE_INTEGER size1{}, size2{};
    if (!GetFileSizeEx(first.get(), &size1))
        sysapi::ThrowLastError("Cannot read the size of", File1);
    if (!GetFileSizeEx(second.get(), &size2))
        sysapi::ThrowLastError("Cannot read the size of", File2);
    // A size mismatch answers false without reading a byte.
    if (size1.QuadPart != size2.QuadPart)
        return false;

    constexpr DWORD kBlock = 10000;
    std::vector<char> block1(kBlock), block2(kBlock);
    long long left = size1.QuadPart;
    while (left > 0) {
        // Files of 25000 bytes are compared in blocks of 10000, 10000 and 5000.
        const DWORD size = left < kBlock ? static_cast<DWORD>(left) : kBlock;
        if (!ReadBlock(first.get(), block1.data(), size, File1))
            return false;
        if (!ReadBlock(second.get(), block2.data(), size, File2))
            return false;
        if (std::memcmp(block1.data(), block2.data(), size) != 0)
            return false;
        left -= size;
    }
    return true;
}

void qeshapi::NewPath(std::wstring NewDirectory) const {
    // The trailing backslash makes the last folder a prefix the loop below reaches.
    if (NewDirectory.empty() || NewDirectory.back() != L'\\')
        NewDirectory += L'\\';
    for (std::size_t at = NewDirectory.find(L'\\'); at != std::wstring::npos;
         at = NewDirectory.find(L'\\', at + 1)) {
        // Each prefix ending in a backslash is created in turn. "C:\a\b" creates "C:\", "C:\a\"
        // and "C:\a\b\"; folders that already exist just make the call fail quietly.
        CreateDirectoryA(platform::ToAnsi(NewDirectory.substr(0, at + 1)).c_str(), nullptr);
    }
}

void qeshapi::ReDesktop() const {
    // The chain goes from the desktop's program window to its shell view, then to the list view
    // that holds the icons. A missing link anywhere ends the request.
    const HWND program = FindWindowExA(nullptr, nullptr, "Progman", nullptr);
    if (!program)
        return;
    const HWND view = FindWindowExA(program, nullptr, "SHELLDLL_DefView", nullptr);
    if (!view)
        return;
    const HWND icons = FindWindowExA(view, nullptr, "SysListView32", nullptr);
    if (!icons)
        return;
    // Repeat count 1, scan code 0x3F: the key data of a real F5 press.
    PostMessageA(icons, WM_KEYDOWN, VK_F5, 0x003F0001);
}

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit builds the record's size is pinned, so a header change that altered its layout stops
// the build.
static_assert(sizeof(SHELLEXECUTEINFOA) == 60, "the 32-bit properties request record");
#endif
