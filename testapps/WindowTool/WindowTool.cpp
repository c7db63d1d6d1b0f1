// Test tool: acts on the windows of other programs the way a user, a setup or the system would,
// for end-to-end tests that cannot reach hidden windows with xdotool.
//   WindowTool close <image.exe>                        post WM_CLOSE to its top-level windows
//   WindowTool post <class> <message> [wParam] [lParam]  post a message to a window of that class
//   WindowTool answers <class>                           0 once the window's thread has taken a
//                                                        sent message (within 20 s)
//   WindowTool rect <class>                              "visible left top right bottom" or "none"
//   WindowTool count <image.exe>                         number of running processes of that image
//   WindowTool text <class>                              the window's text, in UTF-8
//   WindowTool active <class>                            "1" when the window's thread has the
//                                                        keyboard (the foreground thread), else "0"
//   WindowTool show <class>                              shows the window without activating it
//   WindowTool client <class>                            "left top right bottom" of its client area on screen
//   WindowTool monitors                                  "left top right bottom | work area | dpi" of each monitor
//   WindowTool controls <class> [title]                  "class|left top right bottom|inside|text" of each
//                                                        visible child control with a text: its client area
//                                                        on screen, and 1 when it lies in the window's client area
//   WindowTool shown <class>                             number of visible top-level windows of that
//                                                        class, then their texts, one a line
//   WindowTool asked <class>                             as shown, with each text as the window answers
//                                                        WM_GETTEXT (a tooltip's, such as the notification
//                                                        area's balloon, is its tip, not its title)
//   WindowTool hotkey <letter>                           registers Ctrl+Alt+letter as another program
//                                                        would, prints "registered" or "taken", and keeps
//                                                        it until it is ended
//   WindowTool record <file> [args...]                   appends the arguments as one UTF-8 line to
//                                                        file: a stand-in for the default browser
//   WindowTool clipboard <file>                          "dib width height" of the clipboard's bitmap,
//                                                        and its "PNG" format's bytes written to file
// Exit code 0 when the window or process was found, 1 when not, 2 on bad usage.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

bool SameImageName(const wchar_t* path, const wchar_t* name) {
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    const wchar_t* file = slash ? slash + 1 : path;
    return _wcsicmp(file, name) == 0;
}

std::wstring ImageOf(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 2];
    DWORD size = ARRAYSIZE(path);
    std::wstring result = QueryFullProcessImageNameW(process, 0, path, &size) ? path : L"";
    CloseHandle(process);
    return result;
}

struct CloseRequest {
    const wchar_t* image;
    int posted;
};

BOOL CALLBACK CloseWindowsOf(HWND hwnd, LPARAM context) {
    auto* request = reinterpret_cast<CloseRequest*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    if (SameImageName(ImageOf(processId).c_str(), request->image)) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        ++request->posted;
    }
    return TRUE;
}

int CountProcesses(const wchar_t* image) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        count += SameImageName(entry.szExeFile, image);
    CloseHandle(snapshot);
    return count;
}

// The window's visible child controls that show a text, for checks that nothing is cut off. A
// control's font can't be measured here (another process's font handle is no use in this one), so
// the test reads the drawn text from the screen within these bounds.
struct ControlList {
    RECT parentClient;  // on screen
};

void PrintUtf8(const std::wstring& line) {
    std::string bytes(line.size() * 3 + 1, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

BOOL CALLBACK PrintControl(HWND child, LPARAM context) {
    const auto* list = reinterpret_cast<const ControlList*>(context);
    wchar_t text[2048]{};
    const int length = GetWindowTextW(child, text, ARRAYSIZE(text));
    if (!IsWindowVisible(child) || length == 0)
        return TRUE;
    wchar_t className[64]{};
    GetClassNameW(child, className, ARRAYSIZE(className));
    RECT client{};
    GetClientRect(child, &client);
    MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT& parent = list->parentClient;
    const bool inside = client.left >= parent.left && client.top >= parent.top && client.right <= parent.right &&
                        client.bottom <= parent.bottom;
    wchar_t head[160];
    swprintf(head, ARRAYSIZE(head), L"%ls|%ld %ld %ld %ld|%d|", className, client.left, client.top, client.right,
             client.bottom, inside ? 1 : 0);
    // One line a control: line breaks in its text are shown as spaces.
    std::wstring line = std::wstring(head) + std::wstring(text, length);
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    PrintUtf8(line + L"\n");
    return TRUE;
}

int PrintControls(HWND window) {
    ControlList list;
    GetClientRect(window, &list.parentClient);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&list.parentClient), 2);
    EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(&list));
    return 0;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    auto getDpi = shcore ? reinterpret_cast<GetDpiForMonitorProc>(
                               reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                         : nullptr;
    UINT x = 0, y = 0;
    if (!getDpi || FAILED(getDpi(monitor, 0 /* effective */, &x, &y)))
        y = 0;
    const RECT& m = info.rcMonitor;
    const RECT& w = info.rcWork;
    wprintf(L"%ld %ld %ld %ld | %ld %ld %ld %ld | %u\n", m.left, m.top, m.right, m.bottom, w.left, w.top, w.right,
            w.bottom, y);
    return TRUE;
}

