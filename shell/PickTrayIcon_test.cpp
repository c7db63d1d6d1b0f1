#include "PickTrayIcon.h"

#include <gtest/gtest.h>

namespace {

struct WindowDestroyer {
    HWND window;
    ~WindowDestroyer() { DestroyWindow(window); }
};

TEST(PickTrayIcon, StaysWhileWantedAndGoneOnceHidden) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    WindowDestroyer destroyer{owner};
    TPickTrayIcon icon(owner, WM_APP + 1, LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(icon.Visible());

    // A taskbar restart notice while the icon still exists keeps it.
    icon.Restore();
    EXPECT_TRUE(icon.Visible());
    icon.SetHint(L"hint");
    icon.ShowBalloon(L"Tagglean", L"text");
    EXPECT_TRUE(icon.Visible());

    // After Quit hid it, nothing brings it back.
    icon.Hide();
    EXPECT_FALSE(icon.Visible());
    icon.Restore();
    icon.ShowBalloon(L"Tagglean", L"text");
    EXPECT_FALSE(icon.Visible());
}

}  // namespace
