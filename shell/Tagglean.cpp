// The picker's program entry: one instance per logon session, per-monitor DPI awareness, the
// message loop.
#include <windows.h>

#include <memory>

#include "ComApartment.h"
#include "GuardedRun.h"
#include "PickMain.h"

namespace {

constexpr PCWSTR InstanceMutexName = L"Local\\Varnoden.Tagglean";

struct THandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using TUniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, THandleCloser>;

void LoadDllsFromTheSystemFolderOnly() {
    // A DLL loaded later by its bare name then comes from the system folder, not from the
    // program's or the current folder. Looked up at run time: Windows Vista and 7 have the call
    // only with KB2533623.
    using SetDirectoriesProc = BOOL(WINAPI*)(DWORD);
    const auto setDirectories = reinterpret_cast<SetDirectoriesProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDirectories) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void UsePerMonitorDpiAwareness() {
    // Looked up at run time: the call exists from Windows 10 1703 on. Its result is ignored.
    using SetContextProc = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (setContext) setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, version 2
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    LoadDllsFromTheSystemFolderOnly();

    // A second start in the same logon session leaves at once: no window, nothing sent. A mutex
    // that can't be created lets this start go on as the first.
    TUniqueHandle mutex(CreateMutexW(nullptr, FALSE, InstanceMutexName));
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    UsePerMonitorDpiAwareness();

    // The main thread is a single-threaded apartment for the whole run: the WebView2 browsers of
    // the editor and browser windows and the file dialog live in it.
    TScopedApartment apartment;

    // The main form owns everything else of the running picker; Quit and WM_CLOSE end the loop.
    return RunGuarded([instance] {
        TPickMainForm form(instance);
        RunMessageLoop();
    });
}
