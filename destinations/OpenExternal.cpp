/*
 * Opens only the addresses that IsWebAddress approves, through ShellExecuteW's open verb in a
 * normal window.
 */
#include "OpenExternal.h"

#include <windows.h>

#include <shellapi.h>

#include "WebAddress.h"
#include "WideText.h"

void OpenExternal(const std::u16string& url) {
    if (!IsWebAddress(url))
        return;
    ShellExecuteW(nullptr, L"open", ToWide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
