// The imaging component's interface of decoders that scale while they decode (the JPEG
// decoder decodes at 1/2, 1/4 or 1/8 of the size straight from the compressed data).
// Declared here under its own name: some SDKs' headers (MinGW's) lack it. The layout and
// the identifier are the system's.
#pragma once

#include <objbase.h>
#include <wincodec.h>

namespace picture {

struct WicSourceTransform : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                                 UINT stride, UINT bufferSize, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};

// IID_IWICBitmapSourceTransform.
inline constexpr GUID kIidWicSourceTransform = {
    0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};

}  // namespace picture
