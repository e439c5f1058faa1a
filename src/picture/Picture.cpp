#include "picture/Picture.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "platform/Bitmaps.h"
#include "platform/Com.h"
#include "platform/FailureReport.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "picture/WicSourceTransform.h"
#include "core/IconFile.h"
#include "core/JpegEighth.h"
#include "core/PictureHeader.h"
#include "core/Pixels.h"

namespace picture {
namespace {

// Very large pictures are first scaled by the decoder to a few times the wanted size,
// then averaged down here for a smooth result.
constexpr int kDecoderOversample = 4;
// Of every file the first kHeadBytes are read first, to tell what it is.
constexpr std::size_t kHeadBytes = 4096;

SIZE NoLargerThan(SIZE size, int maxSide) {
    if (size.cx <= maxSide && size.cy <= maxSide)
        return size;
    return FitSize(size, maxSide, maxSide);
}

// The system decoder's last failing result on this thread: what a report of a picture
// that could not be decoded names.
thread_local HRESULT t_lastDecodeFailure = S_OK;

bool Failed(HRESULT result) {
    if (FAILED(result)) t_lastDecodeFailure = result;
    return FAILED(result);
}

bool WithinLimits(SIZE size) {
    return core::WithinPictureLimits(size.cx, size.cy);
}

std::string_view View(const std::vector<BYTE>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The decoder of each kind, made directly: the system's choice by content would also
// take every other codec installed (TIFF, WebP, RAW, third-party ones).
const CLSID* DecoderClass(core::PictureKind kind) {
    switch (kind) {
        case core::PictureKind::Bmp:
            return &CLSID_WICBmpDecoder;
        case core::PictureKind::Gif:
            return &CLSID_WICGifDecoder;
        case core::PictureKind::Jpeg:
            return &CLSID_WICJpegDecoder;
        case core::PictureKind::Png:
            return &CLSID_WICPngDecoder;
        default:  // icon files are read here, entry by entry
            return nullptr;
    }
}

// The file's reads, all counted against one allowance: a picture reads at most
// core::kMaxPictureFileBytes in all, whatever its directory says.
class FileReader {
  public:
    // `alreadyRead`: bytes of the file read before, counted against the allowance.
    FileReader(HANDLE file, std::uint64_t alreadyRead) : file_(file), read_(alreadyRead) {}

    // Reads size bytes at offset; false unless all of them came within the allowance.
    bool ReadAt(unsigned long long offset, std::size_t size, std::vector<BYTE>& bytes) {
        if (size > core::kMaxPictureFileBytes - read_ || size > MAXDWORD)
            return false;
        read_ += size;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        bytes.resize(size);
        DWORD got = 0;
        return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) &&
               ReadFile(file_, bytes.data(), static_cast<DWORD>(size), &got, nullptr) && got == size;
    }

  private:
    HANDLE file_;  // borrowed
    std::uint64_t read_;
};

// A 32-bit uncompressed icon image (the usual kind), read directly: the system's icon
// functions and the imaging component take several times longer for the same pixels.
// Nullopt for any other kind, which the system then reads.
std::optional<std::vector<std::uint32_t>> IconBitmap32(const std::vector<BYTE>& data, int width, int height) {
    const auto header = core::ReadDibHeader(View(data));
    if (!header || header->headerSize < 40 || header->bitCount != 32 || header->compression != 0 /* BI_RGB */ ||
        header->width != width || (header->height != 2 * height && header->height != height))
        return std::nullopt;
    const std::size_t headerSize = header->headerSize;
    const int dibHeight = header->height;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const std::size_t colourBytes = w * h * 4, maskStride = (w + 31) / 32 * 4;
    if (data.size() - headerSize < colourBytes)
        return std::nullopt;
    const BYTE* colour = data.data() + headerSize;
    const bool hasMask = dibHeight == 2 * height && data.size() - headerSize - colourBytes >= maskStride * h;
    const BYTE* mask = hasMask ? colour + colourBytes : nullptr;
    bool anyAlpha = false;
    for (std::size_t i = 3; i < colourBytes && !anyAlpha; i += 4) anyAlpha = colour[i] != 0;
    std::vector<std::uint32_t> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t row = h - 1 - y;  // rows are stored bottom up
        for (std::size_t x = 0; x < w; ++x) {
            const BYTE* p = colour + (row * w + x) * 4;
            std::uint32_t alpha = p[3];
            // Without alpha the mask says what is transparent, as the system reads it.
            if (!anyAlpha)
                alpha = mask && (mask[row * maskStride + x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            pixels[y * w + x] = core::Premultiplied(p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                                                    (static_cast<std::uint32_t>(p[2]) << 16) | (alpha << 24));
        }
    }
    return pixels;
}

UINT BitsPerPixel(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
    platform::ComPtr<IWICComponentInfo> info;
    platform::ComPtr<IWICPixelFormatInfo> formatInfo;
    UINT bits = 0;
    if (FAILED(factory->CreateComponentInfo(format, info.put())) ||
        FAILED(info->QueryInterface(IID_IWICPixelFormatInfo, reinterpret_cast<void**>(formatInfo.put()))) ||
        FAILED(formatInfo->GetBitsPerPixel(&bits)))
        return 0;
    return bits;
}

// The frame decoded at a reduced size by the decoder itself, when it can: the smallest
// size it offers that is no smaller than wanted, in its own pixel format.
bool ReducedByDecoder(IWICImagingFactory* factory, IWICBitmapSource* frame, SIZE wanted, platform::ComPtr<IWICBitmap>& out) {
    platform::ComPtr<WicSourceTransform> transform;
    UINT width = static_cast<UINT>(wanted.cx), height = static_cast<UINT>(wanted.cy), fullWidth = 0,
         fullHeight = 0;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->QueryInterface(kIidWicSourceTransform, reinterpret_cast<void**>(transform.put()))) ||
        FAILED(transform->GetClosestSize(&width, &height)) || FAILED(frame->GetSize(&fullWidth, &fullHeight)) ||
        width == 0 || height == 0 || width >= fullWidth || height >= fullHeight ||
        FAILED(transform->GetClosestPixelFormat(&format)))
        return false;
    const UINT bits = BitsPerPixel(factory, format);
    if (bits == 0 || bits > 128)
        return false;
    const UINT stride = (width * bits + 31) / 32 * 4;
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
    return SUCCEEDED(transform->CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0, stride,
                                           static_cast<UINT>(pixels.size()), pixels.data())) &&
           SUCCEEDED(factory->CreateBitmapFromMemory(width, height, format, stride, static_cast<UINT>(pixels.size()),
                                                     pixels.data(), out.put()));
}

}  // namespace

