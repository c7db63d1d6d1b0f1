#pragma once
// Turns failed Win32 and COM calls into EError with the system's message, and converts text at
// the boundary between portable (char16_t) and Win32 (wchar_t) code. Header-only.
#include <windows.h>

#include <string>
#include <string_view>

#include "Error.h"

inline std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// The system's text for an error code, without the trailing line break.
inline std::u16string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    if (text.empty()) {
        wchar_t hex[16];
        wsprintfW(hex, L"0x%08X", static_cast<unsigned>(code));
        text = hex;
    }
    return FromWide(text);
}

inline void CheckHResult(HRESULT hr) {
    if (FAILED(hr)) throw EError(SystemMessage(static_cast<DWORD>(hr)));
}

template <class T>
T CheckLastError(T value) {
    if (!value) throw EError(SystemMessage(GetLastError()));
    return value;
}