int Record(int argc, wchar_t** argv) {
    std::wstring line;
    for (int i = 3; i < argc; ++i)
        line += (i > 3 ? L" " : L"") + std::wstring(argv[i]);
    line += L"\n";
    std::string bytes(line.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    HANDLE file = CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}

struct ShownCount {
    const wchar_t* className;
    int count;
    std::wstring texts;
    bool ask = false;
};

BOOL CALLBACK CountShown(HWND hwnd, LPARAM context) {
    auto* shown = reinterpret_cast<ShownCount*>(context);
    wchar_t className[256]{};
    GetClassNameW(hwnd, className, 256);
    if (!IsWindowVisible(hwnd) || _wcsicmp(className, shown->className) != 0)
        return TRUE;
    wchar_t text[512]{};
    DWORD_PTR copied = 0;
    if (shown->ask)
        SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
    else
        GetWindowTextW(hwnd, text, 512);
    ++shown->count;
    shown->texts += std::wstring(text) + L"\n";
    return TRUE;
}

int HoldHotKey(wchar_t letter) {
    bool registered = RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, std::towupper(letter)) != FALSE;
    wprintf(registered ? L"registered\n" : L"taken\n");
    fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    return registered ? 0 : 1;
}

int Clipboard(const wchar_t* fileName) {
    if (!OpenClipboard(nullptr))
        return 1;
    int found = 1;
    if (HGLOBAL dib = GetClipboardData(CF_DIB)) {
        if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib))) {
            wprintf(L"dib %ld %ld\n", header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight);
            GlobalUnlock(dib);
            found = 0;
        }
    }
    UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    if (HGLOBAL png = pngFormat ? GetClipboardData(pngFormat) : nullptr) {
        if (const void* bytes = GlobalLock(png)) {
            HANDLE file = CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                DWORD written = 0;
                WriteFile(file, bytes, static_cast<DWORD>(GlobalSize(png)), &written, nullptr);
                CloseHandle(file);
            }
            GlobalUnlock(png);
        }
    }
    CloseClipboard();
    return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"monitors")
        return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
    if (argc < 3)
        return 2;
    std::wstring command = argv[1];
    if (command == L"close") {
        CloseRequest request{argv[2], 0};
        EnumWindows(CloseWindowsOf, reinterpret_cast<LPARAM>(&request));
        wprintf(L"%d\n", request.posted);
        return request.posted > 0 ? 0 : 1;
    }
    if (command == L"count") {
        int count = CountProcesses(argv[2]);
        wprintf(L"%d\n", count);
        return count > 0 ? 0 : 1;
    }
    if (command == L"record")
        return Record(argc, argv);
    if (command == L"hotkey")
        return HoldHotKey(argv[2][0]);
    if (command == L"shown" || command == L"asked") {
        ShownCount shown{argv[2], 0, {}, command == L"asked"};
        EnumWindows(CountShown, reinterpret_cast<LPARAM>(&shown));
        wprintf(L"%d\n%ls", shown.count, shown.texts.c_str());
        return 0;
    }
    if (command == L"clipboard")
        return Clipboard(argv[2]);
    HWND window = FindWindowW(argv[2], argc > 3 && command == L"controls" ? argv[3] : nullptr);
    if (command == L"controls")
        return window ? PrintControls(window) : 1;
    if (command == L"client") {
        RECT client{};
        if (!window || !GetClientRect(window, &client))
            return 1;
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        wprintf(L"%ld %ld %ld %ld\n", client.left, client.top, client.right, client.bottom);
        return 0;
    }
    if (command == L"post" && argc >= 4) {
        if (!window)
            return 1;
        UINT message = static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0));
        WPARAM wParam = argc > 4 ? static_cast<WPARAM>(std::wcstoull(argv[4], nullptr, 0)) : 0;
        LPARAM lParam = argc > 5 ? static_cast<LPARAM>(std::wcstoll(argv[5], nullptr, 0)) : 0;
        return PostMessageW(window, message, wParam, lParam) ? 0 : 1;
    }
    if (command == L"answers") {
        // Not SMTO_ABORTIFHUNG: a program that is still starting counts as hung after 5 s.
        return window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr) ? 0 : 1;
    }
    if (command == L"text") {
        if (!window)
            return 1;
        wchar_t text[4096]{};
        int length = GetWindowTextW(window, text, 4096);
        char utf8[4096 * 3];
        int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, nullptr, nullptr);
        fwrite(utf8, 1, static_cast<size_t>(bytes), stdout);
        return 0;
    }
    if (command == L"active") {
        if (!window)
            return 1;
        DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        bool active = foreground != 0 && foreground == GetWindowThreadProcessId(window, nullptr);
        wprintf(L"%d\n", active ? 1 : 0);
        return 0;
    }
    if (command == L"show") {
        if (!window)
            return 1;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        return 0;
    }
    if (command == L"rect") {
        RECT rect{};
        if (!window || !GetWindowRect(window, &rect)) {
            wprintf(L"none\n");
            return 1;
        }
        wprintf(L"%d %ld %ld %ld %ld\n", IsWindowVisible(window) ? 1 : 0, rect.left, rect.top, rect.right,
                rect.bottom);
        return 0;
    }
    return 2;
}
