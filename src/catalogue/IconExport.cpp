#include "IconExport.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>

#include "platform/Bitmaps.h"
#include "CatalogueStore.h"
#include "FileKinds.h"
#include "core/PictureHeader.h"
#include "core/Pixels.h"
#include "picture/Picture.h"
#include "platform/FailureReport.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/LauncherPath.h"
#include "platform/NoFollow.h"
#include "LowerCase.h"

namespace catalogue {

namespace {

// An icon file larger than this is no icon anyone made by hand: it is not read.
constexpr std::size_t kMaxIconFileBytes = 8u * 1024 * 1024;
constexpr int kMaxNameTries = 1000;

std::uint32_t Straight(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    const auto c = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    return c(p & 0xFF) | (c((p >> 8) & 0xFF) << 8) | (c((p >> 16) & 0xFF) << 16) | (a << 24);
}

// Straight BGRA pixels of a bitmap, rows from the top; empty when GDI cannot give them.
std::vector<std::uint32_t> BitmapPixels(HDC dc, HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = platform::TopDownBitmapInfo(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    return pixels;
}

// The icon's pixels with their transparency, made `side` pixels square. Icons without an
// alpha channel take it from their mask, as the system draws them.
std::optional<core::IconImage> IconPixels(HICON icon, int side) {
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts))
        return std::nullopt;
    const platform::UniqueBitmap colour(parts.hbmColor), mask(parts.hbmMask);
    BITMAP shape{};
    if (!mask || !GetObjectW(mask.get(), sizeof(shape), &shape))
        return std::nullopt;
    const int width = shape.bmWidth;
    // A monochrome icon keeps its AND and XOR halves in one mask twice as tall.
    const int height = colour ? shape.bmHeight : shape.bmHeight / 2;
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return std::nullopt;
    std::vector<std::uint32_t> pixels, andMask;
    {
        const platform::WindowDc screen(nullptr);
        if (colour) {
            pixels = BitmapPixels(screen.get(), colour.get(), width, height);
            andMask = BitmapPixels(screen.get(), mask.get(), width, height);
        } else {
            const auto both = BitmapPixels(screen.get(), mask.get(), width, 2 * height);
            if (!both.empty()) {
                andMask.assign(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(both.size() / 2));
                pixels.assign(both.begin() + static_cast<std::ptrdiff_t>(both.size() / 2), both.end());
            }
        }
    }
    if (pixels.empty() || andMask.size() != pixels.size())
        return std::nullopt;
    const bool hasAlpha =
        std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (hasAlpha)
            continue;
        const bool transparent = (andMask[i] & 0xFFFFFF) != 0;
        pixels[i] = transparent ? 0 : (pixels[i] & 0xFFFFFF) | 0xFF000000u;
    }
    if (width != side || height != side) {
        // The shell's own resampling, on premultiplied pixels.
        std::transform(pixels.begin(), pixels.end(), pixels.begin(), core::Premultiplied);
        const SIZE fit = picture::FitSize(SIZE{width, height}, side, side);
        std::vector<std::uint32_t> scaled =
            core::ResamplePixels(pixels, {width, height}, {static_cast<int>(fit.cx), static_cast<int>(fit.cy)});
        if (scaled.empty())
            return std::nullopt;
        // Centred on a transparent square when the icon is not square.
        std::vector<std::uint32_t> square(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        const int left = (side - fit.cx) / 2, top = (side - fit.cy) / 2;
        for (int y = 0; y < fit.cy; ++y)
            for (int x = 0; x < fit.cx; ++x)
                square[static_cast<std::size_t>(top + y) * side + static_cast<std::size_t>(left + x)] =
                    Straight(scaled[static_cast<std::size_t>(y) * fit.cx + static_cast<std::size_t>(x)]);
        pixels = std::move(square);
    }
    return core::IconImage{side, side, std::move(pixels), {}};
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file) {
    platform::WholeFile read = platform::ReadWholeFile(file.wstring(), kMaxIconFileBytes);
    if (!read.read() || read.bytes.empty())
        return std::nullopt;
    return std::move(read.bytes);
}

bool StartsLikeIconFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    return in.read(head, 4) && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0;
}

// The 256-pixel PNG image of an icon file, when it has one.
std::optional<std::string> PngOfIconFile(const std::filesystem::path& file) {
    const auto bytes = ReadSmallFile(file);
    if (!bytes)
        return std::nullopt;
    for (const core::IconDirectoryEntry& entry : core::IconDirectory(*bytes)) {
        if (entry.width == core::kLargeIconSide && entry.height == core::kLargeIconSide &&
            core::HasPngSignature(std::string_view(bytes->data() + entry.offset, entry.size)))
            return bytes->substr(entry.offset, entry.size);
    }
    return std::nullopt;
}

struct GroupSearch {
    int wanted;
    int seen = 0;
    std::wstring name;  // a string name, or "#id"
    bool found = false;
};

