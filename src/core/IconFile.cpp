/*
 * Builds .ico file bytes from images, reads icon directories back, ranks entries for a drawing
 * size, and forms the file name an icon is stored under. IconFileBytes checks every image, turns
 * each into a data block (a PNG image as given, or DibEntry's 32-bit bitmap with mask), then
 * writes the 6-byte header, one 16-byte directory entry per image with running offsets, and the
 * blocks in the same order. IconDirectory takes the header through IconEntryCount and checks each
 * entry's extent against the file size. IconEntriesToTry orders those entries for a target side.
 * IconFileName stands apart, turning a caption into one plain name.
 */
#include "core/IconFile.h"

#include "core/ListText.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace core {

namespace {

constexpr std::size_t kDirectoryEntryBytes = kIconEntryBytes;
constexpr std::size_t kHeaderBytes = kIconHeaderBytes;
constexpr std::size_t kDibHeaderBytes = 40;
// Longer names gain nothing in a list and risk the path length limit.
constexpr std::size_t kMaxNameChars = 64;

// Little-endian, as the .ico and bitmap fields are; Put32 writes the low half first.
void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Reads `count` bytes as a little-endian number by walking from the last byte down; callers must
// ensure the bytes are there.
std::uint32_t Get(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Sides must be 1..256; a PNG image's pixels are not looked at, while a pixel image must hold
// exactly width × height values.
bool Valid(const IconImage& image) {
    if (image.width < 1 || image.width > kLargeIconSide || image.height < 1 || image.height > kLargeIconSide)
        return false;
    return !image.png.empty() || image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                            static_cast<std::size_t>(image.height);
}

// One mask bit per pixel, each row padded to four bytes: width 16 gives 4 bytes, width 33 gives 8.
std::size_t MaskStride(int width) {
    return (static_cast<std::size_t>(width) + 31) / 32 * 4;
}

// The image's data as stored in the file: a BITMAPINFOHEADER whose height counts the
// colour rows and the mask rows, the colour rows bottom up, then the mask rows.
std::string DibEntry(const IconImage& image) {
    const std::size_t w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    const std::size_t maskBytes = MaskStride(image.width) * h;
    std::string out;
    out.reserve(kDibHeaderBytes + w * h * 4 + maskBytes);
    Put32(out, kDibHeaderBytes);
    Put32(out, static_cast<std::uint32_t>(w));
    // Twice the height, because the stored rows are the colour rows followed by the mask rows.
    Put32(out, static_cast<std::uint32_t>(2 * h));
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    // The image size counts colour and mask: a 16×16 image has 1024 colour bytes plus 64 mask
    // bytes, which is 1088.
    Put32(out, static_cast<std::uint32_t>(w * h * 4 + maskBytes));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and colour counts
    // The loop counts row down from h - 1 to 0, so the image's bottom row is written first.
    for (std::size_t row = h; row-- > 0;)
        for (std::size_t x = 0; x < w; ++x) Put32(out, image.pixels[row * w + x]);
    for (std::size_t row = h; row-- > 0;) {
        std::string line(MaskStride(image.width), '\0');
        for (std::size_t x = 0; x < w; ++x) {
            // A fully transparent pixel sets its mask bit, the leftmost pixel taking the byte's
            // high bit.
            if ((image.pixels[row * w + x] >> 24) == 0)
                line[x / 8] = static_cast<char>(static_cast<unsigned char>(line[x / 8]) | (0x80u >> (x % 8)));
        }
        out += line;
    }
    return out;
}

}  // namespace

std::string IconFileBytes(const std::vector<IconImage>& images) {
    // More than 0xFFFF images would not fit the header's 16-bit count; any invalid image empties
    // the whole result.
    if (images.empty() || images.size() > 0xFFFF || !std::all_of(images.begin(), images.end(), Valid))
        return {};
    std::vector<std::string> data;
    data.reserve(images.size());
    for (const IconImage& image : images) data.push_back(image.png.empty() ? DibEntry(image) : image.png);

    std::string out;
    Put16(out, 0);
    Put16(out, 1);  // icon, not cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // Data starts after the header and all entries: with 3 images that is 6 + 48 = 54, and each
    // entry's size then advances the offset.
    std::size_t offset = kHeaderBytes + kDirectoryEntryBytes * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        // 256 does not fit in a byte and is stored as 0, which IconDirectory reads back as 256.
        out.push_back(static_cast<char>(image.width == kLargeIconSide ? 0 : image.width));
        out.push_back(static_cast<char>(image.height == kLargeIconSide ? 0 : image.height));
        out.push_back(0);  // colour count: none, true colour
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<std::uint32_t>(data[i].size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        offset += data[i].size();
    }
    for (const std::string& bytes : data) out += bytes;
    return out;
}

std::size_t IconEntryCount(std::string_view head) {
    // Fewer than 6 bytes, a non-zero first field, or a type other than 1 (icon) or 2 (cursor)
    // gives 0.
    if (head.size() < kIconHeaderBytes || Get(head, 0, 2) != 0 || (Get(head, 2, 2) != 1 && Get(head, 2, 2) != 2))
        return 0;
    return Get(head, 4, 2);
}

std::vector<IconDirectoryEntry> IconDirectory(std::string_view bytes, std::uint64_t fileSize, bool cursors) {
    // The default marker means the file is exactly `bytes`.
    if (fileSize == kSizeOfBytes)
        fileSize = bytes.size();
    const std::size_t count = IconEntryCount(bytes);
    // Cursor files are refused unless `cursors`, and `bytes` must hold the whole directory before
    // any entry is read.
    if (count == 0 || (!cursors && Get(bytes, 2, 2) != 1) || bytes.size() < IconDirectoryBytes(count))
        return {};
    std::vector<IconDirectoryEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = IconDirectoryBytes(i);
        IconDirectoryEntry entry;
        entry.width = bytes[at] ? static_cast<unsigned char>(bytes[at]) : kLargeIconSide;
        entry.height = bytes[at + 1] ? static_cast<unsigned char>(bytes[at + 1]) : kLargeIconSide;
        entry.bitCount = static_cast<int>(Get(bytes, at + 6, 2));
        entry.size = Get(bytes, at + 8, 4);
        entry.offset = Get(bytes, at + 12, 4);
        // The offset is checked before it is subtracted, so fileSize - offset cannot wrap; one bad
        // entry empties the whole result.
        if (entry.size == 0 || entry.offset > fileSize || entry.size > fileSize - entry.offset)
            return {};
        entries.push_back(entry);
    }
    return entries;
}

