#pragma once
// The low-level mouse hook that turns moves and left clicks made with the pick modifier into
// messages for the main form. The picked click is swallowed together with its button-up.
#include <windows.h>

#include <atomic>
#include <thread>

#include "UniqueHandle.h"

constexpr UINT WM_PICK_MOVE = WM_APP + 1;   // wParam 0, lParam PointToParam(point)
constexpr UINT WM_PICK_CLICK = WM_APP + 2;  // wParam 1 when Shift was held, lParam PointToParam(point)

// x in bits 0-15, y in bits 16-31, each cut to 16 bits; higher bits 0.
LPARAM PointToParam(POINT point);
// Reads both halves as signed 16-bit values, so points left of or above the primary monitor survive.
POINT ParamToPoint(LPARAM param);

// Whether Alt must be held together with Ctrl (the Ctrl+Alt setting); false at start.
void SetAltRequired(bool value);
// Ctrl is down, and Alt is down exactly when it is required.
bool IsPickModifierDown();

LRESULT CALLBACK PickMouseProc(int code, WPARAM message, LPARAM event);

// The milliseconds the move throttle counts with: the system tick count unless a test gives its
// own clock; nullptr puts the tick count back.
using TPickTickClock = DWORD (*)();
void SetPickTickClock(TPickTickClock clock);

// One hook thread at a time: the hook procedure reads the module-level target window.
class TPickHookThread {
public:
    explicit TPickHookThread(HWND target);
    ~TPickHookThread();
    TPickHookThread(const TPickHookThread&) = delete;
    TPickHookThread& operator=(const TPickHookThread&) = delete;

    void WaitUntilReady();
    // Meaningful after WaitUntilReady.
    bool Installed() const { return FInstalled; }
    bool Finished() const { return FFinished; }
    // Removes the hook and ends the thread; does nothing once the thread has finished.
    void Stop();

private:
    void Execute();

    UniqueHandle FReady;
    HHOOK FHook = nullptr;
    std::atomic<bool> FInstalled{false};
    std::atomic<bool> FFinished{false};
    std::atomic<DWORD> FThreadId{0};
    std::thread FThread;
};
