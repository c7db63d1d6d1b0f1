#include "PickTrayIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct WindowDestroyer {
    HWND window;
    ~WindowDestroyer() { DestroyWindow(window); }
};

// Whether the notification area holds the icon: it modifies only an icon it has.
bool TrayHolds(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = TPickTrayIcon::IconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// What the icon tells the notification area. Wine's tray keeps hints and balloons inside its own
// process, where another program cannot read them, so they are checked as they are handed over.
struct Handed {
    DWORD Message;
    UINT Flags;
    std::wstring Tip;
    std::wstring InfoTitle;
    std::wstring Info;
};

// Records every call and passes it to the real notification area, failing the first `failAdds` adds
// as a tray that is not ready yet does.
struct Recorder {
    std::vector<Handed> Calls;
    int FailAdds = 0;

    TTrayNotify Notify() {
        return [this](DWORD message, NOTIFYICONDATAW& data) {
            Calls.push_back({message, data.uFlags, data.szTip, data.szInfoTitle, data.szInfo});
            if (message == NIM_ADD && FailAdds > 0) {
                --FailAdds;
                return false;
            }
            return Shell_NotifyIconW(message, &data) != FALSE;
        };
    }
    std::vector<Handed> Take() { return std::exchange(Calls, {}); }
};

class PickTrayIconTest : public testing::Test {
protected:
    void SetUp() override {
        Owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(Owner, nullptr);
    }
    void TearDown() override { DestroyWindow(Owner); }
    HICON Icon() const { return LoadIconW(nullptr, IDI_APPLICATION); }

    HWND Owner = nullptr;
    Recorder Tray;
};

TEST_F(PickTrayIconTest, InTheTrayWhileWantedAndGoneForGoodOnceHidden) {
    TPickTrayIcon icon(Owner, WM_APP + 1, Icon());
    EXPECT_TRUE(icon.Visible());
    EXPECT_TRUE(TrayHolds(Owner));

    // A taskbar restart notice while the icon still exists keeps it.
    icon.Restore();
    EXPECT_TRUE(icon.Visible());
    EXPECT_TRUE(TrayHolds(Owner));

    // After Quit hid it, nothing brings it back.
    icon.Hide();
    EXPECT_FALSE(icon.Visible());
    EXPECT_FALSE(TrayHolds(Owner));
    icon.Restore();
    icon.ShowBalloon(L"Tagglean", L"text");
    EXPECT_FALSE(icon.Visible());
    EXPECT_FALSE(TrayHolds(Owner));
}

TEST_F(PickTrayIconTest, DestroyingTheIconTakesItFromTheTray) {
    {
        TPickTrayIcon icon(Owner, WM_APP + 1, Icon());
        ASSERT_TRUE(TrayHolds(Owner));
    }
    EXPECT_FALSE(TrayHolds(Owner));
}

TEST_F(PickTrayIconTest, HandsOverTheHintAndTheBalloon) {
    TPickTrayIcon icon(Owner, WM_APP + 7, Icon(), Tray.Notify());
    auto added = Tray.Take();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(added[0].Flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));

    icon.SetHint(L"Tagglean: picking is on");
    icon.ShowBalloon(L"Tagglean", L"Hold Ctrl and click a text.");
    auto calls = Tray.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(calls[0].Flags, static_cast<UINT>(NIF_TIP));
    EXPECT_EQ(calls[0].Tip, L"Tagglean: picking is on");
    EXPECT_EQ(calls[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(calls[1].Flags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(calls[1].InfoTitle, L"Tagglean");
    EXPECT_EQ(calls[1].Info, L"Hold Ctrl and click a text.");

    // Texts longer than the fields are cut to fit, with their terminating zero.
    icon.SetHint(std::wstring(300, L'h'));
    icon.ShowBalloon(std::wstring(100, L't'), std::wstring(300, L'b'));
    calls = Tray.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Tip, std::wstring(127, L'h'));
    EXPECT_EQ(calls[1].InfoTitle, std::wstring(63, L't'));
    EXPECT_EQ(calls[1].Info, std::wstring(255, L'b'));
}

TEST_F(PickTrayIconTest, AnIconTheTrayLostComesBackWithItsHint) {
    TPickTrayIcon icon(Owner, WM_APP + 1, Icon(), Tray.Notify());
    icon.SetHint(L"hint");
    // Explorer restarted: its new notification area has no icon of ours.
    NOTIFYICONDATAW gone{};
    gone.cbSize = sizeof gone;
    gone.hWnd = Owner;
    gone.uID = TPickTrayIcon::IconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    ASSERT_FALSE(TrayHolds(Owner));
    Tray.Take();

    icon.Restore();
    EXPECT_TRUE(TrayHolds(Owner));
    auto calls = Tray.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[0].Tip, L"hint");
}

TEST_F(PickTrayIconTest, ABalloonAddsTheIconThatCameTooEarly) {
    Tray.FailAdds = 1;
    TPickTrayIcon icon(Owner, WM_APP + 1, Icon(), Tray.Notify());
    EXPECT_FALSE(icon.Visible());
    EXPECT_FALSE(TrayHolds(Owner));
    Tray.Take();

    icon.ShowBalloon(L"Tagglean", L"Welcome");
    EXPECT_TRUE(icon.Visible());
    EXPECT_TRUE(TrayHolds(Owner));
    auto calls = Tray.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[1].Flags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(calls[1].Info, L"Welcome");
}

}  // namespace
