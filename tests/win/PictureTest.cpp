/*
 * Tests loading, decoding and drawing with picture::Picture, the helpers FitSize, ResamplePixels
 * and HeaderSize, PictureCache's keys, bounds and eviction, and ImageBox showing pictures from a
 * Pipeline. Pixels are read as premultiplied 0xAARRGGBB words, row by row. Many inputs are built
 * in a temporary folder: fixture files copied under other names, cut or patched bytes, bitmaps and
 * icons written byte by byte, and a large JPEG written through the Windows Imaging Component. That
 * component's own full decode serves as the reference for scaling.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <objbase.h>
#include <wincodec.h>

#include "WindowTestSupport.h"
#include "PicturePumping.h"
#include "TempDir.h"
#include "widgets/ImageBox.h"
#include "picture/Picture.h"
#include "picture/PictureCache.h"
#include "picture/WicSourceTransform.h"

namespace {

using picture::Picture;
using testing_support::Canvas;
using testing_support::Fixture;
using testing_support::Near;

// The channels of one pixel, each from 0 to 255.
struct Rgba {
    int r, g, b, a;
};

// Pixels are row-major at index y * width + x, with alpha in bits 24 to 31, red in 16 to 23, green
// in 8 to 15 and blue in 0 to 7. There is no bounds check, so x and y must lie inside Size(). For
// example, (3, 6) in a picture 24 wide is word 6 * 24 + 3 = 147.
Rgba PixelOf(const Picture& picture, int x, int y) {
    const std::uint32_t p = picture.Pixels()[static_cast<std::size_t>(y * picture.Size().cx + x)];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
            static_cast<int>(p >> 24)};
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One load case: the file, the largest side allowed, the expected size, the colour at the centre,
// and whether pixel (0, 0) is fully transparent.
struct LoadCase {
    const wchar_t* file;
    int maxSide;
    LONG width, height;
    COLORREF centre;  // opaque colour in the middle
    bool transparentCorner;
};

class PictureLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PictureLoad, GivesSizeColourAndTransparency) {
    const LoadCase& c = GetParam();
    const auto picture = Picture::Load(Fixture(c.file).wstring(), c.maxSide);
    ASSERT_TRUE(picture.has_value()) << Fixture(c.file);
    EXPECT_EQ(picture->Size().cx, c.width);
    EXPECT_EQ(picture->Size().cy, c.height);
    // The centre is half the expected size, for example (16, 16) for 32 × 32.
    const Rgba centre = PixelOf(*picture, c.width / 2, c.height / 2);
    EXPECT_EQ(centre.a, 255);
    EXPECT_TRUE(Near(RGB(centre.r, centre.g, centre.b), c.centre));
    EXPECT_EQ(PixelOf(*picture, 0, 0).a == 0, c.transparentCorner);
}

// The icon cases show the choice of image: the largest image not over maxSide is taken, so 40
// gives the 32, 100 the 48 and 20 the 16. When none fits, as for 8, the result is 8 × 8 and red,
// the 16 image scaled down. The bitmap at 10 keeps its aspect, so 20 × 10 becomes 10 × 5.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureLoad,
    ::testing::Values(
        // The icon holds 16 (red), 32 (green), 48 (blue) and a PNG-compressed 256 (yellow).
        LoadCase{L"multi-size.ico", 32, 32, 32, RGB(0, 255, 0), true},
        LoadCase{L"multi-size.ico", 40, 32, 32, RGB(0, 255, 0), true},
        LoadCase{L"multi-size.ico", 20, 16, 16, RGB(255, 0, 0), true},
        LoadCase{L"multi-size.ico", 100, 48, 48, RGB(0, 0, 255), true},
        LoadCase{L"multi-size.ico", 256, 256, 256, RGB(255, 255, 0), true},
        LoadCase{L"multi-size.ico", 8, 8, 8, RGB(255, 0, 0), true},
        LoadCase{L"red-20x10.bmp", 256, 20, 10, RGB(255, 0, 0), false},
        LoadCase{L"red-20x10.bmp", 10, 10, 5, RGB(255, 0, 0), false},
        LoadCase{L"blue-square.gif", 256, 16, 16, RGB(0, 0, 255), true},
        LoadCase{L"grey-32x16.jpg", 256, 32, 16, RGB(128, 128, 128), false},
        LoadCase{L"half-white-green.png", 256, 24, 12, RGB(0, 255, 0), false}));

TEST(Picture, PngAlphaIsPremultiplied) {
    const auto picture = Picture::Load(Fixture(L"half-white-green.png").wstring());
    ASSERT_TRUE(picture);
    // (3, 6) lies in the half-transparent white part. Premultiplied, white at alpha 128 gives
    // channels of about 255 × 128 / 255 = 128, where straight alpha would keep 255.
    const Rgba halfWhite = PixelOf(*picture, 3, 6);
    EXPECT_NEAR(halfWhite.a, 128, 2);
    EXPECT_NEAR(halfWhite.r, 128, 2);
    EXPECT_NEAR(halfWhite.g, 128, 2);
}

TEST(Picture, DecoderFollowsTheContentsNotTheName) {
    testing_support::TempDir dir;
    const std::string png = FileBytes(Fixture(L"half-white-green.png"));
    // The same PNG bytes under an icon name, a bitmap name and a name with no extension must all
    // decode to width 24.
    for (const wchar_t* name : {L"named.ico", L"named.bmp", L"no-extension"}) {
        const auto picture = Picture::Load(dir.Write(name, png).wstring());
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->Size().cx, 24);
    }
}

TEST(Picture, DamagedIconImageGivesWayToTheNextBest) {
    testing_support::TempDir dir;
    std::string ico = FileBytes(Fixture(L"multi-size.ico"));
    // Entry 1 is the 32 x 32 image; spoil its bitmap header.
    const auto offsetAt = static_cast<std::size_t>(6 + 16 * 1 + 12);
    const std::size_t offset = static_cast<unsigned char>(ico[offsetAt]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(ico[offsetAt + 1])) << 8;
    // 40 bytes is the size of the bitmap info header that starts the image.
    for (std::size_t i = 0; i < 40; ++i) ico[offset + i] = '\xFF';
    // Asked at 32, the spoiled 32 image is passed over and the 16 image taken instead.
    const auto picture = Picture::Load(dir.Write(L"damaged.ico", ico).wstring(), 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size().cx, 16) << "the 16 x 16 image, the next best fit";
    const Rgba centre = PixelOf(*picture, 8, 8);
    EXPECT_TRUE(Near(RGB(centre.r, centre.g, centre.b), RGB(255, 0, 0)));
}

TEST(Picture, UnreadableFilesGiveNothing) {
    testing_support::TempDir dir;
    const std::string png = FileBytes(Fixture(L"half-white-green.png"));
    const std::string bmp = FileBytes(Fixture(L"red-20x10.bmp"));
    const std::string ico = FileBytes(Fixture(L"multi-size.ico"));
    // A fixed seed of 7 makes the noise the same on every run.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
    // A bitmap header that promises 60000 x 60000 pixels of data that is not there.
    std::string hugeHeader = bmp.substr(0, 54);
    hugeHeader[18] = '\x60';
    hugeHeader[19] = '\xEA';
    hugeHeader[22] = '\x60';
    hugeHeader[23] = '\xEA';

    const struct {
        const wchar_t* what;
        std::wstring path;
    } cases[] = {
        {L"missing", (dir / L"missing.png").wstring()},
        {L"empty", dir.Write(L"empty.png", "").wstring()},
        {L"truncated png", dir.Write(L"cut.png", png.substr(0, png.size() / 2)).wstring()},
        {L"truncated bmp", dir.Write(L"cut.bmp", bmp.substr(0, 100)).wstring()},
        {L"truncated ico", dir.Write(L"cut.ico", ico.substr(0, 300)).wstring()},
        {L"bmp header only", dir.Write(L"header.bmp", hugeHeader).wstring()},
        {L"random bytes", dir.Write(L"noise.gif", noise).wstring()},
        {L"text", dir.Write(L"text.ico", "not a picture at all").wstring()},
        {L"a folder", dir.path().wstring()},
        {L"empty path", L""},
    };
    // Each case must return an empty optional; a throw would fail the test too.
    for (const auto& c : cases) EXPECT_FALSE(Picture::Load(c.path).has_value()) << c.what;
    // A maxSide of 0 leaves no size to decode to, so even a good file gives nothing.
    EXPECT_FALSE(Picture::Load(Fixture(L"red-20x10.bmp").wstring(), 0).has_value()) << "no room at all";
}

// A bitmap of 8 (or 4) bits a pixel, red on the left half and blue on the right.
std::string TwoColourBitmap(int width, int height, int bits = 8) {
    // Rows are padded to a multiple of 4 bytes: 20 pixels at 8 bits give (160 + 31) / 32 × 4 = 20
    // bytes, and 8000 pixels at 4 bits give 4000.
    const int stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(height);
    // The file header (14) and info header (40) are followed by a palette of two 4-byte entries,
    // so the pixels start at byte 62.
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    std::string bytes;
    // Bitmap fields are little-endian, so put32 writes the low 16 bits first.
    const auto put16 = [&](std::uint32_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    bytes += "BM";
    // File header: the total file size, a reserved field, then the offset of the pixels.
    put32(offset + pixelBytes);
    put32(0);
    put32(offset);
    // Info header: its size of 40, the width, a positive height (rows stored bottom up), one
    // plane, the bits per pixel, no compression, the pixel byte count, the resolution both ways,
    // and two palette colours used.
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(static_cast<std::uint32_t>(bits));
    put32(0);  // BI_RGB
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(2);
    put32(0);
    put32(0x00FF0000);  // index 0: red (B, G, R, 0)
    put32(0x000000FF);  // index 1: blue
    // One row serves for every row, because the colour depends only on x. Palette index 0, red, is
    // the zero fill.
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = width / 2; x < width; ++x) {
        // At 8 bits a pixel the byte holds index 1. At 4 bits two pixels share a byte: the even
        // pixel goes in the high nibble (0x10) and the odd one in the low nibble (0x01).
        char& byte = row[static_cast<std::size_t>(x * bits / 8)];
        byte = static_cast<char>(byte | (bits == 8 ? 1 : x % 2 ? 0x01 : 0x10));
    }
    // reserve avoids regrowing the string across many row appends; 6000 × 3000 at 8 bits is
    // 18,000,000 pixel bytes.
    bytes.reserve(bytes.size() + pixelBytes);
    for (int y = 0; y < height; ++y) bytes += row;
    return bytes;
}

TEST(Picture, HugeBitmapIsScaledDownWhileDecoding) {
    testing_support::TempDir dir;
    // 18 MB: larger than what is read into memory whole, so it is decoded from the file.
    const auto path = dir.Write(L"huge.bmp", TwoColourBitmap(6000, 3000));
    // 6000 × 3000 fitted into 64 keeps its 2:1 aspect, giving 64 × 32.
    const auto picture = Picture::Load(path.wstring(), 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size().cx, 64);
    EXPECT_EQ(picture->Size().cy, 32);
    // x of 4 and 59 lie well inside each half, away from the blended middle.
    const Rgba left = PixelOf(*picture, 4, 16), right = PixelOf(*picture, 59, 16);
    EXPECT_TRUE(Near(RGB(left.r, left.g, left.b), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(RGB(right.r, right.g, right.b), RGB(0, 0, 255)));
}

// A JPEG photo, red on the left half and blue on the right, written by the imaging
// component a band of rows at a time.
bool WriteTwoColourJpeg(const std::wstring& path, UINT width, UINT height) {
    // COM is initialised for this thread, as a single-threaded apartment, before the imaging
    // factory is created.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const auto release = [](IUnknown* p) {
        if (p)
            p->Release();
    };
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The && chain stops at the first failure, leaving the later pointers null. SetPixelFormat may
    // change the format to one the encoder supports, so the last check requires 24-bit BGR to
    // remain.
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
              SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
              format == GUID_WICPixelFormat24bppBGR;
    // Rows are written in bands of 100. One band buffer is filled once, because every row is the
    // same, and is written again for each band.
    constexpr UINT kBand = 100;
    const UINT stride = width * 3;
    std::vector<BYTE> band(static_cast<std::size_t>(stride) * kBand);
    for (UINT x = 0; x < width; ++x)
        for (UINT y = 0; y < kBand; ++y) {
            BYTE* p = band.data() + static_cast<std::size_t>(y) * stride + x * 3;
            p[0] = x < width / 2 ? 0 : 255;  // B, G, R
            p[1] = 0;
            p[2] = x < width / 2 ? 255 : 0;
        }
    // 4000 rows make 40 full bands; the min keeps the last band inside the height when the height
    // is not a multiple of 100.
    for (UINT done = 0; ok && done < height; done += kBand) {
        const UINT rows = std::min(kBand, height - done);
        ok = SUCCEEDED(frame->WritePixels(rows, stride, stride * rows, band.data()));
    }
    // The frame and then the encoder must be committed for the file to be complete.
    ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    // Released in reverse order of creation; null pointers left by an early failure are skipped.
    for (IUnknown* p : std::initializer_list<IUnknown*>{options, frame, encoder, stream, factory}) release(p);
    return ok;
}

// The whole frame as the imaging component decodes it, premultiplied BGRA.
std::vector<std::uint32_t> DecodedWhole(const std::wstring& path, SIZE& size) {
    // Decodes frame 0 converted to 32bppPBGRA, the same word layout PixelOf reads from a Picture.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::uint32_t> pixels;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT width = 0, height = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom))) {
        // width × height words, with rows width × 4 bytes apart and no padding.
        pixels.resize(static_cast<std::size_t>(width) * height);
        if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                         reinterpret_cast<BYTE*>(pixels.data()))))
            pixels.clear();
    }
    // On any failure pixels stays empty or is cleared, and size holds whatever GetSize managed, 0
    // × 0 if it never ran.
    for (IUnknown* p : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
        if (p)
            p->Release();
    size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    return pixels;
}

// A photo drawn at an eighth of its size or less is read from its blocks' means; what
// shows is what averaging the whole decoded frame down to that size gives.
TEST(Picture, APhotoDrawnSmallLooksAsTheWholeFrameAveragedDown) {
    const std::wstring photo = Fixture(L"plasma-400x240.jpg").wstring();
    SIZE full{};
    const auto whole = DecodedWhole(photo, full);
    ASSERT_EQ(full.cx, 400);
    ASSERT_EQ(full.cy, 240);
    ASSERT_EQ(whole.size(), 400u * 240u);
    // 400 / 50 is exactly 8, so side 50 draws the photo at an eighth of its width, and sides 48
    // and 37 draw it below that.
    for (const int side : {48, 50, 37}) {
        SCOPED_TRACE("drawn at " + std::to_string(side));
        const auto picture = Picture::Load(photo, side);
        ASSERT_TRUE(picture);
        // FitSize yields the box the loaded picture must have, 48 wide for 400 × 240 at side 48,
        // and that box sets how far the reference is averaged.
        const SIZE wanted = picture::FitSize(full, side, side);
        ASSERT_EQ(picture->Size().cx, wanted.cx);
        ASSERT_EQ(picture->Size().cy, wanted.cy);
        // The reference is the full decode averaged down by ResamplePixels, the same averaging
        // tested further below.
        const auto reference = picture::ResamplePixels(whole, full, wanted);
        // Brightness matches closely. Colour less so: with its colour halved both ways
        // the photo keeps colour for every second block only, and in between it is
        // interpolated.
        const auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
        // Rec. 601 weights turn each pixel into a single brightness value.
        const auto luma = [&](std::uint32_t p) {
            return 0.299 * channel(p, 16) + 0.587 * channel(p, 8) + 0.114 * channel(p, 0);
        };
        double lumaTotal = 0, colourTotal = 0;
        // Sums absolute differences over all pixels; the means below divide by the pixel count,
        // and also by three for the per-channel total.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const std::uint32_t got = picture->Pixels()[i], want = reference[i];
            lumaTotal += std::abs(luma(got) - luma(want));
            for (const int shift : {0, 8, 16}) colourTotal += std::abs(channel(got, shift) - channel(want, shift));
        }
        const auto n = static_cast<double>(reference.size());
        EXPECT_LT(lumaTotal / n, 1.5) << "mean difference in brightness";
        EXPECT_LT(colourTotal / (3 * n), 5.0) << "mean difference a channel";
    }
}

// Pictures far larger than drawn are decoded at the size drawn; beyond the stated limits
// (32 MiB, 16384 pixels a side) they show nothing, told before anything is decoded.
TEST(Picture, LargePicturesDecodeToTheDrawnSizeOrShowNothing) {
    testing_support::TempDir dir;
    const auto jpeg = dir.path() / L"photo.jpg";
    // A 6000 × 4000 JPEG fitted into 48 becomes 48 × 32, and the 8000 × 8000 bitmap becomes 48 ×
    // 48.
    ASSERT_TRUE(WriteTwoColourJpeg(jpeg.wstring(), 6000, 4000));
    // 8000 x 8000 at 4 bits a pixel: 32,000,118 bytes, within the limit.
    const auto bitmap = dir.Write(L"big.bmp", TwoColourBitmap(8000, 8000, 4));
    const struct {
        std::filesystem::path file;
        LONG width, height;
    } cases[] = {{jpeg, 48, 32}, {bitmap, 48, 48}};
    for (const auto& c : cases) {
        const auto picture = Picture::Load(c.file.wstring(), 48);
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(picture->Size().cx, c.width) << c.file;
        EXPECT_EQ(picture->Size().cy, c.height) << c.file;
        // The pixel vector holds exactly width × height words, not the source's size.
        EXPECT_EQ(picture->Pixels().size(), static_cast<std::size_t>(c.width * c.height)) << "kept at that size";
        const Rgba left = PixelOf(*picture, 4, c.height / 2), right = PixelOf(*picture, c.width - 5, c.height / 2);
        EXPECT_TRUE(Near(RGB(left.r, left.g, left.b), RGB(255, 0, 0))) << c.file;
        EXPECT_TRUE(Near(RGB(right.r, right.g, right.b), RGB(0, 0, 255))) << c.file;
    }

    // An 8000 x 8000 24-bit bitmap is 192 MB: refused unread (the file is sparse here).
    const auto huge = dir.Write(L"huge.bmp", TwoColourBitmap(8000, 1, 8));
    {
        // The file pointer is moved past the data and the end set there, making the file that long
        // without writing the bytes.
        HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = 8000LL * 8000 * 3 + 54;
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    EXPECT_FALSE(Picture::Load(huge.wstring(), 48)) << "over 32 MiB";
    // A whole, small file whose header says 20000 pixels wide.
    EXPECT_FALSE(Picture::Load(dir.Write(L"wide.bmp", TwoColourBitmap(20000, 2)).wstring(), 48))
        << "over 16384 pixels a side";
    // The 20000-wide file above is only 40,062 bytes, so it fails on its width alone; 16000 is
    // under 16384, so this one loads.
    EXPECT_TRUE(Picture::Load(dir.Write(L"wide-ok.bmp", TwoColourBitmap(16000, 2)).wstring(), 48))
        << "within the limit";

    // The JPEG decoder's own reduction (1/8 straight from the compressed data) is used
    // where the decoder offers it; Wine 8's does not, so the scaler does the work there.
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    picture::WicSourceTransform* transform = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))));
    ASSERT_TRUE(SUCCEEDED(factory->CreateDecoderFromFilename(jpeg.c_str(), nullptr, GENERIC_READ,
                                                             WICDecodeMetadataCacheOnDemand, &decoder)));
    ASSERT_TRUE(SUCCEEDED(decoder->GetFrame(0, &frame)));
    // Asks the frame for the scaling interface. GetClosestSize turns the wanted 48 × 32 into a
    // size the decoder can produce, here 750 × 500, an eighth of 6000 × 4000 in each direction.
    if (SUCCEEDED(frame->QueryInterface(picture::kIidWicSourceTransform, reinterpret_cast<void**>(&transform)))) {
        UINT width = 48, height = 32;
        EXPECT_TRUE(SUCCEEDED(transform->GetClosestSize(&width, &height)));
        EXPECT_EQ(width, 750u) << "an eighth of 6000";
        EXPECT_EQ(height, 500u);
        transform->Release();
    } else {
        // Printed rather than failed, because either decoder behaviour is accepted.
        std::printf("note: this JPEG decoder cannot scale while decoding\n");
    }
    frame->Release();
    decoder->Release();
    factory->Release();
}

TEST(Picture, HeaderSizeIsReadFromTheFirstBytes) {
    // Turns a string into the byte vector that HeaderSize takes.
    const auto bytes = [](const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); };
    std::string jpeg = FileBytes(Fixture(L"grey-32x16.jpg"));
    std::string bmp = FileBytes(Fixture(L"red-20x10.bmp"));
    // The JPEG's frame header patched to say 20000 x 30000 (height, then width, big-endian).
    std::string hugeJpeg = jpeg;
    // FF C0 starts a baseline frame header: two length bytes and one precision byte, then height
    // and width as big-endian 16-bit values at offsets 5 and 7.
    const std::size_t frame = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    hugeJpeg[frame + 5] = '\x75', hugeJpeg[frame + 6] = '\x30';  // 30000 high
    hugeJpeg[frame + 7] = '\x4E', hugeJpeg[frame + 8] = '\x20';  // 20000 wide
    std::string topDown = bmp;
    // Bytes 22 to 25 hold the height; read little-endian they give -10, and a negative height
    // means rows stored top down, which HeaderSize must report as 10.
    for (int i = 22; i < 26; ++i) topDown[static_cast<std::size_t>(i)] = i == 22 ? '\xF6' : '\xFF';  // -10
    const struct {
        const char* what;
        std::string head;
        LONG width, height;  // 0: no size
    } cases[] = {
        {"png", FileBytes(Fixture(L"half-white-green.png")), 24, 12},
        {"gif", FileBytes(Fixture(L"blue-square.gif")), 16, 16},
        {"bmp", bmp, 20, 10},
        {"bmp stored top down", topDown, 20, 10},
        {"jpeg", jpeg, 32, 16},
        {"jpeg declaring 20000 x 30000", hugeJpeg, 20000, 30000},
        {"jpeg cut before its frame header", jpeg.substr(0, frame + 4), 0, 0},
        {"png cut inside its header", FileBytes(Fixture(L"half-white-green.png")).substr(0, 20), 0, 0},
        {"icon file", FileBytes(Fixture(L"multi-size.ico")), 0, 0},
        {"text", "not a picture", 0, 0},
    };
    // A width of 0 in a case means HeaderSize must give nothing; it reads no size from an icon
    // file, a cut header or plain text.
    for (const auto& c : cases) {
        const auto size = picture::HeaderSize(bytes(c.head));
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.what;
            continue;
        }
        ASSERT_TRUE(size) << c.what;
        EXPECT_EQ(size->cx, c.width) << c.what;
        EXPECT_EQ(size->cy, c.height) << c.what;
    }
    testing_support::TempDir dir;
    // Only the header claims 20000 × 30000, over 16384 a side, so Load refuses the file before
    // decoding it.
    EXPECT_FALSE(Picture::Load(dir.Write(L"huge.jpg", hugeJpeg).wstring(), 48)) << "refused on the header's word";
}

// A 32-bit icon image without alpha values takes its transparency from the mask, as the
// system reads it; other colour depths are read by the system.
TEST(Picture, IconImagesWithoutAlphaUseTheirMask) {
    std::string ico;
    // Writes count bytes of value, low byte first.
    const auto put = [&ico](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) ico += static_cast<char>(value >> (8 * i));
    };
    constexpr int kSide = 8;
    // The info header (40), then 8 × 8 pixels of 4 bytes, then 8 mask rows of 4 bytes: 40 + 256 +
    // 32 = 328 bytes.
    const std::uint32_t imageBytes = 40 + kSide * kSide * 4 + kSide * 4;
    // Directory: reserved 0, type 1 for an icon, and one entry.
    put(0, 2), put(1, 2), put(1, 2);                                       // icon directory, one image
    // Entry: 8 wide, 8 high, no palette, reserved, 1 plane, 32 bits, the image's byte count, and
    // its offset of 22, right after the 6-byte directory and the 16-byte entry.
    put(kSide, 1), put(kSide, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2), put(imageBytes, 4), put(22, 4);
    // The height is 16, twice the image, because icon images count the colour rows and the mask
    // rows together.
    put(40, 4), put(kSide, 4), put(2 * kSide, 4), put(1, 2), put(32, 2);   // bitmap header
    // Compression, image size, both resolutions and both colour counts, all 0.
    put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // Every alpha byte is 0, so the loader has to fall back to the mask.
    for (int i = 0; i < kSide * kSide; ++i) put(0x0000C000, 4);           // green, alpha 0
    // Each mask row is 8 bits padded to 4 bytes. The first byte, 0xF0, sets the bits for x 0 to 3,
    // and a set bit means transparent.
    for (int y = 0; y < kSide; ++y) put(0xF0, 4);                         // mask: left half transparent
    testing_support::TempDir dir;
    // Loaded with maxSide 32; the 8 × 8 image is below that and stays at 8.
    const auto picture = Picture::Load(dir.Write(L"mask.ico", ico).wstring(), 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size().cx, kSide);
    EXPECT_EQ(PixelOf(*picture, 1, 3).a, 0) << "masked out";
    const Rgba right = PixelOf(*picture, 6, 3);
    EXPECT_EQ(right.a, 255);
    EXPECT_TRUE(Near(RGB(right.r, right.g, right.b), RGB(0, 0xC0, 0)));
}

TEST(Picture, DrawFitsCentredKeepingTheAspect) {
    const auto picture = Picture::Load(Fixture(L"red-20x10.bmp").wstring());
    ASSERT_TRUE(picture);
    Canvas canvas(40, 40, RGB(255, 255, 255));
    picture->Draw(canvas.dc(), RECT{0, 0, 40, 40});
    // 20 x 10 fits 40 x 40 as 40 x 20, rows 10 to 29.
    EXPECT_TRUE(Near(canvas.At(20, 5), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(canvas.At(20, 9), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(canvas.At(0, 10), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.At(39, 29), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.At(20, 30), RGB(255, 255, 255)));
}

TEST(Picture, DrawBlendsByAlpha) {
    const auto picture = Picture::Load(Fixture(L"half-white-green.png").wstring());
    ASSERT_TRUE(picture);
    Canvas canvas(24, 12, RGB(0, 0, 0));
    picture->Draw(canvas.dc(), RECT{0, 0, 24, 12});
    // Half-transparent white, premultiplied, over black gives about 128 grey; (18, 6) lies in the
    // opaque green half.
    EXPECT_TRUE(Near(canvas.At(3, 6), RGB(128, 128, 128)));
    EXPECT_TRUE(Near(canvas.At(18, 6), RGB(0, 255, 0)));
    // Transparent corners of the icon leave the background alone.
    const auto icon = Picture::Load(Fixture(L"multi-size.ico").wstring(), 32);
    ASSERT_TRUE(icon);
    Canvas under(32, 32, RGB(10, 20, 30));
    icon->Draw(under.dc(), RECT{0, 0, 32, 32});
    // A tolerance of 0: fully transparent pixels must leave the background exactly as it was.
    EXPECT_TRUE(Near(under.At(0, 0), RGB(10, 20, 30), 0));
    EXPECT_TRUE(Near(under.At(16, 16), RGB(0, 255, 0)));
}

TEST(Picture, DrawDisabledIsGreyAndFaded) {
    const auto picture = Picture::Load(Fixture(L"red-20x10.bmp").wstring());
    ASSERT_TRUE(picture);
    Canvas canvas(20, 10, RGB(255, 255, 255));
    picture->DrawDisabled(canvas.dc(), RECT{0, 0, 20, 10});
    const COLORREF c = canvas.At(10, 5);
    // Grey here means the three channels lie within 2 of each other.
    EXPECT_NEAR(GetRValue(c), GetGValue(c), 2);
    EXPECT_NEAR(GetGValue(c), GetBValue(c), 2);
    EXPECT_GT(GetRValue(c), 120) << "faded towards the background";
    EXPECT_LT(GetRValue(c), 220) << "still visible";
}

TEST(Picture, ResampleAveragesShrinkingAndRepeatsEnlarging) {
    // Pixels as 0xAARRGGBB words; clear is 0, fully transparent.
    const std::uint32_t white = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFFF0000, clear = 0;
    // 2 × 2 to 1 × 1 averages four pixels: (255 + 0 + 255 + 0) / 4 = 127.5 per channel, given as
    // 0x80, so a half rounds up.
    EXPECT_EQ(picture::ResamplePixels({white, black, white, black}, SIZE{2, 2}, SIZE{1, 1}),
              std::vector<std::uint32_t>{0xFF808080});
    // Enlarging 1 × 1 to 3 × 3 repeats the one pixel nine times.
    EXPECT_EQ(picture::ResamplePixels({red}, SIZE{1, 1}, SIZE{3, 3}), std::vector<std::uint32_t>(9, red));
    // 4 × 1 to 2 × 1 averages each pair: two whites, then two clears.
    EXPECT_EQ(picture::ResamplePixels({white, white, clear, clear}, SIZE{4, 1}, SIZE{2, 1}),
              (std::vector<std::uint32_t>{white, clear}));
    // All four components are averaged, alpha too, so white and clear give 0x80 in each, which
    // stays a valid premultiplied pixel.
    EXPECT_EQ(picture::ResamplePixels({white, clear}, SIZE{2, 1}, SIZE{1, 1}),
              std::vector<std::uint32_t>{0x80808080});
    // One pixel cannot fill a 2 × 2 source, and the answer is an empty vector.
    EXPECT_TRUE(picture::ResamplePixels({white}, SIZE{2, 2}, SIZE{1, 1}).empty())
        << "sizes that do not match";
}

TEST(Picture, FitSizeKeepsTheAspect) {
    const struct {
        SIZE size;
        int width, height;
        SIZE fit;
    } cases[] = {
        {{20, 10}, 40, 40, {40, 20}}, {{10, 20}, 40, 40, {20, 40}}, {{256, 256}, 32, 32, {32, 32}},
        {{1000, 1}, 16, 16, {16, 1}}, {{0, 5}, 16, 16, {1, 1}},
    };
    // Fits into width × height keeping the aspect. {1000, 1} into 16 gives 16 × 1, and a zero side
    // gives 1 × 1, so in these cases no side falls below 1.
    for (const auto& c : cases) {
        const SIZE fit = picture::FitSize(c.size, c.width, c.height);
        EXPECT_EQ(fit.cx, c.fit.cx) << c.size.cx << "x" << c.size.cy;
        EXPECT_EQ(fit.cy, c.fit.cy) << c.size.cx << "x" << c.size.cy;
    }
}

TEST(Picture, FittedShrinksOnlyAndMoveLeavesNothingBehind) {
    auto picture = Picture::Load(Fixture(L"multi-size.ico").wstring(), 256);
    ASSERT_TRUE(picture);
    // Fitted(48) scales the 256 picture down to 48; Fitted(1000) leaves it at 256 rather than
    // enlarging it.
    EXPECT_EQ(picture->Fitted(48).Size().cx, 48);
    EXPECT_EQ(picture->Fitted(1000).Size().cx, 256);
    Picture moved = std::move(*picture);
    EXPECT_EQ(moved.Size().cx, 256);
    // Moving from the picture leaves it at size 0.
    EXPECT_EQ(picture->Size().cx, 0);
    Canvas canvas(8, 8, RGB(1, 2, 3));
    picture->Draw(canvas.dc(), RECT{0, 0, 8, 8});  // a moved-from picture draws nothing
    EXPECT_TRUE(Near(canvas.At(4, 4), RGB(1, 2, 3), 0));
    // Three values cannot fill a 2 × 2 picture's four pixels, so no picture is made.
    EXPECT_FALSE(Picture::FromPixels(2, 2, {0, 0, 0}).has_value());
}

// --- PictureCache --------------------------------------------------------------------

TEST(PictureCache, SecondLoadComesFromTheCacheUntilTheFileChanges) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"a.ico", FileBytes(Fixture(L"multi-size.ico")));
    // A cache of at most 8 entries; Decodes counts only real decodes.
    picture::PictureCache cache(8);
    const auto first = cache.Load(file.wstring(), 32);
    const auto second = cache.Load(file.wstring(), 32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(cache.Decodes(), 1u);
    EXPECT_EQ(second->Pixels(), first->Pixels());
    // Size 16 is a separate entry, so it costs a fresh decode and gives the 16 image.
    EXPECT_EQ(cache.Load(file.wstring(), 16)->Size().cx, 16) << "another size is another entry";
    EXPECT_EQ(cache.Decodes(), 2u);

    // Another picture under the same name.
    dir.Write(L"a.ico", FileBytes(Fixture(L"red-20x10.bmp")));
    // Same name, new contents: the cache notices the change and decodes the bitmap, 20 wide.
    const auto replaced = cache.Load(file.wstring(), 32);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Size().cx, 20);
    // The same bytes with a newer time are read again too.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    const std::size_t before = cache.Decodes();
    EXPECT_TRUE(cache.Load(file.wstring(), 32));
    EXPECT_EQ(cache.Decodes(), before + 1);

    std::filesystem::remove(file);
    // After the file is removed, not even the earlier entry is handed out.
    EXPECT_FALSE(cache.Load(file.wstring(), 32)) << "a deleted file gives nothing";
}

TEST(PictureCache, BrokenFilesAreRememberedAndOldestEntriesGiveWay) {
    testing_support::TempDir dir;
    const auto broken = dir.Write(L"broken.png", "not a picture at all");
    // Room for 2 entries.
    picture::PictureCache cache(2);
    EXPECT_FALSE(cache.Load(broken.wstring(), 32));
    EXPECT_FALSE(cache.Load(broken.wstring(), 32));
    // The failed decode is kept as an entry, so the second load costs nothing.
    EXPECT_EQ(cache.Decodes(), 1u) << "a broken file is not tried on every load";
    dir.Write(L"broken.png", FileBytes(Fixture(L"half-white-green.png")));
    // Rewriting the file changes it on disk, so the remembered failure is dropped and the PNG is
    // decoded.
    EXPECT_TRUE(cache.Load(broken.wstring(), 32)) << "mended on disk, read again";

    const auto b = dir.Write(L"b.bmp", FileBytes(Fixture(L"red-20x10.bmp")));
    const auto c = dir.Write(L"c.gif", FileBytes(Fixture(L"blue-square.gif")));
    // The loads go in order: the mended PNG, then b, then c. With room for 2, c pushes out the
    // PNG, the oldest.
    ASSERT_TRUE(cache.Load(b.wstring(), 32));
    ASSERT_TRUE(cache.Load(c.wstring(), 32));
    EXPECT_EQ(cache.Size(), 2u);
    const std::size_t before = cache.Decodes();
    EXPECT_TRUE(cache.Load(c.wstring(), 32));
    EXPECT_EQ(cache.Decodes(), before) << "the newest entries stay";
    // The PNG must be decoded again, and with c just used, b is the one that gives way.
    EXPECT_TRUE(cache.Load(broken.wstring(), 32));
    EXPECT_EQ(cache.Decodes(), before + 1) << "the oldest entry gave way";
    EXPECT_EQ(cache.Size(), 2u);
}

// The cache keeps to its bound in bytes of pixels: the oldest pictures give way, one
// larger than the bound alone is handed out but not kept, and a photo far larger than
// drawn is held at the size drawn.
TEST(PictureCache, KeepsToItsBoundInBytes) {
    testing_support::TempDir dir;
    const auto photo = dir.path() / L"photo.jpg";
    ASSERT_TRUE(WriteTwoColourJpeg(photo.wstring(), 6000, 4000));
    const auto red = dir.Write(L"red.bmp", FileBytes(Fixture(L"red-20x10.bmp")));       // 800 bytes
    const auto blue = dir.Write(L"blue.gif", FileBytes(Fixture(L"blue-square.gif")));  // 1,024 bytes
    // A 48 × 32 picture at 4 bytes a pixel: 6144 bytes.
    constexpr std::size_t kPhotoBytes = 48 * 32 * 4;
    // At most 100 entries, but only 6144 + 800 = 6944 bytes of pixels, so here the byte bound is
    // the one that matters.
    picture::PictureCache cache(100, kPhotoBytes + 800);
    EXPECT_EQ(cache.BoundBytes(), kPhotoBytes + 800);

    // The 6000 × 4000 photo is kept as 48 × 32, not at its full 96,000,000 bytes.
    const auto held = cache.Load(photo.wstring(), 48);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Size().cx, 48);
    EXPECT_EQ(cache.HeldBytes(), kPhotoBytes) << "the photo is held at the size drawn";
    ASSERT_TRUE(cache.Load(red.wstring(), 32));
    EXPECT_EQ(cache.HeldBytes(), kPhotoBytes + 800) << "exactly at the bound";
    EXPECT_EQ(cache.Size(), 2u);

    // Adding 1024 would make 7968, over 6944, so the photo, the oldest, is evicted, leaving 1824.
    ASSERT_TRUE(cache.Load(blue.wstring(), 32));
    EXPECT_EQ(cache.HeldBytes(), 800u + 1024u) << "the photo, oldest, gave way";
    EXPECT_EQ(cache.Size(), 2u);
    const std::size_t decodes = cache.Decodes();
    EXPECT_TRUE(cache.Load(red.wstring(), 32));
    EXPECT_EQ(cache.Decodes(), decodes) << "the newer pictures stay";
    EXPECT_TRUE(cache.Load(photo.wstring(), 48));
    EXPECT_EQ(cache.Decodes(), decodes + 1) << "the photo is read again";
    EXPECT_LE(cache.HeldBytes(), cache.BoundBytes());

    // A 500-byte bound is below the red bitmap's 800, so the picture is returned but never stored.
    picture::PictureCache tiny(100, 500);
    EXPECT_TRUE(tiny.Load(red.wstring(), 32)) << "handed out";
    EXPECT_EQ(tiny.Size(), 0u);
    EXPECT_EQ(tiny.HeldBytes(), 0u);
    tiny.Clear();
    EXPECT_EQ(tiny.HeldBytes(), 0u);
    // A pipeline built without arguments gets a cache with the default byte bound.
    picture::Pipeline pipeline;
    EXPECT_EQ(pipeline.Cache().BoundBytes(), picture::PictureCache::kDefaultBoundBytes) << "a program's pictures keep to the bound";
}

// --- ImageBox ------------------------------------------------------------------------

class ImageBoxTest : public ::testing::Test {
  protected:
    // Each test's controls are created on this host window.
    void SetUp() override { ASSERT_TRUE(host.Create()); }
    // Counts the client pixels in area that differ from back. UpdateWindow first paints any
    // pending update, so the pixels read show the current state.
    int InkPixels(const RECT& area, COLORREF back) {
        UpdateWindow(box.hwnd());
        HDC dc = GetDC(box.hwnd());
        int ink = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (GetPixel(dc, x, y) != back)
                    ++ink;
        ReleaseDC(box.hwnd(), dc);
        return ink;
    }
    // Members are built in the order host, pictures, box and destroyed in reverse, so box, which
    // is built with pictures, goes before it.
    testing_support::HostWindow host;
    picture::Pipeline pictures;
    controls::ImageBox box{pictures};
};

TEST_F(ImageBoxTest, LoadFailureKeepsTheOldPicture) {
    // Control id 100, a 16 × 16 box at (10, 10) in the host.
    ASSERT_TRUE(box.Create(host.hwnd(), 100, RECT{10, 10, 26, 26}));
    EXPECT_FALSE(box.HasPicture());
    // Load returning true does not mean the picture is there; it comes later from the workers.
    ASSERT_TRUE(box.Load(Fixture(L"multi-size.ico").wstring()));
    // Decoded by the workers and drawn when it comes.
    ASSERT_TRUE(testing_support::SettlePictures(pictures));
    EXPECT_TRUE(box.HasPicture());
    // A 16 x 16 box takes the icon's 16 x 16 image: red.
    EXPECT_TRUE(Near(Canvas::ScreenPixel(box.hwnd(), 8, 8), RGB(255, 0, 0)));
    // A missing file is known at once, so Load returns false and the picture already shown stays.
    EXPECT_FALSE(box.Load(L"Z:\\no\\such\\picture.gif"));
    EXPECT_TRUE(box.HasPicture());
    EXPECT_TRUE(Near(Canvas::ScreenPixel(box.hwnd(), 8, 8), RGB(255, 0, 0)));
}

TEST_F(ImageBoxTest, PlaceholderUntilAPictureComes) {
    // A 32 × 32 box.
    ASSERT_TRUE(box.Create(host.hwnd(), 100, RECT{10, 10, 42, 42}));
    const COLORREF back = RGB(240, 240, 240);
    box.SetBackColor(back);
    EXPECT_EQ(InkPixels(RECT{0, 0, 32, 32}, back), 0) << "nothing to show yet";
    // The placeholder symbol fits in 16 × 16; centred in 32 it starts at row 8, so rows 0 to 6
    // stay the back colour.
    box.SetIcon16Default();
    EXPECT_TRUE(box.ShowsPlaceholder());
    EXPECT_FALSE(box.HasPicture());
    const int ink = InkPixels(RECT{0, 0, 32, 32}, back);
    EXPECT_GT(ink, 10);
    EXPECT_LT(ink, 16 * 16) << "a drawn symbol inside 16 x 16, not a filled box";
    EXPECT_EQ(InkPixels(RECT{0, 0, 32, 7}, back), 0) << "centred";
    // The red bitmap is drawn centred, leaving the back colour around it, which (16, 2) near the
    // top checks.
    ASSERT_TRUE(box.Load(Fixture(L"red-20x10.bmp").wstring()));
    ASSERT_TRUE(testing_support::SettlePictures(pictures));
    EXPECT_FALSE(box.ShowsPlaceholder());
    EXPECT_TRUE(Near(Canvas::ScreenPixel(box.hwnd(), 16, 16), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(Canvas::ScreenPixel(box.hwnd(), 16, 2), back, 0)) << "back colour around the picture";
}

}  // namespace
