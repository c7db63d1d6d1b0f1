#include "PickCapture.h"

#include <shlobj.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>
#include <vector>

#include "CaptureRecord.h"
#include "PickHighlight.h"
#include "UniqueHandle.h"
#include "Win32Check.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr int MaxAttempts = 100;

// A top-down 32-bit image of the screen's pixels, with its own memory device context.
class TScreenImage {
public:
    TScreenImage(std::int32_t width, std::int32_t height) : FWidth(width), FHeight(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        FDc = CheckLastError(CreateCompatibleDC(nullptr));
        FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        if (!FBitmap) {
            DeleteDC(FDc);
            throw EError(SystemMessage(ERROR_NOT_ENOUGH_MEMORY));
        }
        FOld = SelectObject(FDc, FBitmap);
    }
    ~TScreenImage() {
        SelectObject(FDc, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    TScreenImage(const TScreenImage&) = delete;
    TScreenImage& operator=(const TScreenImage&) = delete;

    HDC Dc() const { return FDc; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    std::uint32_t Stride() const { return static_cast<std::uint32_t>(FWidth) * 4; }
    std::uint8_t* Bits() const { return FBits; }
    // GDI leaves the fourth byte undefined; the image is opaque.
    void MakeOpaque() {
        GdiFlush();
        const std::size_t count = static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight);
        for (std::size_t i = 0; i < count; ++i) FBits[i * 4 + 3] = 0xFF;
    }

private:
    std::int32_t FWidth, FHeight;
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    std::uint8_t* FBits = nullptr;
};

std::vector<std::uint8_t> EncodePng(const TScreenImage& image) {
    ComPtr<IWICImagingFactory> factory;
    CheckHResult(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
    ComPtr<IStream> stream;
    CheckHResult(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ComPtr<IWICBitmapEncoder> encoder;
    CheckHResult(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    CheckHResult(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    CheckHResult(encoder->CreateNewFrame(&frame, &options));
    CheckHResult(frame->Initialize(options.Get()));
    CheckHResult(frame->SetSize(static_cast<UINT>(image.Width()), static_cast<UINT>(image.Height())));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    CheckHResult(frame->SetPixelFormat(&format));
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) throw EError(SystemMessage(static_cast<DWORD>(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT)));
    CheckHResult(frame->WritePixels(static_cast<UINT>(image.Height()), image.Stride(),
                                    image.Stride() * static_cast<UINT>(image.Height()), image.Bits()));
    CheckHResult(frame->Commit());
    CheckHResult(encoder->Commit());
    STATSTG stat{};
    CheckHResult(stream->Stat(&stat, STATFLAG_NONAME));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    CheckHResult(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    ULONG read = 0;
    CheckHResult(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read));
    bytes.resize(read);
    return bytes;
}

std::wstring PicturesFolder() {
    PWSTR path = nullptr;
    HRESULT hr = SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path);
    std::wstring folder = SUCCEEDED(hr) && path ? path : L"";
    CoTaskMemFree(path);
    CheckHResult(hr);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    folder += L"Tagglean";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw EError(SystemMessage(GetLastError()));
    return folder;
}

// Creates the file only when no file of that name exists; false when one does.
bool WriteNewFile(const std::wstring& path, const void* data, std::size_t size) {
    UniqueHandle file = OwnFileHandle(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        if (GetLastError() == ERROR_FILE_EXISTS) return false;
        throw EError(SystemMessage(GetLastError()));
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
        const DWORD error = GetLastError();
        file.reset();
        DeleteFileW(path.c_str());
        throw EError(SystemMessage(error ? error : ERROR_WRITE_FAULT));
    }
    return true;
}

HGLOBAL GlobalCopy(const void* data, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return nullptr;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, data, size);
        GlobalUnlock(memory);
        return memory;
    }
    GlobalFree(memory);
    return nullptr;
}

// A bottom-up 24-bit device-independent bitmap, the form every program reads from the clipboard.
std::vector<std::uint8_t> ClipboardDib(const TScreenImage& image) {
    const std::size_t rowSize = (static_cast<std::size_t>(image.Width()) * 3 + 3) & ~std::size_t{3};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.Width();
    header.biHeight = image.Height();
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowSize * static_cast<std::size_t>(image.Height()));
    std::vector<std::uint8_t> dib(sizeof header + header.biSizeImage);
    std::memcpy(dib.data(), &header, sizeof header);
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        const std::uint8_t* source = image.Bits() + static_cast<std::size_t>(y) * image.Stride();
        std::uint8_t* row = dib.data() + sizeof header + static_cast<std::size_t>(image.Height() - 1 - y) * rowSize;
        for (std::int32_t x = 0; x < image.Width(); ++x) std::memcpy(row + x * 3, source + x * 4, 3);
    }
    return dib;
}