std::optional<SIZE> HeaderSize(const std::vector<BYTE>& head) {
    const auto size = core::DeclaredPictureSize(View(head));
    if (!size)
        return std::nullopt;
    return SIZE{size->width, size->height};
}

SIZE FitSize(SIZE size, int width, int height) {
    if (size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0)
        return SIZE{1, 1};
    const double scale =
        std::min(static_cast<double>(width) / size.cx, static_cast<double>(height) / size.cy);
    return SIZE{
        std::clamp(static_cast<LONG>(std::lround(size.cx * scale)), LONG{1}, static_cast<LONG>(width)),
        std::clamp(static_cast<LONG>(std::lround(size.cy * scale)), LONG{1}, static_cast<LONG>(height))};
}

std::vector<std::uint32_t> ResamplePixels(const std::vector<std::uint32_t>& source, SIZE from, SIZE to) {
    return core::ResamplePixels(source, {static_cast<int>(from.cx), static_cast<int>(from.cy)},
                                {static_cast<int>(to.cx), static_cast<int>(to.cy)});
}

Picture::Picture(SIZE size, std::vector<std::uint32_t> pixels) : size_(size), pixels_(std::move(pixels)) {}

Picture::Picture(Picture&& other) noexcept
    : size_(std::exchange(other.size_, SIZE{})),
      pixels_(std::move(other.pixels_)),
      scaledSize_(std::exchange(other.scaledSize_, SIZE{})),
      scaled_(std::move(other.scaled_)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        size_ = std::exchange(other.size_, SIZE{});
        pixels_ = std::move(other.pixels_);
        scaledSize_ = std::exchange(other.scaledSize_, SIZE{});
        scaled_ = std::move(other.scaled_);
    }
    return *this;
}

