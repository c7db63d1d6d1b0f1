// Bare floor of the pick latency: on each Ctrl+click, a fixed WM_COPYDATA to the desktop tool's main
// window, with nothing read, decoded or looked up in between.
#include "FloorHook.h"

namespace {

constexpr ULONG_PTR DesktopMessageTag = 0x56524E50;
// About the size of a real payload for one string.
constexpr char FixedPayload[] =
    R"({"id":501,"text":"Open","project":"C:\\Projects\\Sample.vrx","language":"en-US","source":"floor"})";

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FLOOR_CLICK) {
        HWND tool = FindWindowW(L"TMainForm", nullptr);
        COPYDATASTRUCT data{DesktopMessageTag, sizeof FixedPayload - 1, const_cast<char*>(FixedPayload)};
        DWORD_PTR answer = 0;
        if (tool)
            SendMessageTimeoutW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 3000, &answer);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return RunFloorLoop(CreateFloorWindow(L"TaggleanFloorPick", FloorProc, WS_EX_TOOLWINDOW));
}
