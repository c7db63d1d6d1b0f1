// A test program that holds resource modules the way a localized application does: loaded as
// data files beside it. Then it signals the named event and waits to be ended (at most 2 min).
//   LanguageHost.exe <event name> [module ...]
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2)
        return 2;
    for (int i = 2; i < argc; ++i)
        if (!LoadLibraryExW(argv[i], nullptr, LOAD_LIBRARY_AS_DATAFILE))
            return 3;
    HANDLE loaded = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (!loaded)
        return 4;
    SetEvent(loaded);
    CloseHandle(loaded);
    LocalFree(argv);
    Sleep(120000);
    return 0;
}
