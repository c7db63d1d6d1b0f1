// The application a UI Automation test reads: one window at the tree file's "window" rectangle
// that draws each element's "text" itself, with no window of its own per text, as many toolkits
// draw theirs. Its process id goes into the tree's "pid" fields; it prints "ready PID".
//   UiaScene TREE.json
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Utf.h"

namespace {

struct TDrawnText {
    RECT Rect;
    std::wstring Text;
};

std::vector<TDrawnText> Texts;
RECT WindowRect{};

LRESULT CALLBACK SceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        SetBkMode(dc, TRANSPARENT);
        for (auto text : Texts) {
            OffsetRect(&text.Rect, -WindowRect.left, -WindowRect.top);
            FrameRect(dc, &text.Rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            DrawTextW(dc, text.Text.c_str(), static_cast<int>(text.Text.size()), &text.Rect,
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    auto tree = nlohmann::json::parse(content.str(), nullptr, false);
    if (tree.is_discarded()) return 2;
    auto window = tree.at("window");
    WindowRect = {window[0].get<LONG>(), window[1].get<LONG>(), window[2].get<LONG>(), window[3].get<LONG>()};
    for (const auto& element : tree.at("elements")) {
        if (!element.contains("text") || !element.contains("rect")) continue;
        auto rect = element["rect"];
        auto text = Utf8ToUtf16(element["text"].get<std::string>());
        Texts.push_back({{rect[0].get<LONG>(), rect[1].get<LONG>(), rect[2].get<LONG>(), rect[3].get<LONG>()},
                         std::wstring(text.begin(), text.end())});
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = SceneProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"TaggleanUiaScene";
    RegisterClassExW(&windowClass);
    // No title unless the tree names one (for the window manager to find it by): a popup shows
    // none, and the picker's window-text source finds nothing but what UI Automation serves.
    auto title = Utf8ToUtf16(tree.value("title", std::string()));
    std::wstring caption(title.begin(), title.end());
    HWND hwnd = CreateWindowExW(0, L"TaggleanUiaScene", caption.c_str(), WS_POPUP | WS_VISIBLE, WindowRect.left,
                                WindowRect.top, WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(hwnd);
    std::printf("ready %lu\n", GetCurrentProcessId());
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
