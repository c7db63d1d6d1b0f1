// A sample in-context application for the picker's tests: buttons and labels whose texts carry
// hidden ids, texts with two and three ids, one without, a label that draws its own text and is
// reachable only through the in-context protocol, a status text drawn on the main window itself
// (no window of its own), and a counter whose text changes with each click of Cancel. It prints
// what it sees on stdout. With --texts N, its window holds N labels with ids instead, tiled over
// the whole client area (the measured reveal of a window with many texts).
//   SampleApp [--chars 200C,200D,202C,202D] [--at X Y] [--protocol answer|off|silent|refuse|slow:MS|slow-once:MS]
//             [--language-module PATH] [--texts N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "HiddenId.h"
#include "InContextServer.h"
#include "PickDecoder.h"

namespace {

// Injects the hidden ids; its characters come from --chars, so main parses the arguments before
// any text is built with WithId.
THiddenId Ids;
// Name printed for each window at startup and with its mouse events; filled by AddControl and for
// the main window.
std::map<HWND, std::string> ControlNames;
// Text the drawn label paints itself; its window text stays empty, so only TextsAt can report it.
std::wstring DrawnText;
HWND DrawnLabel = nullptr;
std::wstring StatusText;
// The status text has no window; TextsAt reports this rectangle, mapped to the screen, for points
// inside it.
const RECT StatusRect{20, 190, 280, 214};  // client coordinates of the main window
HWND Counter = nullptr;
HWND CancelButton = nullptr;
int Clicks = 0;

// Widens each wchar_t to one char16_t unit and back, so UTF-16 texts pass through the injection
// unchanged.
std::wstring WithId(const wchar_t* text, int id) {
    std::u16string injected = Ids.Inject(std::u16string(text, text + wcslen(text)), id);
    return std::wstring(injected.begin(), injected.end());
}

LRESULT CALLBACK DrawnLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT rect;
        GetClientRect(window, &rect);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, DrawnText.c_str(), static_cast<int>(DrawnText.size()), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// With Clicks at 2 it yields "Clicked 2 times" with id 509; the id stays the same for every count.
std::wstring CounterText() {
    return WithId((L"Clicked " + std::to_wstring(Clicks) + L" times").c_str(), 509);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT rect = StatusRect;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, StatusText.c_str(), static_cast<int>(StatusText.size()), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    // Only the BN_CLICKED notification of the Cancel button counts; other commands fall through to
    // the default procedure.
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == CancelButton && HIWORD(wParam) == BN_CLICKED) {
        ++Clicks;
        SetWindowTextW(Counter, CounterText().c_str());
        std::printf("counter %d\n", Clicks);
        std::fflush(stdout);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Creates a visible child with no control id and records its name; the handle is returned so
// callers can keep the ones they change later.
HWND AddControl(HWND parent, const char* name, const wchar_t* className, const std::wstring& text, int x, int y, int w, int h) {
    HWND control = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ControlNames[control] = name;
    return control;
}

// What an in-context build reports for a point: the control there and the text it shows.
bool TextsAt(HWND mainWindow, POINT point, RECT& rect, std::vector<std::wstring>& texts) {
    // Descends from the topmost window under the point to its deepest visible child, converting
    // the point to each window's client coordinates; ChildWindowFromPointEx returns the window
    // itself when no child holds the point, which ends the loop.
    HWND window = WindowFromPoint(point);
    while (window) {
        POINT client = point;
        ScreenToClient(window, &client);
        HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
        if (!child || child == window) break;
        window = child;
    }
    // Points over any window outside this application's main window tree report nothing.
    if (!window || (window != mainWindow && GetAncestor(window, GA_ROOT) != mainWindow)) return false;
    GetWindowRect(window, &rect);
    POINT client = point;
    ScreenToClient(mainWindow, &client);
    // Example: with the client origin at screen (108, 131), the status rectangle is reported as
    // 128, 321, 388, 345.
    if (window == mainWindow && PtInRect(&StatusRect, client)) {
        rect = StatusRect;
        MapWindowPoints(mainWindow, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        texts.push_back(StatusText);
    } else if (window == DrawnLabel) {
        texts.push_back(DrawnText);
    } else {
        // Other controls report their window text, cut at 511 characters.
        wchar_t text[512] = {};
        GetWindowTextW(window, text, 512);
        texts.push_back(text);
    }
    return true;
}

// Labels of 80 by 20 pixels, ten a row, that leave no point of the client area without a window.
void AddTexts(HWND mainWindow, int count) {
    constexpr int Width = 80, Height = 20, Columns = 10;
    // Rows round up: 25 labels give 3 rows, a client area of 800 by 60, and label 25 at (320, 40)
    // with id 1024.
    const int rows = (count + Columns - 1) / Columns;
    RECT frame{0, 0, Width * Columns, Height * rows};
    // Turns the wanted client size into the outer window size for the overlapped style without a
    // menu, so the labels fill the client area exactly.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(mainWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < count; ++i) {
        const std::string name = "text" + std::to_string(i + 1);
        AddControl(mainWindow, name.c_str(), L"STATIC", WithId((L"Text " + std::to_wstring(i + 1)).c_str(), 1000 + i),
                   i % Columns * Width, i / Columns * Height, Width, Height);
    }
}

// Sets enabled to false only for "off". "silent" and "refuse" pick their modes, and "slow:MS" and
// "slow-once:MS" pick Slow with the milliseconds after the prefix. Any other value keeps the
// default Answer mode.
TInContextServerOptions ParseProtocol(const std::string& value, bool& enabled) {
    TInContextServerOptions options;
    enabled = value != "off";
    if (value == "silent") options.Mode = TAnswerMode::Silent;
    if (value == "refuse") options.Mode = TAnswerMode::Refuse;
    for (const char* prefix : {"slow:", "slow-once:"}) {
        if (value.rfind(prefix, 0) != 0) continue;
        options.Mode = TAnswerMode::Slow;
        // Position 4 is ':' in "slow:" and '-' in "slow-once:", which tells the two prefixes
        // apart; e.g. "slow-once:250" gives SlowOnce with 250 ms.
        options.SlowOnce = value[4] == '-';
        options.SlowMilliseconds = static_cast<DWORD>(std::strtoul(value.c_str() + std::strlen(prefix), nullptr, 10));
    }
    return options;
}

const char* NameOf(HWND window) {
    auto found = ControlNames.find(window);
    return found == ControlNames.end() ? "other" : found->second.c_str();
}

}  // namespace

int main(int argc, char** argv) {
    int x = 100, y = 100, texts = 0;
    std::string protocol = "answer";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--chars" && i + 1 < argc) {
            std::string text = argv[++i];
            Ids.SetValue(TPickDecoder::StringToChars(std::u16string(text.begin(), text.end())));
        } else if (arg == "--at" && i + 2 < argc) {
            x = std::atoi(argv[++i]);
            y = std::atoi(argv[++i]);
        } else if (arg == "--texts" && i + 1 < argc) {
            texts = std::atoi(argv[++i]);
        } else if (arg == "--protocol" && i + 1 < argc) {
            protocol = argv[++i];
        } else if (arg == "--language-module" && i + 1 < argc) {
            std::string path = argv[++i];
            // Loaded as a data file only, so none of its code runs; only success or failure is
            // printed.
            HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            std::printf("language-module %s\n", module ? "loaded" : "failed");
        }
    }

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW mainClass{};
    mainClass.cbSize = sizeof(mainClass);
    mainClass.lpfnWndProc = MainProc;
    mainClass.hInstance = instance;
    mainClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    mainClass.lpszClassName = L"TaggleanSampleApp";
    RegisterClassExW(&mainClass);
    // Copies the main class but with no background brush, so the default handling leaves the
    // label's background unerased.
    WNDCLASSEXW drawnClass = mainClass;
    drawnClass.lpfnWndProc = DrawnLabelProc;
    drawnClass.hbrBackground = nullptr;
    drawnClass.lpszClassName = L"TaggleanSampleDrawnLabel";
    RegisterClassExW(&drawnClass);

    HWND mainWindow = CreateWindowExW(0, L"TaggleanSampleApp", L"Tagglean Sample", WS_OVERLAPPEDWINDOW, x, y, 480, 300,
                                      nullptr, nullptr, instance, nullptr);
    ControlNames[mainWindow] = "main";
    // --texts replaces the standard controls, so the Cancel button, counter, drawn label and
    // status text stay unset and empty.
    if (texts > 0) {
        AddTexts(mainWindow, texts);
    } else {
        AddControl(mainWindow, "open", L"BUTTON", WithId(L"&Open", 501), 20, 20, 120, 30);
        // Cancel carries no hidden id, the one text without any.
        CancelButton = AddControl(mainWindow, "cancel", L"BUTTON", L"Cancel", 160, 20, 120, 30);
        AddControl(mainWindow, "name", L"STATIC", WithId(L"Name:", 502), 20, 70, 200, 24);
        AddControl(mainWindow, "several", L"STATIC", WithId(L"Save", 503) + WithId(L" all files", 504), 20, 110, 260, 24);
        AddControl(mainWindow, "three", L"STATIC", WithId(L"Copy", 506) + WithId(L" & paste", 507) + WithId(L" here", 508),
                   300, 70, 160, 24);
        DrawnText = WithId(L"Drawn", 505);
        DrawnLabel = AddControl(mainWindow, "drawn", L"TaggleanSampleDrawnLabel", L"", 20, 150, 260, 24);
        Counter = AddControl(mainWindow, "counter", L"STATIC", CounterText(), 300, 110, 160, 24);
        StatusText = WithId(L"Ready", 510);
    }

    // With --protocol off no server window is created, so requests to this application go
    // unanswered.
    bool serve = true;
    auto options = ParseProtocol(protocol, serve);
    if (serve)
        CreateInContextServer(options, [mainWindow](POINT point, RECT& rect, std::vector<std::wstring>& texts) {
            return TextsAt(mainWindow, point, rect, texts);
        });

    ShowWindow(mainWindow, SW_SHOWNORMAL);
    UpdateWindow(mainWindow);
    // Rectangles in screen coordinates, in ControlNames order, that is by handle value.
    for (const auto& [control, name] : ControlNames) {
        RECT rect;
        GetWindowRect(control, &rect);
        std::printf("control %s %ld %ld %ld %ld\n", name.c_str(), rect.left, rect.top, rect.right, rect.bottom);
    }
    RECT status = StatusRect;
    MapWindowPoints(mainWindow, nullptr, reinterpret_cast<POINT*>(&status), 2);
    std::printf("control status %ld %ld %ld %ld\n", status.left, status.top, status.right, status.bottom);
    // Printed after the window is shown and every rectangle is listed, so it marks the end of the
    // startup output.
    std::printf("ready %lu\n", GetCurrentProcessId());
    std::fflush(stdout);

    MSG message;
    // Mouse button messages are posted to the window under the cursor, so they pass through this
    // loop and are printed with that window's name before dispatch.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        const char* event = nullptr;
        switch (message.message) {
        case WM_LBUTTONDOWN: event = "down"; break;
        case WM_LBUTTONUP: event = "up"; break;
        case WM_RBUTTONDOWN: event = "rdown"; break;
        case WM_RBUTTONUP: event = "rup"; break;
        }
        if (event) {
            std::printf("%s %s\n", event, NameOf(message.hwnd));
            std::fflush(stdout);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
