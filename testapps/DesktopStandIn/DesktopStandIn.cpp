// A test stand-in for the desktop localization tool, built as Varnoden.exe. It is not the tool:
// it keeps only the promises the picker relies on, and records what it is given.
//
//   Varnoden.exe [projectFile]
// Environment:
//   VARNODEN_STANDIN_RECORD  file that gets one line per event (UTF-8, appended):
//                              "opened <projectFile>" and "folder <working folder>" at start
//                              when a file is given,
//                              "payload <tag in hex> <payload bytes>" for every WM_COPYDATA
//   VARNODEN_STANDIN_REPLY   the reply to a payload with the tool's tag: 1, 2, 3 or 0 (default 1)
//   VARNODEN_STANDIN_HANG_MS stop answering for this long when a payload comes (a hung tool)
//   VARNODEN_STANDIN_HIDDEN  "1": the main window is created but not shown (until a test shows it)
//   VARNODEN_STANDIN_STAMPS  file that gets the arrival time of every WM_COPYDATA, one line each:
//                            microseconds of the performance counter, which all processes share,
//                            taken before anything else is done with the message
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "MeasureClock.h"

namespace {

constexpr ULONG_PTR DesktopMessageTag = 0x56524E50;

struct StandInConfig {
    std::wstring recordFile;
    std::wstring stampFile;
    LRESULT reply = 1;
    DWORD hangMs = 0;
    bool hidden = false;
};
StandInConfig Config;
// What the window shows: what it is, and the last payload it was given.
std::wstring Shown = L"Varnoden Desktop stand-in (a test program, not the tool)";

std::wstring Environment(const wchar_t* name) {
    wchar_t value[32768];
    DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

void AppendLine(const std::wstring& path, const std::string& line) {
    if (path.empty())
        return;
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void Record(const std::string& line) { AppendLine(Config.recordFile, line); }

LRESULT CALLBACK MainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA: {
        if (!Config.stampFile.empty())
            AppendLine(Config.stampFile, std::to_string(MicrosecondsNow()));
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        char tag[32];
        wsprintfA(tag, "%lX", static_cast<unsigned long>(data->dwData));
        std::string payload(static_cast<const char*>(data->lpData), data->cbData);
        Record("payload " + std::string(tag) + " " + payload);
        Shown = L"Varnoden Desktop stand-in (a test program, not the tool)\r\n\r\nLast string given:\r\n" +
                std::wstring(payload.begin(), payload.end());
        InvalidateRect(hwnd, nullptr, TRUE);
        if (Config.hangMs)
            Sleep(Config.hangMs);
        if (data->dwData != DesktopMessageTag)
            return 0;
        if (Config.reply == 1)
            SetForegroundWindow(hwnd);
        return Config.reply;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT rect;
        GetClientRect(hwnd, &rect);
        InflateRect(&rect, -8, -8);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, Shown.c_str(), static_cast<int>(Shown.size()), &rect, DT_WORDBREAK | DT_NOPREFIX);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Config.recordFile = Environment(L"VARNODEN_STANDIN_RECORD");
    Config.stampFile = Environment(L"VARNODEN_STANDIN_STAMPS");
    std::wstring reply = Environment(L"VARNODEN_STANDIN_REPLY");
    Config.reply = reply.empty() ? 1 : _wtoi(reply.c_str());
    Config.hangMs = static_cast<DWORD>(_wtoi(Environment(L"VARNODEN_STANDIN_HANG_MS").c_str()));
    Config.hidden = Environment(L"VARNODEN_STANDIN_HIDDEN") == L"1";

    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc > 1) {
        Record("opened " + ToUtf8(argv[1]));
        wchar_t folder[MAX_PATH];
        DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
        Record("folder " + ToUtf8(std::wstring(folder, length < MAX_PATH ? length : 0)));
    }
    LocalFree(argv);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = MainFormProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"TMainForm";
    if (!RegisterClassExW(&windowClass))
        return 1;
    HWND hwnd = CreateWindowExW(0, L"TMainForm", L"Varnoden Desktop stand-in (test program)", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 400, 200, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    if (!Config.hidden)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
