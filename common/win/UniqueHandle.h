#pragma once
// Owners of kernel handles, find handles and registry keys, closed on every path.
#include <windows.h>

#include <memory>

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// CreateFileW fails with INVALID_HANDLE_VALUE; this turns it into an empty owner.
inline UniqueHandle OwnFileHandle(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct FindCloser {
    void operator()(HANDLE handle) const noexcept { ::FindClose(handle); }
};
// For FindFirstFileW; construct only from a value other than INVALID_HANDLE_VALUE.
using UniqueFindHandle = std::unique_ptr<void, FindCloser>;

struct RegKeyCloser {
    void operator()(HKEY key) const noexcept {
        if (key)
            ::RegCloseKey(key);
    }
};
using UniqueRegKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegKeyCloser>;