BOOL CALLBACK FindNthGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR data) noexcept {
    auto* search = reinterpret_cast<GroupSearch*>(data);
    if (search->seen++ != search->wanted)
        return TRUE;
    // No exception crosses the system's enumeration: no room for the name ends it unfound.
    try {
        search->name = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
        search->found = true;
    } catch (const std::bad_alloc&) {
        search->found = false;
    }
    return FALSE;
}

std::optional<std::string> ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return std::nullopt;
    const HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0)
        return std::nullopt;
    return std::string(static_cast<const char*>(data), size);
}

// The 256-pixel PNG image of icon `index` of a program or library, copied as it is
// stored: the system would give it back only as a bitmap.
std::optional<std::string> PngOfModuleIcon(const std::filesystem::path& file, int index) {
    struct ModuleOwner {
        HMODULE module;
        ~ModuleOwner() {
            if (module)
                FreeLibrary(module);
        }
    } owner{LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)};
    if (!owner.module)
        return std::nullopt;
    std::wstring groupName;
    if (index < 0) {
        groupName = L"#" + std::to_wstring(-static_cast<long long>(index));
    } else {
        GroupSearch search{index};
        EnumResourceNamesW(owner.module, RT_GROUP_ICON, FindNthGroup, reinterpret_cast<LONG_PTR>(&search));
        if (!search.found)
            return std::nullopt;
        groupName = search.name;
    }
    const auto group = ResourceBytes(owner.module, groupName.c_str(), RT_GROUP_ICON);
    // The group's directory: 6 bytes, then 14 bytes an image, its resource id last.
    constexpr std::size_t kHeader = 6, kEntry = 14;
    if (!group || group->size() < kHeader)
        return std::nullopt;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>((*group)[at]); };
    const std::size_t count = byte(4) | (byte(5) << 8);
    for (std::size_t i = 0; i < count && kHeader + kEntry * (i + 1) <= group->size(); ++i) {
        const std::size_t at = kHeader + kEntry * i;
        if (byte(at) != 0 || byte(at + 1) != 0)
            continue;  // 0 stands for 256
        const WORD id = static_cast<WORD>(byte(at + 12) | (byte(at + 13) << 8));
        const auto image = ResourceBytes(owner.module, MAKEINTRESOURCEW(id), RT_ICON);
        if (image && core::HasPngSignature(*image))
            return image;
    }
    return std::nullopt;
}

// An icon file the pictures' own gate lets through: an icon by its first bytes, within
// the file bound, every image within the picture bounds and inside the file.
bool PassesIconGate(const std::wstring& file) {
    const auto bytes = ReadSmallFile(file);
    if (!bytes || core::SniffPictureKind(*bytes) != core::PictureKind::Icon)
        return false;
    const auto entries = core::IconDirectory(*bytes);
    return !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const core::IconDirectoryEntry& entry) {
        return core::WithinPictureLimits(entry.width, entry.height);
    });
}

// Which icon locations are handed to the system at all: a local icon file that passes the
// gate, or the icon resources of a local program or library. Anything else (another
// file type, whose icon handler would parse it, or a file on the network) is not.
bool IsTrustedIconLocation(const std::wstring& file) {
    if (file.empty() || platform::IsNetworkPath(file) || GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    const std::wstring extension = LowerCase(std::filesystem::path(file).extension().wstring());
    if (extension == L".exe" || extension == L".dll")
        return true;
    return extension == L".ico" && PassesIconGate(file);
}

// The icon at `index` of a program, library or icon file at every side; empty when the
// file holds no such icon, or is none of those.
std::vector<core::IconImage> ImagesOfIconLocation(const std::wstring& file, int index) {
    std::vector<core::IconImage> images;
    if (!IsTrustedIconLocation(file))
        return images;
    for (const int side : core::kIconSides) {
        HICON handle = nullptr;
        UINT id = 0;
        const UINT got =
            PrivateExtractIconsW(file.c_str(), index, side, side, &handle, &id, 1, LR_DEFAULTCOLOR);
        const platform::UniqueIcon icon(got == 1 ? handle : nullptr);
        if (!icon)
            return {};
        auto image = IconPixels(icon.get(), side);
        if (!image)
            return {};
        images.push_back(std::move(*image));
    }
    auto png = StartsLikeIconFile(file) ? PngOfIconFile(file) : PngOfModuleIcon(file, index);
    if (png)
        images.push_back(core::IconImage{core::kLargeIconSide, core::kLargeIconSide, {}, std::move(*png)});
    return images;
}

// The icon Windows shows for the target, resampled to every side: the last resort.
std::vector<core::IconImage> ImagesOfShellIcon(const std::wstring& target) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_LARGEICON))
        return {};
    const platform::UniqueIcon icon(info.hIcon);
    std::vector<core::IconImage> images;
    for (const int side : core::kIconSides) {
        auto image = icon ? IconPixels(icon.get(), side) : std::nullopt;
        if (!image)
            return {};
        images.push_back(std::move(*image));
    }
    return images;
}

}  // namespace

