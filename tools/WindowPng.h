// The developer tools' screenshot: a window as it shows on the screen, saved as PNG.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <filesystem>

#include "platform/Handles.h"

namespace tools {

// The window as it shows on the screen, frame included, as 32-bit top-down pixels.
inline bool SavePng(HWND window, const std::filesystem::path& file) {
    // The screen rectangle includes the frame, so the picture does too.
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    platform::UniqueMemoryDc memory(CreateCompatibleDC(screen));
    BITMAPINFO info{};
    // The negative height makes the DIB top-down, 32 bits per pixel, so rows come in the order WIC
    // writes them.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    platform::UniqueBitmap bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        platform::SelectRestorer select(memory.get(), bitmap.get());
        // A copy from the screen at the window's position, so whatever is on top of the window
        // there is captured too.
        BitBlt(memory.get(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    }
    ReleaseDC(nullptr, screen);
    // Makes sure GDI has finished writing the bits before they are read.
    GdiFlush();

    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return false;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // The && chain stops at the first failing step, leaving ok false.
    bool ok = SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
    // 32bppBGR matches the DIB's layout, with the fourth byte unused.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ok = ok && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                      static_cast<UINT>(width * height * 4), static_cast<BYTE*>(bits))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    // Each interface is released whether or not the chain succeeded; those never created are still
    // null.
    if (frame) frame->Release();
    if (encoder) encoder->Release();
    if (stream) stream->Release();
    factory->Release();
    return ok;
}

}  // namespace tools
