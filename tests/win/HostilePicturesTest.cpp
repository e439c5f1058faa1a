// Hostile pictures through the real decode entry: each shows nothing (or its image) and
// takes no longer than kDecodeBudget, however much work or memory its bytes ask for.
// The files and their generator: tests/fixtures/pictures/hostile, scripts/make-hostile-pictures.py.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <objbase.h>
#include <wincodec.h>

#include "DebugOutputMonitor.h"
#include "picture/Picture.h"
#include "platform/System.h"

namespace {

using picture::Picture;

// The budget of one decode under Wine on a busy build machine: well above what each
// file takes (the figures are printed), far below what the unbounded decoders took
// (seconds to minutes for the same files).
constexpr std::chrono::milliseconds kDecodeBudget{1000};

std::filesystem::path Hostile(const wchar_t* name) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::filesystem::path(exe).parent_path() / L"fixtures" / L"pictures" / L"hostile" / name;
}

struct HostileCase {
    const wchar_t* file;
    LONG side;  // the side shown at maxSide 48; 0: nothing
};

class HostilePicture : public ::testing::TestWithParam<HostileCase> {
  protected:
    // The first picture of a process starts COM and loads the imaging component (seconds
    // under Wine here): done once, outside the budget of a decode.
    static void SetUpTestSuite() {
        const auto good = Hostile(L"").parent_path().parent_path() / L"half-white-green.png";
        ASSERT_TRUE(Picture::Load(good.wstring(), 48)) << good;
    }
};

TEST_P(HostilePicture, ShowsNothingOrItsImageWithinTheBudget) {
    const HostileCase& c = GetParam();
    const auto path = Hostile(c.file);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    for (const int maxSide : {16, 48, 256}) {
        const auto start = std::chrono::steady_clock::now();
        const auto picture = Picture::Load(path.wstring(), maxSide);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::printf("%ls at %d: %s in %.1f ms\n", c.file, maxSide, picture ? "shown" : "nothing", static_cast<double>(took.count()) / 1000.0);
        EXPECT_LE(took, kDecodeBudget) << maxSide;
        if (c.side == 0) {
            EXPECT_FALSE(picture) << maxSide;
            continue;
        }
        ASSERT_TRUE(picture) << maxSide;
        const LONG side = c.side * maxSide / 48;
        EXPECT_EQ(picture->Size().cx, side) << maxSide;
        EXPECT_EQ(picture->Size().cy, side) << maxSide;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePicture,
                         ::testing::Values(HostileCase{L"empty-scans.jpg", 0},
                                           // Grey where its data ended: the image, square.
                                           HostileCase{L"truncated-progressive.jpg", 48},
                                           HostileCase{L"png-bomb-in-icon.ico", 0},
                                           HostileCase{L"entries-65535.ico", 0},
                                           HostileCase{L"many-large-frames.gif", 0},
                                           HostileCase{L"tiff-named.bmp", 0},
                                           HostileCase{L"huge-header.png", 0}));

// The TIFF decodes on the platform by its content (the system's own choice would show
// it), so nothing shown means the kind was refused, not that the bytes are broken.
TEST(HostilePictureKinds, OtherKindsShowNothingWhateverTheirName) {
    const auto tiff = Hostile(L"tiff-named.bmp");
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // S_FALSE or a mode already chosen both do
    IWICImagingFactory* factory = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)));
    IWICBitmapDecoder* decoder = nullptr;
    const HRESULT chosen = factory->CreateDecoderFromFilename(tiff.c_str(), nullptr, GENERIC_READ,
                                                              WICDecodeMetadataCacheOnDemand, &decoder);
    EXPECT_HRESULT_SUCCEEDED(chosen) << "the system's choice by content reads the TIFF";
    if (decoder)
        decoder->Release();
    factory->Release();
    for (const wchar_t* name : {L"named.bmp", L"named.png", L"named.ico", L"named.jpg", L"named.tif"}) {
        const auto copy = std::filesystem::temp_directory_path() / (std::wstring(L"qesh-hostile-") + name);
        std::filesystem::copy_file(tiff, copy, std::filesystem::copy_options::overwrite_existing);
        EXPECT_FALSE(Picture::Load(copy.wstring(), 48)) << name;
        std::filesystem::remove(copy);
    }
}

TEST(HostilePictureKinds, ASystemFailureIsReportedAndARefusalIsNot) {
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    const DWORD self = GetCurrentProcessId();
    // Refused on our own word (not a kind the lists may name): no fault of the system.
    EXPECT_FALSE(Picture::Load(Hostile(L"tiff-named.bmp").wstring(), 48));
    // A PNG cut in half: the system's decoder fails on it.
    const auto good = Hostile(L"").parent_path().parent_path() / L"half-white-green.png";
    const auto cut = std::filesystem::temp_directory_path() / L"qesh-report-cut.png";
    {
        std::ifstream in(good, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(bytes.size(), 100u);
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    EXPECT_FALSE(Picture::Load(cut.wstring(), 48));
    const std::wstring decoded = viewer.WaitFor(self, L"qesh-report-cut.png");
    std::filesystem::remove(cut);
    EXPECT_EQ(decoded.rfind(L"qesh failure: window none: decode the picture \"" + cut.wstring() + L"\": ", 0), 0u)
        << decoded;
    EXPECT_NE(decoded.find(L" (HRESULT 0x8"), std::wstring::npos) << decoded;
    // A file that is not there.
    const auto missing = std::filesystem::temp_directory_path() / L"qesh-report-missing.png";
    EXPECT_FALSE(Picture::Load(missing.wstring(), 48));
    EXPECT_EQ(viewer.WaitFor(self, L"qesh-report-missing.png"),
              L"qesh failure: window none: read the picture \"" + missing.wstring() + L"\": " +
                  platform::SystemErrorText(ERROR_FILE_NOT_FOUND) + L" (error 2)\n");
    // The lines come in order: the refusal, had it been reported, would be among them.
    for (const std::wstring& line : viewer.Lines(self))
        EXPECT_EQ(line.find(L"tiff-named.bmp"), std::wstring::npos) << line;
}

}  // namespace
