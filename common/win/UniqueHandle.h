#pragma once
// Owners of kernel handles and registry keys, closed on every path.
#include <windows.h>

#include <memory>

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
// For handles whose failure value is NULL (processes, threads, events, mappings).
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
    void operator()(HANDLE handle) const noexcept { FindClose(handle); }
};
// For FindFirstFileW; construct only from a value other than INVALID_HANDLE_VALUE.
using UniqueFindHandle = std::unique_ptr<void, FindCloser>;

// CreateFileW fails with INVALID_HANDLE_VALUE; this turns it into an empty owner.
inline UniqueHandle OwnFileHandle(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct RegKeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueRegKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegKeyCloser>;
