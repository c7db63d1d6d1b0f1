// Test tool for the setup's end-to-end tests: reads what a user would see or the shell would keep.
//   SetupProbe texts <class> [title]     "enabled|checked|text" of the window and each child, a line each
//   SetupProbe client <class> [title]    "width height" of the window's client area
//   SetupProbe shortcut <file.lnk>       target, working folder and description, a line each
//   SetupProbe lock <file> <seconds>     holds the file open without sharing, then ends
// Exit code 0 when found, 1 when not, 2 on bad usage.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void PrintLine(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, ARRAYSIZE(text));
    // A window that doesn't answer yet (its program still starting) must not hang the probe.
    DWORD_PTR checked = BST_UNCHECKED;
    SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &checked);
    wchar_t className[64] = {};
    GetClassNameW(window, className, ARRAYSIZE(className));
    bool isButton = _wcsicmp(className, L"Button") == 0;
    std::wstring line = std::wstring(IsWindowEnabled(window) ? L"1" : L"0") + L"|" +
                        (isButton && checked == BST_CHECKED ? L"1" : L"0") + L"|" + text + L"\n";
    // UTF-8, so the test reads letters beyond ASCII as they are.
    char bytes[4096];
    int length = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
    if (length > 1)
        fwrite(bytes, 1, static_cast<size_t>(length - 1), stdout);
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
    PrintLine(window);
    return TRUE;
}

HWND Find(int argc, wchar_t** argv) { return FindWindowW(argv[2], argc > 3 ? argv[3] : nullptr); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    std::wstring command = argv[1];
    if (command == L"texts" || command == L"client") {
        HWND window = Find(argc, argv);
        if (!window)
            return 1;
        if (command == L"client") {
            RECT client{};
            GetClientRect(window, &client);
            wprintf(L"%ld %ld\n", client.right, client.bottom);
            return 0;
        }
        PrintLine(window);
        EnumChildWindows(window, PrintChild, 0);
        return 0;
    }
    if (command == L"shortcut") {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IShellLinkW* link = nullptr;
        IPersistFile* file = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link))))
            return 1;
        int result = 1;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
            SUCCEEDED(file->Load(argv[2], STGM_READ))) {
            wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, description[MAX_PATH] = {};
            link->GetPath(target, MAX_PATH, nullptr, 0);
            link->GetWorkingDirectory(folder, MAX_PATH);
            link->GetDescription(description, MAX_PATH);
            wprintf(L"%ls\n%ls\n%ls\n", target, folder, description);
            result = 0;
        }
        if (file)
            file->Release();
        link->Release();
        return result;
    }
    if (command == L"lock" && argc > 3) {
        HANDLE file = CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        wprintf(L"locked\n");
        fflush(stdout);
        Sleep(static_cast<DWORD>(_wtoi(argv[3])) * 1000);
        CloseHandle(file);
        return 0;
    }
    return 2;
}