std::optional<Picture> Picture::FromPixels(int width, int height, std::vector<std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    return Picture(SIZE{width, height}, std::move(pixels));
}

// Pixels of any bitmap source, converted to premultiplied BGRA and made no larger than
// maxSide.
std::optional<Picture> Picture::FromSource(IWICImagingFactory* factory, IWICBitmapSource* frame,
                                           int maxSide) {
    UINT width = 0, height = 0;
    if (Failed(frame->GetSize(&width, &height)) ||
        !WithinLimits(SIZE{static_cast<LONG>(std::min<UINT>(width, 0x7FFFFFFF)),
                           static_cast<LONG>(std::min<UINT>(height, 0x7FFFFFFF))}))
        return std::nullopt;
    const SIZE wanted = NoLargerThan(SIZE{static_cast<LONG>(width), static_cast<LONG>(height)}, maxSide);

    // A decoder that can scale while it decodes (JPEG: 1/2, 1/4 or 1/8 of the size,
    // straight from the compressed data) gives the smallest size no smaller than wanted.
    platform::ComPtr<IWICBitmap> reduced;
    if (width > 2 * static_cast<UINT>(wanted.cx) || height > 2 * static_cast<UINT>(wanted.cy))
        if (ReducedByDecoder(factory, frame, wanted, reduced)) {
            frame = reduced.get();
            reduced->GetSize(&width, &height);
        }

    platform::ComPtr<IWICFormatConverter> converter;
    if (Failed(factory->CreateFormatConverter(converter.put())) ||
        Failed(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    IWICBitmapSource* source = converter.get();

    const SIZE full{static_cast<LONG>(width), static_cast<LONG>(height)};
    SIZE decoded = full;
    platform::ComPtr<IWICBitmapScaler> scaler;
    if (full.cx > kDecoderOversample * maxSide || full.cy > kDecoderOversample * maxSide) {
        decoded = FitSize(full, kDecoderOversample * maxSide, kDecoderOversample * maxSide);
        if (Failed(factory->CreateBitmapScaler(scaler.put())))
            return std::nullopt;
        const auto w = static_cast<UINT>(decoded.cx), h = static_cast<UINT>(decoded.cy);
        if (Failed(scaler->Initialize(source, w, h, WICBitmapInterpolationModeFant)) &&
            Failed(scaler->Initialize(source, w, h, WICBitmapInterpolationModeNearestNeighbor)))
            return std::nullopt;
        source = scaler.get();
    }

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(decoded.cx) *
                                      static_cast<std::size_t>(decoded.cy));
    const UINT stride = static_cast<UINT>(decoded.cx) * 4;
    if (Failed(source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(decoded.cy),
                                  reinterpret_cast<BYTE*>(pixels.data()))))
        return std::nullopt;
    if (decoded.cx != wanted.cx || decoded.cy != wanted.cy)
        pixels = ResamplePixels(pixels, decoded, wanted);
    return Picture(wanted, std::move(pixels));
}

