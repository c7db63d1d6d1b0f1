#include "PickHook.h"

#include <cstdint>

#include "Win32Check.h"

namespace {

// Shared by the thread object and the hook procedure, which gets no context of its own.
std::atomic<HWND> TargetWindow{nullptr};
std::atomic<bool> AltRequired{false};
// Touched only by the hook thread while the hook runs; cleared before the thread starts.
bool Swallowed = false;
DWORD LastMoveTick = 0;
std::atomic<TPickTickClock> TickClock{nullptr};

constexpr DWORD MoveInterval = 50;

bool IsKeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The top window decides: a window of ours may host child windows of other processes (a web view's
// content), and a click there is still a click on our window.
bool IsOwnWindowAt(POINT point) {
    HWND window = GetAncestor(WindowFromPoint(point), GA_ROOT);
    if (!window) return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId == GetCurrentProcessId();
}

}  // namespace

LPARAM PointToParam(POINT point) {
    auto x = static_cast<std::uint32_t>(point.x) & 0xFFFFu;
    auto y = static_cast<std::uint32_t>(point.y) & 0xFFFFu;
    // Zero-extended on 64-bit, so every higher bit is 0.
    return static_cast<LPARAM>(x | (y << 16));
}

POINT ParamToPoint(LPARAM param) {
    auto bits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(param));
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

void SetAltRequired(bool value) { AltRequired = value; }

void SetPickTickClock(TPickTickClock clock) { TickClock = clock; }

bool IsPickModifierDown() { return IsKeyDown(VK_CONTROL) && IsKeyDown(VK_MENU) == AltRequired.load(); }

LRESULT CALLBACK PickMouseProc(int code, WPARAM message, LPARAM event) {
    if (code != HC_ACTION) return CallNextHookEx(nullptr, code, message, event);
    const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
    switch (message) {
    case WM_MOUSEMOVE:
        if (IsPickModifierDown()) {
            TPickTickClock clock = TickClock.load();
            DWORD now = clock ? clock() : GetTickCount();
            // Unsigned difference: the wrap of the tick count after 49.7 days is harmless.
            if (now - LastMoveTick >= MoveInterval) {
                LastMoveTick = now;
                PostMessageW(TargetWindow, WM_PICK_MOVE, 0, PointToParam(mouse->pt));
            }
        }
        break;
    case WM_LBUTTONDOWN:
        if (IsPickModifierDown() && !IsOwnWindowAt(mouse->pt)) {
            PostMessageW(TargetWindow, WM_PICK_CLICK, IsKeyDown(VK_SHIFT) ? 1 : 0, PointToParam(mouse->pt));
            Swallowed = true;
            return 1;
        }
        break;
    case WM_LBUTTONUP:
        if (Swallowed) {
            // Swallow the button-up too, or the application sees a release without a press.
            Swallowed = false;
            return 1;
        }
        break;
    }
    return CallNextHookEx(nullptr, code, message, event);
}

TPickHookThread::TPickHookThread(HWND target) {
    TargetWindow = target;
    Swallowed = false;
    FReady.reset(CheckLastError(CreateEventW(nullptr, TRUE, FALSE, nullptr)));
    FThread = std::thread([this] { Execute(); });
}

TPickHookThread::~TPickHookThread() { Stop(); }

void TPickHookThread::WaitUntilReady() { WaitForSingleObject(FReady.get(), INFINITE); }

void TPickHookThread::Stop() {
    if (!FThread.joinable()) return;
    if (!FFinished) {
        WaitUntilReady();
        PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
    }
    FThread.join();
}

void TPickHookThread::Execute() {
    FThreadId = GetCurrentThreadId();
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes sure the thread has a queue
    FHook = SetWindowsHookExW(WH_MOUSE_LL, PickMouseProc, GetModuleHandleW(nullptr), 0);
    FInstalled = FHook != nullptr;
    SetEvent(FReady.get());
    if (FHook) {
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        UnhookWindowsHookEx(FHook);
        FHook = nullptr;
    }
    FFinished = true;
}
