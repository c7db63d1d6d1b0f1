#pragma once
// Ownership of kernel handles, so no path forgets CloseHandle.
#include <windows.h>

#include <memory>

struct THandleCloser {
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using TOwnedHandle = std::unique_ptr<void, THandleCloser>;
