#include "PickHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "ChildProcess.h"

namespace {

TEST(PickHook, PointsSurvivePackingWithTheirSign) {
    struct Case {
        POINT point;
        POINT unpacked;
        LPARAM packed;
    } cases[] = {
        {{-10, 20}, {-10, 20}, 0x0014FFF6},
        {{0, 0}, {0, 0}, 0},
        {{32767, -32768}, {32767, -32768}, static_cast<LPARAM>(0x80007FFFu)},
        {{70000, -70000}, {4464, -4464}, static_cast<LPARAM>(0xEE901170u)},  // cut to the low 16 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointToParam(c.point), c.packed) << c.point.x << "," << c.point.y;
        POINT back = ParamToPoint(PointToParam(c.point));
        EXPECT_EQ(back.x, c.unpacked.x);
        EXPECT_EQ(back.y, c.unpacked.y);
    }
}

// Presses keys through the system's input, so the asynchronous key state sees them.
class TPressedKeys {
public:
    explicit TPressedKeys(std::vector<BYTE> keys) : FKeys(std::move(keys)) {
        for (BYTE key : FKeys) keybd_event(key, 0, 0, 0);
    }
    ~TPressedKeys() {
        for (BYTE key : FKeys) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    }

private:
    std::vector<BYTE> FKeys;
};

struct TWindowSearch {
    DWORD ProcessId;
    HWND Found;
};

BOOL CALLBACK TakeVisibleWindowOf(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TWindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->ProcessId || !IsWindowVisible(window))
        return TRUE;
    search->Found = window;
    return FALSE;
}

HWND WaitForTopWindowOf(DWORD processId) {
    TWindowSearch search{processId, nullptr};
    for (int attempt = 0; attempt < 100 && !search.Found; ++attempt) {
        EnumWindows(TakeVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
        if (!search.Found)
            Sleep(100);
    }
    return search.Found;
}

// Every modifier state the hook tells apart, under each setting: whether a left click or a move
// made with these keys is a pick.
const struct ModifierCase {
    const char* what;
    bool altRequired;
    std::vector<BYTE> keys;
    bool picks;
} ModifierCases[] = {
    {"Ctrl under the Ctrl setting", false, {VK_CONTROL}, true},
    {"Ctrl+Shift under the Ctrl setting", false, {VK_CONTROL, VK_SHIFT}, true},
    {"Ctrl+Alt under the Ctrl+Alt setting", true, {VK_CONTROL, VK_MENU}, true},
    {"no modifier", false, {}, false},
    {"Shift alone", false, {VK_SHIFT}, false},
    {"Alt alone under the Ctrl+Alt setting", true, {VK_MENU}, false},
    {"Ctrl+Alt under the Ctrl setting", false, {VK_CONTROL, VK_MENU}, false},
    {"Ctrl alone under the Ctrl+Alt setting", true, {VK_CONTROL}, false},
};

// The throttle's milliseconds, moved by the test instead of waited for.
std::atomic<DWORD> FakeNow{0};
DWORD FakeClock() { return FakeNow.load(); }

// Calls the hook procedure directly. The hook thread sets the target window and is stopped at
// once: a live hook would run the same procedure on real input, with the same module state.
class PickHookProcTest : public testing::Test {
protected:
    void SetUp() override {
        Target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        Hook = std::make_unique<TPickHookThread>(Target);
        Hook->WaitUntilReady();
        Hook->Stop();
        SetAltRequired(false);
        SetPickTickClock(FakeClock);
    }
    void TearDown() override {
        Hook.reset();
        SetAltRequired(false);
        SetPickTickClock(nullptr);
        DestroyWindow(Target);
    }
    LRESULT Send(WPARAM message, POINT point) {
        MSLLHOOKSTRUCT event{};
        event.pt = point;
        return PickMouseProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&event));
    }
    // The last posted move is at `now`, whatever earlier tests left behind.
    void MoveWithCtrlAt(DWORD now) {
        SetAltRequired(false);
        TPressedKeys keys({VK_CONTROL});
        for (DWORD tick : {now - 1000, now}) {
            FakeNow = tick;
            Send(WM_MOUSEMOVE, Elsewhere);
        }
        Posted();
    }
    std::vector<std::pair<LONG, LONG>> PostedMoves() {
        std::vector<std::pair<LONG, LONG>> moves;
        MSG message;
        while (PeekMessageW(&message, Target, WM_PICK_MOVE, WM_PICK_MOVE, PM_REMOVE)) {
            POINT point = ParamToPoint(message.lParam);
            moves.emplace_back(point.x, point.y);
        }
        return moves;
    }
    std::vector<std::pair<UINT, WPARAM>> Posted() {
        std::vector<std::pair<UINT, WPARAM>> posted;
        MSG message;
        while (PeekMessageW(&message, Target, WM_PICK_MOVE, WM_PICK_CLICK, PM_REMOVE))
            posted.emplace_back(message.message, message.wParam);
        return posted;
    }
    HWND Target = nullptr;
    std::unique_ptr<TPickHookThread> Hook;
    POINT Elsewhere{5, 5};
};

TEST(PickHookThread, InstallsAndStops) {
    TPickHookThread hook(nullptr);
    hook.WaitUntilReady();
    EXPECT_TRUE(hook.Installed());
    hook.Stop();
    EXPECT_TRUE(hook.Finished());
    hook.Stop();  // once finished, nothing to do
}

