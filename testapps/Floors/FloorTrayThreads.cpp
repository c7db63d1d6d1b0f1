// Footprint floor with the picker's two worker threads: the least tray program (FloorTray.h), a
// hook thread with a low-level mouse hook that passes every event on and its message loop, and a
// reader thread in the multithreaded COM apartment with a message-only window, asleep on an
// event while it keeps answering sent messages. Nothing is read or framed.
#include <objbase.h>

#include <thread>

#include "FloorTray.h"

namespace {

LRESULT CALLBACK PassOn(int code, WPARAM message, LPARAM event) { return CallNextHookEx(nullptr, code, message, event); }

void HookThread(HANDLE ready, DWORD& threadId) {
    threadId = GetCurrentThreadId();
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue, before anyone posts
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, PassOn, GetModuleHandleW(nullptr), 0);
    SetEvent(ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (hook) UnhookWindowsHookEx(hook);
}

void ReaderThread(HANDLE stop) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TaggleanFloorReader";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"TaggleanFloorReader", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    while (MsgWaitForMultipleObjectsEx(1, &stop, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    DestroyWindow(window);
    CoUninitialize();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD hookThreadId = 0;
    std::thread hook(HookThread, ready, std::ref(hookThreadId));
    std::thread reader(ReaderThread, stop);
    WaitForSingleObject(ready, INFINITE);
    int code = RunFloorTray(instance);
    PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
    SetEvent(stop);
    hook.join();
    reader.join();
    CloseHandle(ready);
    CloseHandle(stop);
    return code;
}
