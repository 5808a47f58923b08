// SPDX-License-Identifier: MIT
// Pictures embedded as RCDATA resources of the program (named like their files, "PHOTO.JPG")
// and decoded by the Windows Imaging Component into 32-bit DIB sections.
#include "picture.h"

#include <wincodec.h>

#include <cstdio>
#include <string>

#include "bitmap.h"
#include "errorreport.h"
#include "native.h"

namespace platform {
namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
struct Com {
    T *p = nullptr;
    ~Com() {
        if (p != nullptr) p->Release();
    }
    T **operator&() { return &p; }
    T *operator->() const { return p; }
};

std::string hresultText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Decodes the bytes into a new bitmap; on failure an empty bitmap and *failure says why.
Bitmap decode(const void *bytes, DWORD size, std::string *failure) {
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory.p));
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(static_cast<BYTE *>(const_cast<void *>(bytes)), size);
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
    if (FAILED(hr)) {
        *failure = "the decoder failed (" + hresultText(hr) + ")";
        return {};
    }
    Bitmap bitmap{int32_t(width), int32_t(height)};
    toolkit::Pixels pixels = toolkit::lockPixels(bitmap.native());
    if (pixels.data == nullptr) {
        *failure = "no bitmap";
        return {};
    }
    const UINT stride = UINT(pixels.stride);
    hr = converter->CopyPixels(nullptr, stride, stride * height,
                               reinterpret_cast<BYTE *>(pixels.data));
    if (FAILED(hr)) {
        *failure = "the decoder failed (" + hresultText(hr) + ")";
        return {};
    }
    // 32bppBGR leaves the fourth byte undefined; the bitmaps carry 0xFF there.
    for (size_t i = 0; i < size_t(width) * height; ++i) pixels.data[i] |= 0xFF000000u;
    toolkit::unlockPixels(pixels);
    return bitmap;
}

}  // namespace

Picture Picture::load(const char *name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, win32::wide(name).c_str(), RT_RCDATA);
    const HGLOBAL data = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void *bytes = data != nullptr ? LockResource(data) : nullptr;
    std::string failure = "not in the program's resources";
    if (bytes != nullptr) {
        Bitmap bitmap = decode(bytes, SizeofResource(module, resource), &failure);
        if (!bitmap.isNull()) return Picture(std::move(bitmap));
    }
    reportError(std::string("Cannot load the picture ") + name + ": " + failure + ".");
    return {};
}

}  // namespace platform
