#pragma once
// Owners for the kernel handles and registry keys that Win32 code opens.
#include <windows.h>

#include <memory>

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct RegKeyCloser {
    void operator()(HKEY key) const noexcept {
        if (key)
            ::RegCloseKey(key);
    }
};
using UniqueRegKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegKeyCloser>;