TEST_F(PickHookProcTest, MovesWithTheModifierArePostedAtMostEvery50Ms) {
    using Moves = std::vector<std::pair<LONG, LONG>>;
    const struct {
        const char* what;
        DWORD last;
        DWORD now;
        bool posted;
    } intervals[] = {
        {"49 ms later", 100000, 100049, false},
        {"50 ms later", 100000, 100050, true},
        {"the same tick", 100000, 100000, false},
        {"50 ms across the wrap of the tick count", 0xFFFFFFF0u, 0x22, true},
        {"49 ms across the wrap of the tick count", 0xFFFFFFF0u, 0x21, false},
    };
    for (const auto& c : intervals) {
        MoveWithCtrlAt(c.last);
        TPressedKeys keys({VK_CONTROL});
        FakeNow = c.now;
        // Moves are always passed on, posted or not.
        EXPECT_EQ(Send(WM_MOUSEMOVE, {-10, 20}), 0) << c.what;
        const Moves expected = c.posted ? Moves{{-10, 20}} : Moves{};
        EXPECT_EQ(PostedMoves(), expected) << c.what;
    }

    // A move that was not posted does not restart the interval.
    MoveWithCtrlAt(200000);
    {
        TPressedKeys keys({VK_CONTROL});
        FakeNow = 200030;
        Send(WM_MOUSEMOVE, {30, 40});
        FakeNow = 200050;
        Send(WM_MOUSEMOVE, {50, 60});
        EXPECT_EQ(PostedMoves(), (Moves{{50, 60}}));
    }

    for (const auto& c : ModifierCases) {
        MoveWithCtrlAt(300000);
        SetAltRequired(c.altRequired);
        TPressedKeys keys(c.keys);
        FakeNow = 300100;
        EXPECT_EQ(Send(WM_MOUSEMOVE, {3, 4}), 0) << c.what;
        const Moves expected = c.picks ? Moves{{3, 4}} : Moves{};
        EXPECT_EQ(PostedMoves(), expected) << c.what;
    }
}

TEST_F(PickHookProcTest, ModifierClicksArePostedWithShiftAndSwallowedWithTheirButtonUp) {
    for (const auto& c : ModifierCases) {
        SetAltRequired(c.altRequired);
        const bool shift = std::find(c.keys.begin(), c.keys.end(), VK_SHIFT) != c.keys.end();
        {
            TPressedKeys keys(c.keys);
            EXPECT_EQ(IsPickModifierDown(), c.picks) << c.what;
            EXPECT_EQ(Send(WM_LBUTTONDOWN, Elsewhere), c.picks ? 1 : 0) << c.what;
        }
        // The modifier was released before the button-up: that one button-up is still swallowed.
        EXPECT_EQ(Send(WM_LBUTTONUP, Elsewhere), c.picks ? 1 : 0) << c.what;
        EXPECT_EQ(Send(WM_LBUTTONUP, Elsewhere), 0) << c.what;
        using Messages = std::vector<std::pair<UINT, WPARAM>>;
        const Messages expected = c.picks ? Messages{{WM_PICK_CLICK, shift ? 1u : 0u}} : Messages{};
        EXPECT_EQ(Posted(), expected) << c.what;
    }
}

TEST_F(PickHookProcTest, OtherButtonsAndTheWheelPassThrough) {
    TPressedKeys keys({VK_CONTROL});
    for (WPARAM message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEWHEEL, WM_MOUSEHWHEEL}) {
        EXPECT_EQ(Send(message, Elsewhere), 0) << message;
        EXPECT_TRUE(Posted().empty()) << message;
    }
    // A button-up without a swallowed press is the application's.
    EXPECT_EQ(Send(WM_LBUTTONUP, Elsewhere), 0);
}

TEST_F(PickHookProcTest, ClickOnOwnWindowPassesThrough) {
    // A plain window: a static control would answer hit tests as transparent.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PickHookTestOwn";
    RegisterClassExW(&windowClass);
    HWND own = CreateWindowExW(WS_EX_TOPMOST, L"PickHookTestOwn", L"own", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    auto clickPassesThrough = [&] {
        {
            TPressedKeys keys({VK_CONTROL});
            EXPECT_EQ(Send(WM_LBUTTONDOWN, {350, 350}), 0);
        }
        EXPECT_EQ(Send(WM_LBUTTONUP, {350, 350}), 0);
        EXPECT_TRUE(Posted().empty());
    };
    clickPassesThrough();
    {
        // Another process's window hosted inside ours, as a web view's content is: still ours.
        ChildProcess sample(BuiltProgram(TAGGLEAN_SAMPLE_APP_EXE), {});
        HWND hosted = WaitForTopWindowOf(sample.Id());
        ASSERT_NE(hosted, nullptr);
        SetWindowLongPtrW(hosted, GWL_STYLE, WS_CHILD | WS_VISIBLE);
        SetParent(hosted, own);
        SetWindowPos(hosted, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_FRAMECHANGED);
        DWORD atPoint = 0;
        GetWindowThreadProcessId(WindowFromPoint({350, 350}), &atPoint);
        ASSERT_EQ(atPoint, sample.Id());
        clickPassesThrough();
    }
    DestroyWindow(own);
}

}  // namespace
