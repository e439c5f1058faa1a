/*
 * Packs and unpacks the byte form of the add and import requests, decodes strict UTF-8, and
 * screens lock-holder text. Both request kinds share one Pack and one Unpack, steered by a Layout
 * that says where the category and save numbers sit in a little-endian header. The path follows
 * the header as 16-bit little-endian units. Unpack refuses anything whose length, path, version,
 * category or save flag lies outside what the header's bounds allow. LockHolderText decodes
 * through DecodeUtf8, then refuses characters unfit for a message and any text not shaped as two
 * names around one backslash.
 */
#include "core/HandOver.h"

#include <cstdint>

#include "core/ListText.h"

namespace core {

namespace {

// Appends the low `size` bytes of `value`, least significant first: 0x1234 with size 2 appends
// 0x34, then 0x12.
void PutUnit(std::string& bytes, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads `size` bytes from `at`, least significant first, with no bounds check: the caller must
// know that at + size is within `bytes`.
std::uint32_t TakeUnit(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Each path unit becomes two bytes after the header, so the byte form's length is always the
// header plus twice the path length.
std::string WithPath(std::string header, const std::wstring& path) {
    for (const wchar_t c : path) PutUnit(header, static_cast<std::uint32_t>(c), 2);
    return header;
}

// The path after a header of `headerBytes`, under the bounds both requests share.
std::optional<std::wstring> PathAfter(std::string_view bytes, std::size_t headerBytes) {
    // Fewer bytes than the header is no request.
    if (bytes.size() < headerBytes) return std::nullopt;
    const std::size_t pathBytes = bytes.size() - headerBytes;
    // A path of whole, non-zero units within the bound: 20 bytes after a 12-byte header is 8
    // bytes, which is 4 units, while 21 bytes leaves half a unit and fails.
    if (pathBytes == 0 || pathBytes % 2 != 0 || pathBytes / 2 > kMaxRequestPathChars) return std::nullopt;
    std::wstring path;
    path.reserve(pathBytes / 2);
    for (std::size_t at = headerBytes; at < bytes.size(); at += 2) {
        const auto unit = static_cast<wchar_t>(TakeUnit(bytes, at, 2));
        // A null unit anywhere refuses the whole request, not just the text after it.
        if (unit == L'\0') return std::nullopt;
        path += unit;
    }
    return path;
}

// Both ends are inclusive: 0 means no category given, and the 1-based categories run up to
// kMaxCategories.
bool CategoryInRange(std::int32_t category) { return category >= 0 && category <= kMaxCategories; }

// Where a request's numbers stand: a header of little-endian 32-bit numbers, then the path.
struct Layout {
    std::size_t header;    // bytes before the path
    std::size_t category;  // offset of the category
    std::size_t save;      // offset of the save flag
    bool versioned;        // a version number 1 stands first
};
constexpr std::uint32_t kVersion = 1;
// Add: version at 0, category at 4, save at 8, path from 12; import: category at 0, save at 4,
// path from 8, with no version.
constexpr Layout kAdd{12, 4, 8, true};
constexpr Layout kImport{8, 0, 4, false};

std::string Pack(const Layout& layout, const HandOverRequest& request) {
    // The header starts zeroed at its full length, so each put overwrites four bytes in place and
    // the size never changes.
    std::string header(layout.header, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value) {
        std::string unit;
        PutUnit(unit, value, 4);
        header.replace(at, 4, unit);
    };
    if (layout.versioned) put(0, kVersion);
    // Pack does not check the category: a negative one is stored as its two's-complement bits,
    // read back as negative, and refused by Unpack.
    put(layout.category, static_cast<std::uint32_t>(request.category));
    put(layout.save, request.save ? 1 : 0);
    return WithPath(std::move(header), request.path);
}

std::optional<HandOverRequest> Unpack(const Layout& layout, std::string_view bytes) {
    // The path is checked first because its success proves the whole header is present, which the
    // unchecked TakeUnit reads below rely on.
    auto path = PathAfter(bytes, layout.header);
    if (!path) return std::nullopt;
    const auto category = static_cast<std::int32_t>(TakeUnit(bytes, layout.category, 4));
    const std::uint32_t save = TakeUnit(bytes, layout.save, 4);
    // The save flag must be exactly 0 or 1; any other value refuses the request rather than
    // counting as true.
    if ((layout.versioned && TakeUnit(bytes, 0, 4) != kVersion) || !CategoryInRange(category) || save > 1)
        return std::nullopt;
    return HandOverRequest{std::move(*path), category, save == 1};
}

}  // namespace

std::string PackAddRequestBytes(const HandOverRequest& request) { return Pack(kAdd, request); }
std::optional<HandOverRequest> UnpackAddRequestBytes(std::string_view bytes) { return Unpack(kAdd, bytes); }
std::string PackImportRequestBytes(const HandOverRequest& request) { return Pack(kImport, request); }
std::optional<HandOverRequest> UnpackImportRequestBytes(std::string_view bytes) { return Unpack(kImport, bytes); }

// Each lead byte gives the sequence length, its payload bits and the least value that length may
// encode; each continuation byte must be 10xxxxxx and adds six bits. Empty input yields an empty
// string, not nothing.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the input refuses the whole text.
        if (i + static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values past U+10FFFF, and surrogate code points: C0 80 decodes
        // to 0, which is below the 0x80 least for two bytes.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        // With a 16-bit wchar_t, a supplementary character becomes a surrogate pair: U+1F600 minus
        // 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0x10000) {
                c -= 0x10000;
                out += static_cast<wchar_t>(0xD800 + (c >> 10));
                out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
                i += static_cast<std::size_t>(length);
                continue;
            }
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::wstring LockHolderText(std::string_view bytes) {
    // The size limit is checked before decoding, and every refusal yields the same empty text as
    // empty input.
    if (bytes.size() > kMaxHolderBytes) return {};
    const auto text = DecodeUtf8(bytes);
    if (!text) return {};
    // Shown in a message: no line breaks, control characters or text-direction marks
    // from a planted file.
    for (const wchar_t c : *text) {
        const auto unit = static_cast<std::uint32_t>(c);
        // Refuses C0 controls, DEL and the C1 range, the left-to-right and right-to-left marks,
        // the embedding and override marks, and the isolate marks.
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || (unit >= 0x200E && unit <= 0x200F) ||
            (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069))
            return {};
    }
    const std::size_t slash = text->find(L'\\');
    if (slash == std::wstring::npos || slash == 0 || slash + 1 == text->size() ||
        text->find(L'\\', slash + 1) != std::wstring::npos)
        return {};
    return *text;
}

}  // namespace core
