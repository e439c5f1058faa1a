// The platform's picture loader: icon files, bitmaps, GIF, JPEG and PNG pictures read
// into premultiplied 32-bit pixels and drawn with their transparency, scaled to fit.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IWICImagingFactory;
struct IWICBitmapSource;

namespace picture {

class Picture {
  public:
    // Reads a picture file of the kinds the lists may name (icons and cursors, BMP, GIF,
    // JPEG, PNG), told by its first bytes whatever its name says and read by that kind's
    // own decoder; any other content gives nullopt. Of an icon file the largest image no
    // larger than maxSide is taken (the smallest one when all are larger): only the
    // directory and the few images closest to that size are read and tried.
    // Pictures larger than maxSide are scaled down while they are decoded (by the decoder
    // itself where it can; a JPEG drawn at an eighth of its size or less is read from
    // its blocks' means alone), so a huge picture is never decoded whole. Missing, empty,
    // truncated or unreadable files give nullopt, and so do files over 32 MiB (no more is
    // read of any file), images over 16384 pixels a side or 2^26 pixels in all (told by
    // the header before anything is decoded; every frame of a GIF, and all together, and a
    // PNG inside an icon too), JPEG files with scans no valid file has, and pictures that
    // find no memory. The calling thread is in a COM apartment: every thread that decodes
    // enters one where it starts (platform::ComApartment).
    static std::optional<Picture> Load(const std::wstring& path, int maxSide = 256);
    // A picture from premultiplied BGRA pixels, row by row from the top (tests, drawn
    // placeholders). Nullopt when the sizes do not match the pixels.
    static std::optional<Picture> FromPixels(int width, int height, std::vector<std::uint32_t> pixels);

    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() = default;

    // Scaled to fit the target with its aspect kept, centred, blended by its alpha.
    void Draw(HDC dc, const RECT& target) const;
    // As Draw, in grey and faded: the look of a disabled control.
    void DrawDisabled(HDC dc, const RECT& target) const;
    SIZE Size() const { return size_; }
    // A copy no larger than maxSide (never enlarged): keeps memory small where many
    // pictures are shown small.
    Picture Fitted(int maxSide) const;
    // An explicit copy: pictures move by default, copies are made only where meant.
    Picture Clone() const { return Picture(size_, pixels_); }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  private:
    Picture(SIZE size, std::vector<std::uint32_t> pixels);
    static std::optional<Picture> FromSource(IWICImagingFactory* factory, IWICBitmapSource* source,
                                             int maxSide);
    static std::optional<Picture> FromEncoded(IWICImagingFactory* factory, const BYTE* data, std::size_t size,
                                              int maxSide);
    static std::optional<Picture> FromJpeg(IWICImagingFactory* factory, const std::vector<BYTE>& data, int maxSide);
    static std::optional<Picture> FromIconFile(IWICImagingFactory* factory, HANDLE file,
                                               const std::vector<BYTE>& head, unsigned long long fileSize,
                                               int maxSide);
    void DrawScaled(HDC dc, const RECT& target, bool disabled) const;
    const std::vector<std::uint32_t>& PixelsAt(SIZE size) const;

    SIZE size_{};
    std::vector<std::uint32_t> pixels_;
    // The last size drawn at, so repainting does not resample again.
    mutable SIZE scaledSize_{};
    mutable std::vector<std::uint32_t> scaled_;
};

// Premultiplied BGRA pixels resampled to another size (core::ResamplePixels, in the
// sizes of the system).
std::vector<std::uint32_t> ResamplePixels(const std::vector<std::uint32_t>& source, SIZE from, SIZE to);
// The largest size with the aspect of `size` that fits in width x height (at least 1 x 1).
SIZE FitSize(SIZE size, int width, int height);
// The width and height a PNG, GIF, BMP or JPEG file's first bytes declare; nullopt for
// other kinds, or when the bytes end before the size is told.
std::optional<SIZE> HeaderSize(const std::vector<BYTE>& head);

}  // namespace picture
