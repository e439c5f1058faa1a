/*
 * Turns a dropped or added path into a LaunchTarget. TargetOf chooses the case: a network path is
 * stored unprobed, a missing path gives nothing, a folder or document opens through explorer.exe
 * in the Windows folder with its path quoted, a program starts directly and takes its version
 * description as caption, a .lnk is read through the shell link object, and a .url is read as a
 * profile file. VersionDescription loads its three functions from version.dll once. It tries the
 * file's own translations and then fixed fallbacks.
 */
#include "FileKinds.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwctype>
#include <vector>

#include "core/CommandLine.h"
#include "platform/Com.h"
#include "platform/LauncherPath.h"
#include "platform/System.h"
#include "platform/SystemLibrary.h"
#include "LowerCase.h"

namespace catalogue {

namespace {

// Only .exe and .com count as programs, whatever their case; anything else, such as a batch file,
// is opened through explorer.
bool IsProgram(const std::filesystem::path& file) {
    const std::wstring extension = LowerCase(file.extension().wstring());
    return extension == L".exe" || extension == L".com";
}

std::wstring Explorer() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // A return of MAX_PATH or more means the buffer was too small, so the bare name is used, as
    // when the call fails.
    if (length == 0 || length >= MAX_PATH) return L"explorer.exe";
    return (std::filesystem::path(folder) / L"explorer.exe").wstring();
}

// A file name without its extension; a folder's whole name.
std::wstring NameOf(const std::filesystem::path& full) {
    // A path whose attributes cannot be read counts as a file. A root such as "C:\" has an empty
    // filename and falls back to the whole path.
    const DWORD attributes = GetFileAttributesW(full.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    std::wstring name = folder ? full.filename().wstring() : full.stem().wstring();
    return name.empty() ? full.wstring() : name;
}

// Opens a folder or a document with the program Windows gives it.
LaunchTarget Opened(const std::filesystem::path& full) {
    LaunchTarget target;
    target.path = Explorer();
    // Explorer gets the quoted path as its only argument; the icon is index 0 of the file itself.
    target.arguments = core::QuoteArgument(full.wstring());
    target.caption = NameOf(full);
    target.tooltip = full.wstring();
    target.iconFile = full.wstring();
    return target;
}

LaunchTarget Started(const std::filesystem::path& program) {
    LaunchTarget target;
    target.path = program.wstring();
    // Caption order: the version description, then the stem.
    target.caption = VersionDescription(program);
    if (target.caption.empty()) target.caption = NameOf(program);
    target.tooltip = program.wstring();
    target.iconFile = program.wstring();
    return target;
}

// A target on the network, taken as it is written: nothing asks the host about it.
LaunchTarget Unprobed(const std::filesystem::path& target) {
    LaunchTarget launch;
    // Nothing here touches the host: no attributes and no icon file, and the caption is just the
    // stem.
    launch.path = IsProgram(target) ? target.wstring() : Explorer();
    if (!IsProgram(target)) launch.arguments = core::QuoteArgument(target.wstring());
    launch.caption = target.stem().wstring();
    launch.tooltip = target.wstring();
    launch.onNetwork = true;
    return launch;
}

std::optional<LaunchTarget> Shortcut(const std::filesystem::path& lnk) {
    // Declared first so it is destroyed last, after the link and file pointers have released their
    // objects.
    const platform::ComApartment com;
    std::optional<LaunchTarget> result;
    platform::ComPtr<IShellLinkW> link;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(link.put())))) {
        platform::ComPtr<IPersistFile> file;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())))) {
            if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
                // Each buffer holds 32768 characters, enough for the longest extended-length path.
                std::vector<wchar_t> path(32768, L'\0');
                std::vector<wchar_t> arguments(32768, L'\0');
                std::vector<wchar_t> icon(32768, L'\0');
                int iconIndex = 0;
                // The raw path: no search for a moved target, no window.
                const HRESULT got =
                    link->GetPath(path.data(), static_cast<int>(path.size()), nullptr, SLGP_RAWPATH);
                // Variables stored in the shortcut, such as %SystemRoot%, are expanded; a failed
                // GetPath leaves this empty, and the shortcut is refused.
                const std::wstring expanded = SUCCEEDED(got) ? platform::ExpandEnvironment(path.data()) : L"";
                // A quote would end the quoted path of a command line early: refused.
                if (!expanded.empty() && expanded.find(L'"') == std::wstring::npos) {
                    const std::filesystem::path target(expanded);
                    LaunchTarget launch = platform::IsNetworkPath(expanded) ? Unprobed(target)
                                          : IsProgram(target)             ? Started(target)
                                                                          : Opened(target);
                    // Only a program takes the shortcut's own arguments; a folder or document
                    // keeps explorer's quoted path as its argument.
                    if (IsProgram(target) && SUCCEEDED(link->GetArguments(arguments.data(),
                                                                          static_cast<int>(arguments.size())))) {
                        launch.arguments = arguments.data();
                    }
                    if (SUCCEEDED(link->GetIconLocation(icon.data(), static_cast<int>(icon.size()), &iconIndex)) &&
                        icon[0] != L'\0') {
                        const std::wstring location = platform::ExpandEnvironment(icon.data());
                        // A network icon location only marks the entry and is not stored; on a
                        // network target, even a local icon location is left unused.
                        if (platform::IsNetworkPath(location)) {
                            launch.onNetwork = true;
                        } else if (!launch.onNetwork) {
                            launch.iconFile = location;
                            launch.iconIndex = iconIndex;
                        }
                    }
                    // The shortcut's own name is what the user knows it by.
                    launch.caption = lnk.stem().wstring();
                    // The tooltip names the shortcut file, not its target.
                    launch.tooltip = lnk.wstring();
                    result = launch;
                }
            }
        }
    }
    return result;
}