std::vector<IconDirectoryEntry> IconEntriesToTry(std::vector<IconDirectoryEntry> entries, int side) {
    const auto largerSide = [](const IconDirectoryEntry& e) { return std::max(e.width, e.height); };
    // Entries that fit come first, the larger of them first; of those too large, the smaller
    // first; equal sides put more bits first. For side 32 and entries of 16, 32, 48 and 256, the
    // three kept are 32, 16 and 48.
    const auto better = [&](const IconDirectoryEntry& a, const IconDirectoryEntry& b) {
        const int sa = largerSide(a), sb = largerSide(b);
        const bool aFits = sa <= side, bFits = sb <= side;
        if (aFits != bFits)
            return aFits;
        if (sa != sb)
            return aFits ? sa > sb : sa < sb;
        return a.bitCount > b.bitCount;
    };
    const std::size_t kept = std::min(entries.size(), kIconEntriesTried);
    // Only the first `kept` places are sorted; the rest are dropped.
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end(), better);
    entries.resize(kept);
    return entries;
}

std::wstring IconFileName(std::wstring_view caption, int n) {
    std::wstring name;
    for (const wchar_t c : caption) {
        // Control characters, DEL, the characters file names refuse, and "=" and "|" each become
        // "_".
        const bool bad =
            c < 0x20 || c == 0x7F || std::wstring_view(L"\\/:*?\"<>|=").find(c) != std::wstring_view::npos;
        name += bad ? L'_' : c;
    }
    // The cut comes before trimming, so trimming may shorten further, and the " (n)" suffix can
    // take the name past 64 characters.
    if (name.size() > kMaxNameChars) {
        name.resize(kMaxNameChars);
        // Never keep half of a surrogate pair.
        if (name.back() >= 0xD800 && name.back() <= 0xDBFF)
            name.pop_back();
    }
    const auto notBlank = [](wchar_t c) { return c != L' ' && c != L'.'; };
    // Trailing spaces and dots go, leading spaces only: "a:b. " becomes "a_b", then "a_b.ico", or
    // "a_b (2).ico" when n is 2.
    name.erase(std::find_if(name.rbegin(), name.rend(), notBlank).base(), name.end());
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), [](wchar_t c) { return c != L' '; }));
    if (name.empty())
        name = L"icon";
    // A name IsDeviceName reports gets a leading "_".
    if (IsDeviceName(name))
        name.insert(0, 1, L'_');
    if (n > 1)
        name += L" (" + std::to_wstring(n) + L")";
    return name + L".ico";
}

}  // namespace core