// Bytes of one of the kinds read by the platform's decoders (a whole file, or an icon's
// PNG image), decoded by that kind's own decoder once the header's sizes (and of a GIF,
// every frame's) are within the bounds: some decoders decode every frame as soon as they
// are opened.
std::optional<Picture> Picture::FromEncoded(IWICImagingFactory* factory, const BYTE* data, std::size_t size,
                                            int maxSide) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::PictureKind kind = core::SniffPictureKind(bytes);
    const CLSID* decoderClass = DecoderClass(kind);
    const auto declared = core::DeclaredPictureSize(bytes);
    if (!decoderClass || !declared ||
        !core::WithinPictureLimits(declared->width, declared->height) ||
        (kind == core::PictureKind::Gif && !core::GifFramesWithinLimits(bytes)))
        return std::nullopt;
    platform::ComPtr<IWICStream> stream;
    platform::ComPtr<IWICBitmapDecoder> decoder;
    platform::ComPtr<IWICBitmapFrameDecode> frame;
    if (size > MAXDWORD || Failed(factory->CreateStream(stream.put())) ||
        Failed(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        Failed(CoCreateInstance(*decoderClass, nullptr, CLSCTX_INPROC_SERVER, IID_IWICBitmapDecoder,
                                reinterpret_cast<void**>(decoder.put()))) ||
        Failed(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        Failed(decoder->GetFrame(0, frame.put())))
        return std::nullopt;
    return FromSource(factory, frame.get(), maxSide);
}

// A photo drawn at an eighth of its size or less needs only its blocks' means, read
// straight from the compressed data: no decoder holds the whole frame, whatever the
// platform's decoder can do. Other JPEG pictures, and kinds not read that way, go to it,
// but only with scans a valid file can have: a decoder passes the whole frame for each.
std::optional<Picture> Picture::FromJpeg(IWICImagingFactory* factory, const std::vector<BYTE>& data,
                                         int maxSide) {
    const std::string_view bytes = View(data);
    if (!core::JpegScansWithinBounds(bytes))
        return std::nullopt;
    if (const auto frame = core::JpegFrameSize(bytes)) {
        const SIZE full{frame->width, frame->height};
        if (!WithinLimits(full))
            return std::nullopt;
        const SIZE wanted = NoLargerThan(full, maxSide);
        if ((full.cx + 7) / 8 >= wanted.cx && (full.cy + 7) / 8 >= wanted.cy)
            if (auto eighth = core::DecodeJpegEighth(bytes)) {
                const SIZE from{eighth->width, eighth->height};
                if (from.cx == wanted.cx && from.cy == wanted.cy)
                    return Picture(wanted, std::move(eighth->pixels));
                return Picture(wanted, ResamplePixels(eighth->pixels, from, wanted));
            }
    }
    return FromEncoded(factory, data.data(), data.size(), maxSide);
}

// Icon files are read here rather than by the imaging component's icon decoder: that
// decoder prepares every image of the file before one is asked for (several
// milliseconds under Wine for an icon with a 256-pixel image), and a catalogue may
// hold a thousand icons. Only the directory and at most core::kIconEntriesTried images,
// those closest to the size drawn, are read.
std::optional<Picture> Picture::FromIconFile(IWICImagingFactory* factory, HANDLE file,
                                             const std::vector<BYTE>& head, unsigned long long fileSize,
                                             int maxSide) {
    FileReader reader(file, head.size());
    std::vector<BYTE> directory = head;
    const std::size_t directorySize = core::IconDirectoryBytes(core::IconEntryCount(View(head)));
    if (directorySize > head.size() && !reader.ReadAt(0, directorySize, directory))
        return std::nullopt;
    std::vector<BYTE> data;
    for (const core::IconDirectoryEntry& entry :
         core::IconEntriesToTry(core::IconDirectory(View(directory), fileSize, true), maxSide)) {
        if (!reader.ReadAt(entry.offset, entry.size, data))
            continue;
        std::optional<Picture> picture;
        if (core::SniffPictureKind(View(data)) == core::PictureKind::Png) {
            picture = FromEncoded(factory, data.data(), data.size(), maxSide);  // within the pixel bounds
        } else if (const auto dib = core::ReadDibHeader(View(data));
                   !dib || dib->width > core::kLargeIconSide || dib->height < 0 ||
                   dib->height > 2 * core::kLargeIconSide) {
            continue;  // no image an icon can hold
        } else if (auto pixels = IconBitmap32(data, entry.width, entry.height)) {
            const SIZE full{entry.width, entry.height};
            const SIZE wanted = NoLargerThan(full, maxSide);
            picture = Picture(full, std::move(*pixels));
            if (wanted.cx != full.cx || wanted.cy != full.cy)
                picture = picture->Fitted(maxSide);
        } else {
            // The system reads the other bitmap kinds (any colour depth, with their masks).
            platform::UniqueIcon icon(CreateIconFromResourceEx(data.data(), static_cast<DWORD>(data.size()), TRUE,
                                                     0x00030000, entry.width, entry.height, LR_DEFAULTCOLOR));
            platform::ComPtr<IWICBitmap> bitmap;
            if (icon && SUCCEEDED(factory->CreateBitmapFromHICON(icon.get(), bitmap.put())))
                picture = FromSource(factory, bitmap.get(), maxSide);
        }
        if (picture)
            return picture;
    }
    return std::nullopt;
}

// No memory for a picture makes it one that cannot be read, never the end of the program.
std::optional<Picture> Picture::Load(const std::wstring& path, int maxSide) try {
    if (path.empty() || maxSide < 1)
        return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) {
        platform::ReportLastError(nullptr, L"read the picture", path);
        return std::nullopt;
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Larger files are refused unread: reading one alone would take too long.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || size == 0 || size > core::kMaxPictureFileBytes)
        return std::nullopt;

    platform::ComPtr<IWICImagingFactory> factoryOwner;
    if (const HRESULT made = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWICImagingFactory, reinterpret_cast<void**>(factoryOwner.put()));
        FAILED(made)) {
        platform::ReportFailure(nullptr, L"make the picture decoder for", path, platform::FailureCause::Com(made));
        return std::nullopt;
    }
    IWICImagingFactory* factory = factoryOwner.get();

    const platform::UniqueFile file = platform::OpenForReading(path);
    if (!file) {
        platform::ReportLastError(nullptr, L"open the picture", path);
        return std::nullopt;
    }
    FileReader reader(file.get(), 0);
    std::vector<BYTE> head;
    if (!reader.ReadAt(0, static_cast<std::size_t>(std::min<unsigned long long>(size, kHeadBytes)), head)) {
        platform::ReportLastError(nullptr, L"read the picture", path);
        return std::nullopt;
    }
    // The kind by the first bytes alone, whatever the name says; anything else is none.
    const core::PictureKind kind = core::SniffPictureKind(View(head));
    if (kind == core::PictureKind::None)
        return std::nullopt;
    t_lastDecodeFailure = S_OK;
    if (kind == core::PictureKind::Icon || kind == core::PictureKind::Cursor) {
        std::optional<Picture> icon = FromIconFile(factory, file.get(), head, size, maxSide);
        if (!icon && FAILED(t_lastDecodeFailure))
            platform::ReportFailure(nullptr, L"decode the picture", path, platform::FailureCause::Com(t_lastDecodeFailure));
        return icon;
    }
    // Sizes beyond the limits are refused on the header's word, before the rest is read.
    if (const auto declared = HeaderSize(head); declared && !WithinLimits(*declared))
        return std::nullopt;
    std::vector<BYTE> whole;
    if (!reader.ReadAt(0, static_cast<std::size_t>(size), whole)) {
        platform::ReportLastError(nullptr, L"read the picture", path);
        return std::nullopt;
    }
    std::optional<Picture> picture =
        kind == core::PictureKind::Jpeg ? FromJpeg(factory, whole, maxSide)
                                        : FromEncoded(factory, whole.data(), whole.size(), maxSide);
    // Only the system decoder's failures: a picture refused by our own bounds is no fault.
    if (!picture && FAILED(t_lastDecodeFailure))
        platform::ReportFailure(nullptr, L"decode the picture", path, platform::FailureCause::Com(t_lastDecodeFailure));
    return picture;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

Picture Picture::Fitted(int maxSide) const {
    const SIZE target = NoLargerThan(size_, std::max(1, maxSide));
    if (target.cx == size_.cx && target.cy == size_.cy)
        return Picture(size_, pixels_);
    return Picture(target, ResamplePixels(pixels_, size_, target));
}

}  // namespace picture