std::vector<core::IconImage> IconImagesOf(const IconSource& source) {
    auto images = ImagesOfIconLocation(source.file, source.index);
    // A target on the network is never asked for its icon: the generic picture.
    if (!images.empty() || source.target.empty() || platform::IsNetworkPath(source.target))
        return images;
    // Folders and documents: where Windows takes their icon from.
    SHFILEINFOW info{};
    if (SHGetFileInfoW(source.target.c_str(), 0, &info, sizeof(info), SHGFI_ICONLOCATION) &&
        info.szDisplayName[0] != L'\0') {
        images = ImagesOfIconLocation(info.szDisplayName, info.iIcon);
        if (!images.empty())
            return images;
    }
    return ImagesOfShellIcon(source.target);
}

namespace {

// What a new icon file's name is made from: the caption, or "icon" when a name made from
// it cannot go into a list file in the ANSI code page.
std::wstring IconNameBase(const std::wstring& caption) {
    return EncodeExact(core::IconFileName(caption, 1)) ? caption : L"icon";
}

}  // namespace

std::optional<std::wstring> WriteNewIconFile(const std::vector<core::IconImage>& images,
                                             const std::wstring& caption,
                                             const std::filesystem::path& iconFolder) {
    const std::string bytes = core::IconFileBytes(images);
    if (bytes.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    const std::wstring base = IconNameBase(caption);
    const std::filesystem::path programFolder = iconFolder.parent_path();
    platform::EnsureFolderConfined(programFolder, iconFolder);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const std::wstring name = core::IconFileName(base, n);
        const std::filesystem::path path = iconFolder / name;
        // New only: a file that is there already, or appears meanwhile, is never touched;
        // nor is anything reached through a link.
        platform::UniqueFile file =
            platform::CreateConfined(programFolder, path, GENERIC_WRITE, 0, platform::CreateMode::kNew);
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            platform::ReportFailure(nullptr, L"create the icon file", path.wstring(), platform::FailureCause::Win32(error));
            SetLastError(error);
            return std::nullopt;
        }
        DWORD written = 0;
        const bool ok =
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file.get());
        if (ok)
            return name;
        const DWORD error = GetLastError();
        file.reset();
        platform::DeleteConfined(programFolder, path);
        platform::ReportFailure(nullptr, L"write the icon file", path.wstring(), platform::FailureCause::Win32(error));
        SetLastError(error);
        return std::nullopt;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return std::nullopt;
}

std::optional<NewIconFile> PrepareNewIconFile(const IconSource& source, const std::wstring& caption,
                                              const std::filesystem::path& iconFolder,
                                              const std::set<std::wstring>& named) {
    const auto images = IconImagesOf(source);
    NewIconFile file{{}, core::IconFileBytes(images)};
    if (images.empty() || file.bytes.empty()) return std::nullopt;
    const std::wstring base = IconNameBase(caption);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        file.name = core::IconFileName(base, n);
        if (named.count(LowerCase(file.name))) continue;
        if (GetFileAttributesW((iconFolder / file.name).c_str()) == INVALID_FILE_ATTRIBUTES) return file;
    }
    return std::nullopt;
}

std::optional<std::wstring> SaveIconOf(const IconSource& source, const std::wstring& caption,
                                       const std::filesystem::path& iconFolder) {
    const auto images = IconImagesOf(source);
    if (images.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    return WriteNewIconFile(images, caption, iconFolder);
}

std::optional<IconSource> IconSourceOfEntry(const std::wstring& path, const std::wstring& arguments,
                                            const std::filesystem::path& programFolder) {
    if (path.empty())
        return std::nullopt;
    std::filesystem::path file(path);
    if (file.is_relative())
        file = programFolder / file;
    if (platform::IsNetworkPath(file.wstring()))
        return std::nullopt;
    // What the editor writes for folders, documents and addresses: explorer "X".
    if (LowerCase(file.filename().wstring()) == L"explorer.exe" && arguments.size() > 2 &&
        arguments.front() == L'"' && arguments.back() == L'"' &&
        arguments.find(L'"', 1) == arguments.size() - 1) {
        const std::filesystem::path opened(arguments.substr(1, arguments.size() - 2));
        if (opened.is_absolute() && !platform::IsNetworkPath(opened.wstring()) && GetFileAttributesW(opened.c_str()) != INVALID_FILE_ATTRIBUTES)
            file = opened;
    }
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    const auto target = TargetOf(file);
    if (!target)
        return IconSource{file.wstring(), 0, file.wstring()};
    return IconSource{target->iconFile, target->iconIndex, file.wstring()};
}

}  // namespace catalogue
