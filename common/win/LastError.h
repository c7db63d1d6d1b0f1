#pragma once
// Turns a failed system call into the project's error, with the system's own message.
#include <windows.h>

#include <string>

#include "Error.h"
#include "win/WinText.h"

inline std::wstring SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message(buffer ? buffer : L"", length);
    LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? L"System error " + std::to_wstring(code) : message;
}

[[noreturn]] inline void ThrowLastError(DWORD code = GetLastError()) {
    throw EError(FromWide(SystemMessage(code)));
}

// Returns value unless it is the call's failure value, in which case the last error is thrown.
template <typename T>
T CheckWin32(T value, T failure = T{}) {
    if (value == failure)
        ThrowLastError();
    return value;
}
