// Drives the pick capture as the main form would and prints one line per event on stdout.
//   CaptureProbe hook [--alt] [--own X Y W H]
//       installs the hook; prints "installed 0|1", then "move X Y TICK" (the tick count the move
//       was posted at) and "click SHIFT X Y" lines
//   CaptureProbe read [--own X Y W H] [--chars EXE SET] [--pause MS] X Y [X Y ...]
//       reads each point as a click, one after the other (MS apart after each result); prints one
//       JSON object per result
// --own shows a window of this process at that place (the picker's own window).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PickHook.h"
#include "PickReaderThread.h"
#include "Utf.h"
#include "Win32Check.h"

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PICK_MOVE || message == WM_PICK_CLICK) {
        POINT point = ParamToPoint(lParam);
        char line[96];
        if (message == WM_PICK_MOVE)
            std::snprintf(line, sizeof line, "move %ld %ld %lu", point.x, point.y,
                          static_cast<unsigned long>(GetMessageTime()));
        else
            std::snprintf(line, sizeof line, "click %u %ld %ld", static_cast<unsigned>(wParam), point.x, point.y);
        PrintLine(line);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) PrintLine("own down");
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateProbeWindow(const int* own) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"TaggleanCaptureProbe";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"TaggleanCaptureProbe", L"Capture Probe", WS_POPUP | WS_BORDER,
                                  own ? own[0] : 0, own ? own[1] : 0, own ? own[2] : 10, own ? own[3] : 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (own) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
    return window;
}

std::string ResultJson(const TPickResult& result, DWORD elapsed) {
    nlohmann::json strings = nlohmann::json::array();
    for (const auto& pick : result.Strings())
        strings.push_back({{"id", pick.Id}, {"text", Utf16ToUtf8(pick.Text)}, {"source", static_cast<int>(pick.Source)}});
    nlohmann::json json{{"kind", static_cast<int>(result.Kind())},
                        {"point", {result.Point().X, result.Point().Y}},
                        {"reason", static_cast<int>(result.Reason)},
                        {"message", Utf16ToUtf8(result.Message)},
                        {"rect", {result.Rect.Left, result.Rect.Top, result.Rect.Right, result.Rect.Bottom}},
                        {"pid", result.ProcessId},
                        {"exe", Utf16ToUtf8(result.ExePath)},
                        {"framework", Utf16ToUtf8(result.Framework)},
                        {"control_type", Utf16ToUtf8(result.ControlType)},
                        {"text", Utf16ToUtf8(result.Text)},
                        {"strings", strings},
                        {"elapsed_ms", elapsed}};
    return json.dump();
}

int RunHook(bool alt, const int* own) {
    HWND window = CreateProbeWindow(own);
    SetAltRequired(alt);
    TPickHookThread hook(window);
    hook.WaitUntilReady();
    PrintLine(hook.Installed() ? "installed 1" : "installed 0");
    if (!hook.Installed()) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

int RunRead(const std::vector<POINT>& points, const int* own, const std::vector<std::pair<std::string, std::string>>& chars,
            UINT pause) {
    CreateProbeWindow(own);
    DWORD started = 0;
    size_t next = 0;
    TPickReaderThread* reader = nullptr;
    auto requestNext = [&] {
        if (next == points.size()) {
            PostQuitMessage(0);
            return;
        }
        started = GetTickCount();
        reader->Request(pkClick, {points[next].x, points[next].y}, false);
        ++next;
    };
    TPickReaderThread thread([&](std::unique_ptr<TPickResult> result) {
        PrintLine(ResultJson(*result, GetTickCount() - started));
        // The reader thread stays idle for the pause, as between a user's picks.
        if (pause > 0 && next < points.size())
            SetTimer(nullptr, 0, pause, nullptr);
        else
            requestNext();
    });
    reader = &thread;
    for (const auto& [exe, set] : chars)
        thread.SetChars(Utf8ToUtf16(exe), TPickDecoder::StringToChars(Utf8ToUtf16(set)));
    requestNext();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
            KillTimer(nullptr, message.wParam);
            requestNext();
            continue;
        }
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string mode = argv[1];
    bool alt = false;
    int own[4];
    bool hasOwn = false;
    UINT pause = 0;
    std::vector<POINT> points;
    std::vector<std::pair<std::string, std::string>> chars;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--alt") {
            alt = true;
        } else if (arg == "--own" && i + 4 < argc) {
            for (int& value : own) value = std::atoi(argv[++i]);
            hasOwn = true;
        } else if (arg == "--pause" && i + 1 < argc) {
            pause = static_cast<UINT>(std::atoi(argv[++i]));
        } else if (arg == "--chars" && i + 2 < argc) {
            chars.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (i + 1 < argc) {
            points.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1])});
            ++i;
        }
    }
    if (mode == "hook") return RunHook(alt, hasOwn ? own : nullptr);
    if (mode == "read") return RunRead(points, hasOwn ? own : nullptr, chars, pause);
    return 2;
}