void PutOnClipboard(HWND owner, const TScreenImage& image, const std::vector<std::uint8_t>& png) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const auto dib = ClipboardDib(image);
    // The system owns what SetClipboardData took; what it refused is freed here.
    if (HGLOBAL memory = GlobalCopy(dib.data(), dib.size()))
        if (!SetClipboardData(CF_DIB, memory)) GlobalFree(memory);
    if (UINT pngFormat = RegisterClipboardFormatW(L"PNG"))
        if (HGLOBAL memory = GlobalCopy(png.data(), png.size()))
            if (!SetClipboardData(pngFormat, memory)) GlobalFree(memory);
    CloseClipboard();
}

// Under Wine the screen keeps the frames' pixels until the window below draws itself again, which
// it does when its thread next takes its messages: a pixel read makes sure the hide has reached
// the display, and a message that thread answers lets the window draw before the copy. Bounded,
// since a hung window must not hold the picker.
void LetWindowBelowRedraw(HWND window) {
    HDC screen = GetDC(nullptr);
    GetPixel(screen, 0, 0);
    ReleaseDC(nullptr, screen);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 200, &ignored);
}

// The window's reply can come before it has drawn (its paint waits behind the reply): so, bounded
// too, until the edge of none of the first frames shows on the screen. On Windows the first look
// finds none; a window drawn in a frame's own colour there only costs the bound.
void WaitUntilFramesGone(const TRevealList& list) {
    constexpr DWORD Bound = 300;           // milliseconds
    constexpr std::size_t Looked = 32;     // frames looked at, each a read of the screen
    const DWORD start = GetTickCount();
    HDC screen = GetDC(nullptr);
    for (;;) {
        bool shown = false;
        std::size_t looked = 0;
        for (const auto& element : list.Elements()) {
            if (shown || looked++ == Looked) break;
            const COLORREF frame = element.HasId() ? HighlightIdColour : HighlightNoIdColour;
            shown = GetPixel(screen, element.Rect.Left, (element.Rect.Top + element.Rect.Bottom) / 2) == frame;
        }
        if (!shown || GetTickCount() - start >= Bound) break;
        Sleep(10);
    }
    ReleaseDC(nullptr, screen);
}

}  // namespace

TCaptureSaved CaptureReveal(TPickReveal& reveal, HWND clipboardOwner) {
    const TRevealList& list = reveal.List();
    const TPickRect window = list.Window();
    const std::int32_t width = window.Right - window.Left;
    const std::int32_t height = window.Bottom - window.Top;
    if (width <= 0 || height <= 0) throw EError(SystemMessage(ERROR_INVALID_WINDOW_HANDLE));

    // The window's pixels as the screen shows them, the whole window also across monitors, with
    // the frames taken away for the moment of the copy.
    TScreenImage clean(width, height);
    reveal.SetFramesHidden(true);
    LetWindowBelowRedraw(reveal.Target());
    WaitUntilFramesGone(list);
    {
        HDC screen = GetDC(nullptr);
        const BOOL copied = BitBlt(clean.Dc(), 0, 0, width, height, screen, window.Left, window.Top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        reveal.SetFramesHidden(false);
        CheckLastError(copied);
    }
    clean.MakeOpaque();
    TScreenImage framed(width, height);
    BitBlt(framed.Dc(), 0, 0, width, height, clean.Dc(), 0, 0, SRCCOPY);
    reveal.Draw(framed.Dc(), {window.Left, window.Top}, window);
    framed.MakeOpaque();
    const auto cleanPng = EncodePng(clean);
    const auto framedPng = EncodePng(framed);

    const std::wstring folder = PicturesFolder();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    TCaptureRecord record;
    record.ExePath = reveal.ExePath();
    record.Captured = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    record.Window = window;
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        const std::u16string stem = CaptureStem(record.ExePath, record.Captured, attempt);
        record.Image = stem + u".png";
        record.FramedImage = stem + u" framed.png";
        const std::wstring base = folder + L'\\' + ToWide(stem);
        const std::string json = CaptureJson(record, list);
        // The record is made first: once it exists, the name is taken for all three files.
        if (!WriteNewFile(base + L".json", json.data(), json.size())) continue;
        if (!WriteNewFile(base + L".png", cleanPng.data(), cleanPng.size()) ||
            !WriteNewFile(base + L" framed.png", framedPng.data(), framedPng.size()))
            throw EError(SystemMessage(ERROR_FILE_EXISTS));
        PutOnClipboard(clipboardOwner, framed, framedPng);
        return {FromWide(folder), stem};
    }
    throw EError(SystemMessage(ERROR_FILE_EXISTS));
}
