/*
 * Creates message-only windows whose procedures find their owner through GWLP_USERDATA. It also
 * lets a waiting thread serve messages sent to it while posted messages stay queued.
 */
#include "MessageWindow.h"

HWND CreateMessageWindow(const wchar_t* className, WNDPROC windowProc, void* userData) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // userData is set only after creation, so messages the procedure gets during CreateWindowExW
    // still read 0 from GWLP_USERDATA.
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(userData));
    return window;
}

void DispatchSentMessages() {
    MSG message;
    // Peeking delivers every pending sent message first; PM_NOREMOVE leaves the posted ones queued.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}
