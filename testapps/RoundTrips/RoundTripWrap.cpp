// Linked only into the measuring builds (see CMakeLists.txt): the linker sends the program's calls
// of these system functions here (--wrap of their import pointers), and each call that reaches
// another process is counted before it goes on. The shipped programs never contain this file.
#include <windows.h>
#include <psapi.h>

#include "RoundTripCounts.h"

namespace {

TRoundTripCounts* CreateSection() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find_last_of(L'.'));
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TRoundTripCounts),
                                        RoundTripSectionName(name).c_str());
    if (!section) return nullptr;
    // Kept for the whole run: the driver reads it at any time.
    return static_cast<TRoundTripCounts*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(TRoundTripCounts)));
}

TRoundTripCounts* Section() {
    static TRoundTripCounts* section = CreateSection();
    return section;
}

// Created at start, so a driver that looks before the first round trip finds zeros.
[[maybe_unused]] TRoundTripCounts* const StartSection = Section();

void Count(TRoundTrip kind) {
    if (TRoundTripCounts* section = Section()) InterlockedIncrement64(&section->Counts[kind]);
}

bool OtherProcessWindow(HWND window) {
    if (window == HWND_BROADCAST) return true;
    DWORD processId = 0;
    return window && GetWindowThreadProcessId(window, &processId) && processId != GetCurrentProcessId();
}

bool OtherProcess(HANDLE process) { return GetProcessId(process) != GetCurrentProcessId(); }

void CountSend(HWND window, UINT message, LPARAM lParam) {
    if (!OtherProcessWindow(window)) return;
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        Count(data && data->dwData == 0x56524E51 ? rtInContext : rtCopyData);  // the request's tag, "VRNQ"
    } else if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) {
        Count(rtWindowText);
    } else {
        Count(rtOtherSend);
    }
}

}  // namespace

extern "C" {

extern decltype(&SendMessageW) __real___imp_SendMessageW;
extern decltype(&SendMessageTimeoutW) __real___imp_SendMessageTimeoutW;
extern decltype(&PostMessageW) __real___imp_PostMessageW;
extern decltype(&VirtualQueryEx) __real___imp_VirtualQueryEx;
DWORD WINAPI __real_K32GetMappedFileNameW(HANDLE process, LPVOID address, LPWSTR name, DWORD size);
extern decltype(&OpenProcess) __real___imp_OpenProcess;

static LRESULT WINAPI CountedSendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CountSend(window, message, lParam);
    return __real___imp_SendMessageW(window, message, wParam, lParam);
}

static LRESULT WINAPI CountedSendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                                 UINT timeout, PDWORD_PTR result) {
    CountSend(window, message, lParam);
    return __real___imp_SendMessageTimeoutW(window, message, wParam, lParam, flags, timeout, result);
}

static BOOL WINAPI CountedPostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (OtherProcessWindow(window)) Count(rtPost);
    return __real___imp_PostMessageW(window, message, wParam, lParam);
}

static SIZE_T WINAPI CountedVirtualQueryEx(HANDLE process, LPCVOID address, PMEMORY_BASIC_INFORMATION region,
                                           SIZE_T size) {
    if (OtherProcess(process)) Count(rtRegion);
    return __real___imp_VirtualQueryEx(process, address, region, size);
}

// psapi.h declares it without dllimport: the call goes to the import library's stub, wrapped by name.
DWORD WINAPI __wrap_K32GetMappedFileNameW(HANDLE process, LPVOID address, LPWSTR name, DWORD size) {
    if (OtherProcess(process)) Count(rtFileName);
    return __real_K32GetMappedFileNameW(process, address, name, size);
}

static HANDLE WINAPI CountedOpenProcess(DWORD access, BOOL inherit, DWORD processId) {
    if (processId != GetCurrentProcessId()) Count(rtProcessOpen);
    return __real___imp_OpenProcess(access, inherit, processId);
}

decltype(&SendMessageW) __wrap___imp_SendMessageW = CountedSendMessageW;
decltype(&SendMessageTimeoutW) __wrap___imp_SendMessageTimeoutW = CountedSendMessageTimeoutW;
decltype(&PostMessageW) __wrap___imp_PostMessageW = CountedPostMessageW;
decltype(&VirtualQueryEx) __wrap___imp_VirtualQueryEx = CountedVirtualQueryEx;
decltype(&OpenProcess) __wrap___imp_OpenProcess = CountedOpenProcess;
}