std::optional<LaunchTarget> InternetShortcut(const std::filesystem::path& url) {
    std::vector<wchar_t> address(4096, L'\0');
    // A missing key or file leaves the address empty, which gives an empty scheme and a refusal
    // below.
    GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", address.data(), static_cast<DWORD>(address.size()),
                             url.c_str());
    const std::wstring text = address.data();
    const std::wstring scheme = LowerCase(text.substr(0, text.find(L':') == std::wstring::npos ? 0 : text.find(L':')));
    // Only web addresses, and nothing that could end the quoted argument or add another.
    if (scheme != L"http" && scheme != L"https" && scheme != L"ftp") return std::nullopt;
    for (const wchar_t c : text) {
        // Spaces and control characters are refused as well as quotes.
        if (c <= L' ' || c == L'"') return std::nullopt;
    }
    LaunchTarget target;
    target.path = Explorer();
    // "=" and "|" end fields of a list line: such an address is opened through its file.
    const bool storable = text.find_first_of(L"=|") == std::wstring::npos;
    target.arguments = core::QuoteArgument(storable ? text : url.wstring());
    target.caption = url.stem().wstring();
    target.tooltip = storable ? text : url.wstring();
    std::vector<wchar_t> icon(32768, L'\0');
    GetPrivateProfileStringW(L"InternetShortcut", L"IconFile", L"", icon.data(), static_cast<DWORD>(icon.size()),
                             url.c_str());
    const std::wstring location = platform::ExpandEnvironment(icon.data());
    // An icon on another host is never fetched; nor is the file handed to the system,
    // whose handler would fetch it.
    target.onNetwork = !location.empty() && platform::IsNetworkPath(location);
    // No icon for a network location; otherwise the given IconFile, or the .url file itself when
    // none is named.
    target.iconFile = target.onNetwork ? L"" : !location.empty() ? location : url.wstring();
    target.iconIndex = static_cast<int>(GetPrivateProfileIntW(L"InternetShortcut", L"IconIndex", 0, url.c_str()));
    return target;
}

}  // namespace

std::wstring VersionDescription(const std::filesystem::path& program) {
    // version.dll is no KnownDLL: loaded from the system folder, never imported.
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    // Resolved once for the process; if any of the three cannot be found, every call returns
    // empty.
    static const auto GetFileVersionInfoSizeW = platform::SystemFunction<SizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    static const auto GetFileVersionInfoW = platform::SystemFunction<InfoFn>(L"version.dll", "GetFileVersionInfoW");
    static const auto VerQueryValueW = platform::SystemFunction<QueryFn>(L"version.dll", "VerQueryValueW");
    if (!GetFileVersionInfoSizeW || !GetFileVersionInfoW || !VerQueryValueW) return {};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    // A size of 0 means the file has no version information to read.
    if (size == 0) return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return {};
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    std::vector<Translation> tried;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                       &length) && translations) {
        // The block is an array of language and code-page pairs; its byte length divided by the
        // pair size gives the count.
        tried.assign(translations, translations + length / sizeof(Translation));
    }
    // Three fixed pairs are tried after the file's own ones, in this order.
    tried.push_back({0x0804, 1200});
    tried.push_back({0x0409, 1200});
    tried.push_back({0x0409, 1252});
    for (const Translation& translation : tried) {
        wchar_t key[64];
        // Each field is printed as four hex digits; language 0x0409 with code page 1200 gives
        // "\StringFileInfo\040904b0\FileDescription".
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translation.language,
                 translation.codePage);
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &chars) && text && chars > 0) {
            // Bounded by `chars`, so a missing terminator is not read past; a description of only
            // spaces moves on to the next pair.
            std::wstring description(text, wcsnlen(text, chars));
            while (!description.empty() && description.back() == L' ') description.pop_back();
            if (!description.empty()) return description;
        }
    }
    return {};
}

std::optional<LaunchTarget> TargetOf(const std::filesystem::path& full) {
    // Dropped or given from a share: stored as it is, with nothing asked of the host.
    if (platform::IsNetworkPath(full.wstring())) return Unprobed(full);
    const std::wstring extension = LowerCase(full.extension().wstring());
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    // Folders are checked before extensions, so a folder named "x.lnk" opens as a folder.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Opened(full);
    if (extension == L".lnk") return Shortcut(full);
    if (extension == L".url") return InternetShortcut(full);
    // Any other existing file, such as a document, opens through explorer.
    if (IsProgram(full)) return Started(full);
    return Opened(full);
}

}  // namespace catalogue
