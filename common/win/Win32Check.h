#pragma once
// Turns failed Win32 and COM calls into EError with the system's message.
#include <windows.h>

#include "Error.h"
#include "SystemError.h"
#include "WideText.h"

inline void CheckHResult(HRESULT hr) {
    if (FAILED(hr))
        throw EError(SystemMessage(static_cast<DWORD>(hr)));
}

template <class T>
T CheckLastError(T value) {
    if (!value)
        throw EError(SystemMessage(GetLastError()));
    return value;
}
